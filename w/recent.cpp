// The recent-datasets list: additions with the level rule, the pending name
// the engine reports and its commit, the store's list "0".."19", the `use`
// command a chosen entry queues, and `window menu add_recentfiles`.
#include "w/recent.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/mainloop.h"
#include "engine/session/paths.h"
#include "platform/settings_store.h"
#include "w/bridge.h"
#include "w/cmdquote.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"

RecentMenu recent_datasets;

namespace {

int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The names in fixed buffers: a name is made pending after the dataset was
// saved or loaded, where nothing may ask the heap.
struct PendingState {
  char name[RECENT_NAME_MAX + 1] = "";   // the pending name, "" when the data were cleared
  bool pending = false;
  bool inside = false;    // reported while a do-file or program ran
  char taken[RECENT_NAME_MAX + 1] = "";  // the last name taken
  int64_t stamp = 0;
  bool stamped = false;
} state;

// text, cut to RECENT_NAME_MAX bytes, into a buffer of PendingState's.
void put_name(char (&to)[RECENT_NAME_MAX + 1], const char *text) {
  const size_t n = text ? strnlen(text, RECENT_NAME_MAX) : 0;
  std::memcpy(to, text ? text : "", n);
  to[n] = 0;
}

bool is_url(const char *t) { return std::strncmp(t, "http://", 7) == 0; }

std::string cut(const char *t) { return std::string(t ? t : "", 0, RECENT_NAME_MAX); }

bool source_running() { return src_depth > 0 || prog_running || src_reader != nullptr; }

void notify(const RecentMenu &m) {
  if (m.changed) m.changed(m);
}

}  // namespace

int64_t (*recent_clock)() = steady_ms;

std::string recent_normalise(const char *name) {
  std::string s = name ? name : "";
  if (!s.empty() && s.back() == '"') s.pop_back();
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (is_url(s.c_str())) return s;
  std::vector<char> buf(s.size() + 4097);
  std::memcpy(buf.data(), s.c_str(), s.size() + 1);
  if (!path_absolute(buf.data(), buf.size())) s = buf.data();
  return s;
}

bool recent_same(const char *a, const char *b) { return cut(a) == cut(b); }

bool recent_valid(const char *text) { return is_url(text) || file_exists(text) == 1; }

void recent_add(RecentMenu &menu, const char *name, int level) {
  if (eng_batch_mode) return;
  if (level >= 0 && (src_reader != nullptr || level < src_depth)) return;
  const std::string n = recent_normalise(name);
  auto &items = menu.items;
  for (size_t i = 0; i < items.size(); ++i)
    if (recent_same(items[i].c_str(), n.c_str())) {
      if (i == 0) return;
      items.erase(items.begin() + (ptrdiff_t)i);
      break;
    }
  if (items.size() >= (size_t)RECENT_MAX) items.resize(RECENT_MAX - 1);
  items.insert(items.begin(), n);
  notify(menu);
}

void recent_fillmenu(RecentMenu &menu, const char *subkey) {
  menu.items.clear();
  char buf[501];
  for (int i = RECENT_MAX - 1; i >= 0; --i) {
    char key[12];
    std::snprintf(key, sizeof key, "%d", i);
    if (!reg_read_setting(subkey, key, "", buf, sizeof buf)) continue;
    std::string t = buf;
    if (!t.empty() && t.back() == '"') t.pop_back();
    if (!t.empty() && t.front() == '"') t.erase(0, 1);
    if (!t.empty() && recent_valid(t.c_str())) menu.items.insert(menu.items.begin(), t);
  }
  if (menu.items.size() > (size_t)RECENT_MAX) menu.items.resize(RECENT_MAX);
  notify(menu);
}

void recent_save(RecentMenu &menu, const char *subkey) {
  int count = 0;
  std::vector<std::string> kept;
  for (int i = 0; i < RECENT_MAX; ++i) {
    char key[12];
    std::snprintf(key, sizeof key, "%d", i);
    (void)reg_write_setting(subkey, key, "");
  }
  for (const std::string &item : menu.items) {
    if (count >= RECENT_MAX) break;
    if (item.empty() || !recent_valid(item.c_str())) continue;
    char key[12];
    std::snprintf(key, sizeof key, "%d", count++);
    (void)reg_write_setting(subkey, key, ("\"" + item + "\"").c_str());
    kept.push_back(item);
  }
  if (kept != menu.items) {
    menu.items = std::move(kept);
    notify(menu);
  }
}

bool recent_use(const char *text) {
  std::string quoted;
  if (cmdquote_path(text ? text : "", quoted) != 0) return false;
  const std::string command = "use " + quoted;
  if (command.size() > RECENT_COMMAND_MAX) {
    (void)stopbox(0, "The file name is too long for a use command:", text);
    return false;
  }
  return keyq_push_command(command.c_str());
}

void recent_set_title(const char *name) {
  if (eng_batch_mode) return;
  gui_set_document_title(name && *name ? name : "");
}

void recent_reset_pending() { state = PendingState(); }

void recent_setpending(const char *name) {
  put_name(state.name, name);
  state.pending = true;
  state.inside = source_running();
  if (!state.stamped) {
    state.stamp = recent_clock();
    state.stamped = true;
  }
}

const char *recent_pending() { return state.pending ? state.name : ""; }

// A name reported while a do-file or program ran goes to the title only:
// files used by do-files and programs do not enter the list.
void recent_commit(bool forced) {
  if (!state.pending) return;
  if (std::strcmp(state.name, state.taken) == 0) {
    state.pending = false;
    return;
  }
  const int64_t now = recent_clock();
  if (!forced && now - state.stamp < 5000) return;
  if (state.name[0]) {
    const std::string shown = recent_normalise(state.name);
    recent_set_title(shown.c_str());
    // Left untaken, the same file used later at the prompt still enters.
    if (!state.inside) {
      recent_add(recent_datasets, state.name, 0);
      put_name(state.taken, state.name);
    }
  } else {
    recent_set_title("");
    state.taken[0] = 0;
  }
  state.pending = false;
  state.stamp = now;
}

int recent_files_cmd() {
  char name[TOK_FILENAME_MAX + 1];
  if (int rc = tok_filename(name)) return err_report(rc);
  if (!name[0] || std::strcmp(name, "\"") == 0) return err_report(7197);
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 3;
  cmd_state.by_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const int level = opt_int("rlevel", 4, 0);
  if (int rc = opt_finish()) return rc;
  recent_add(recent_datasets, name, level);
  return 0;
}
