// The window command.  «window stopbox» is answered here through the
// message-box service; the other subcommands run the dialog system's and
// the application shell's commands from the command table, so that they
// work as soon as those are written.
#include "engine/interp/window.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "dialog/builtin/winfiledlg.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "graphics/core/gph.h"
#include "platform/settings_store.h"
#include "viewer/viewer.h"
#include "w/bridge.h"
#include "w/recent.h"
#include "w/winprefs.h"
#include "w/msgbox.h"

namespace {

constexpr size_t BOX_LINE_MAX = 501;  // characters of one message line

std::string unquoted(const char *t) { return t[0] == '"' ? t + 1 : t; }

// Runs the command table's entry of name.
int run_table_command(const char *name) {
  const CmdEntry *e = cmd_lookup(name);
  if (e && e->handler) return e->handler();
  return cmd_not_yet(name);
}

// `window menu add_recentfiles` is the console layer's; the other
// subcommands are the menu table's.
int window_menu() {
  tok_state start;
  tok_save(&start);
  if (match_abbrev(tok_next(tok_chars_std), "add_recentfiles", 15)) return recent_files_cmd();
  tok_restore(&start);
  return run_table_command("wmenu");
}

struct WindowSub {
  const char *name;
  uint8_t minlen;
  int (*run)();
};

constexpr WindowSub window_subs[] = {
    {"stopbox", 4, [] { return window_stopbox(true); }},
    {"control", 1, [] { return run_table_command("wdctl"); }},
    {"dialog", 1, [] { return run_table_command("wdlg"); }},
    {"menu", 1, window_menu},
    {"fopen", 2, [] { return window_file_dialog(false); }},
    {"fsave", 2, [] { return window_file_dialog(true); }},
    {"manage", 3, [] { return run_table_command("subwin"); }},
    {"push", 4, [] { return run_table_command("push"); }},
};

struct BoxKind {
  const char *name;
  uint8_t minlen;
  int kind;
};

constexpr BoxKind box_kinds[] = {
    {"cont", 1, BOX_NOTE},     {"note", 1, BOX_NOTE},  {"rusure", 1, BOX_QUESTION},
    {"abort", 2, BOX_ABORT},   {"stop", 2, BOX_STOP},  {"again", 2, 5},
};

}  // namespace

int window_cmd() {
  const std::string word = tok_next(tok_chars_std);
  if (word.empty()) return err_report(198);
  for (const WindowSub &s : window_subs)
    if (match_abbrev(word.c_str(), s.name, s.minlen)) return s.run();
  return err_notallowed(word.c_str());
}

int window_stopbox(bool noisy) { return stopbox_parse_show(0, noisy); }

int stopbox_parse_show(uint32_t owner, bool noisy) {
  if (eng_batch_mode) return err_report(8002);
  const std::string word = tok_next(tok_chars_std);
  if (word.empty()) return noisy ? err_report(198) : 198;
  int kind = -1;
  for (const BoxKind &k : box_kinds)
    if (match_abbrev(word.c_str(), k.name, k.minlen)) {
      kind = k.kind;
      break;
    }
  if (kind < 0) return noisy ? err_notallowed(word.c_str()) : 101;
  LineBuffer buf;
  if (!buf.p) return 9710;
  std::string lines[4];
  for (std::string &line : lines) {
    tok_next_into(buf.p, tok_chars_std, false);
    if (!buf.p[0]) break;
    line = buf.p[0] == '"' ? buf.p + 1 : buf.p;
    if (line.size() > BOX_LINE_MAX) {
      out_line_in(OUT_ERROR, {"Warning: Message text exceeded maximum length"});
      line.resize(BOX_LINE_MAX);
    }
  }
  return stopbox_owned(kind, owner, lines[0].c_str(), lines[1].c_str(), lines[2].c_str(),
                       lines[3].c_str());
}

// ---- window manage operations ------------------------------------------------------

namespace {

// A longer name is refused: the set's name is kept to this length, so a
// longer one would load or overwrite another set.
constexpr size_t WM_PREFS_NAME_MAX = 32;

// The optional name of an operation; *rc gets 101 for a word after it.
std::string wm_name(int *rc) {
  const char *t = tok_next(tok_chars_std);
  std::string name = unquoted(t);
  *rc = 0;
  if (!name.empty()) {
    const char *extra = tok_next(tok_chars_std);
    if (extra[0]) *rc = err_notallowed(extra);
  }
  return name;
}

int wm_viewer(bool print) {
  int rc;
  const std::string name = wm_name(&rc);
  if (rc) return rc;
  viewer_activate(name.empty() ? viewer_first() : viewer_find(name.c_str()), print);
  return 0;
}

// Applies act to the graph window named, or to the current one.
int wm_graph(void (*act)(const char *name)) {
  int rc;
  const std::string name = wm_name(&rc);
  if (rc) return rc;
  act(name.c_str());
  return 0;
}

int wm_prefs_name(std::string *name) {
  int rc;
  *name = wm_name(&rc);
  if (rc) return rc;
  if (name->empty() || name->size() > WM_PREFS_NAME_MAX) return err_report(198);
  return 0;
}

}  // namespace

int wm_close_graph() { return wm_graph(gph_window_close); }
int wm_forward_graph() { return wm_graph(gph_window_activate_name); }

int wm_rename_graph() {
  const std::string from = unquoted(tok_next(tok_chars_std));
  if (from.empty()) return err_required("current graph name");
  const std::string to = unquoted(tok_next(tok_chars_std));
  if (to.empty()) return err_required("new graph name");
  const char *extra = tok_next(tok_chars_std);
  if (extra[0]) return err_notallowed(extra);
  gph_window_rename(from.c_str(), to.c_str());
  return 0;
}

int wm_close_viewer() {
  int rc;
  const std::string name = wm_name(&rc);
  if (rc) return rc;
  viewer_close(name.empty() ? nullptr : name.c_str());
  return 0;
}

int wm_forward_viewer() { return wm_viewer(false); }
int wm_print_viewer() { return wm_viewer(true); }

// With a main window the frame loads or saves the whole arrangement; at a
// terminal the set's window preferences are what there is.
int wm_prefs_load() {
  std::string name;
  if (int rc = wm_prefs_name(&name)) return rc;
  if (gui_prefs_load_set(name.c_str()) != 0) reg_set_active(name.c_str());
  return 0;
}

int wm_prefs_save() {
  std::string name;
  if (int rc = wm_prefs_name(&name)) return rc;
  if (gui_prefs_save_set(name.c_str()) == 0) return 0;
  const std::string active = reg_active_set();
  reg_set_active(name.c_str());
  prefs_save_all();
  reg_set_active(active.c_str());
  return 0;
}
