// Window-settings sets over the settings store.  A set's window
// preferences are the store's file of that set; its layout and the
// toolkit's command-bar keys live in the default settings beside the
// built-in layouts, which is why the layout keys are always read and
// written with no set in force.
#include "w/winsets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/session/settings.h"
#include "platform/settings_store.h"
#include "w/msgbox.h"
#include "w/winprefs.h"

// Saves, loads, lists and deletes named sets of window settings, and keeps the Viewer topics to
// reopen. A save or load makes the set active in the store and names it in current_set for as long
// as the work runs, so the preference code and the frame's callbacks reach that set without being
// passed its name. Listing and deleting sets run with the default settings in force instead.
// Viewer topics go through whichever settings are active at the call.
WinSetFrame winset_frame;

namespace {

constexpr const char *RESERVED[] = {"DefaultLayout", "NormalLayout", "CompactLayout",
                                    "_GraphEditorLayout", "_GraphEditorLayout2"};

std::string current_set;

// Folds only the letters A to Z; other bytes have to match exactly. "normallayout" therefore
// counts as the reserved "NormalLayout".
bool same_text(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = (char)(x + 32);
    if (y >= 'A' && y <= 'Z') y = (char)(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Runs f with the default settings in force, then gives the set back.
template <class F>
auto in_root(F f) {
  // The scope object gives the set back after f's result has been built, on every way out of f.
  const RegRootScope root;
  return f();
}

// Fills the current set for the duration of f.
template <class F>
void with_current(const std::string &name, F f) {
  // The store's active set is put back afterwards, but current_set is cleared, not restored. It is
  // therefore non-empty only while f runs, and a nested call would leave the outer one without its
  // name.
  const std::string saved = reg_active_set();
  current_set = name.substr(0, WINSET_NAME_LEN);
  reg_set_active(current_set.c_str());
  f();
  current_set.clear();
  reg_set_active(saved.c_str());
}

}  // namespace

RegRootScope::RegRootScope() : saved_(reg_active_set()) { reg_set_active(""); }
RegRootScope::~RegRootScope() { reg_set_active(saved_.c_str()); }

bool winset_name_reserved(const std::string &name) {
  for (const char *r : RESERVED)
    if (same_text(name, r)) return true;
  return false;
}

std::vector<std::string> winpref_list_sets(size_t max) {
  std::vector<std::string> sets;
  for (std::string &n : in_root([] { return reg_list_subkeys("DockingPaneLayouts"); })) {
    if (sets.size() >= max) break;
    // Names too long for winset_load and winset_save are left out with the reserved ones, and
    // neither kind counts towards max.
    if (!winset_name_reserved(n) && n.size() <= WINSET_NAME_LEN) sets.push_back(std::move(n));
  }
  return sets;
}

// buf is an array of slots of WINSET_NAME_LEN + 1 bytes, one terminated name in each; the listing
// has already dropped longer names, so nothing is cut. A null buf only counts, up to slots.
int winpref_list_sets(char *buf, size_t slots) {
  const std::vector<std::string> sets = winpref_list_sets(slots);
  if (buf)
    for (size_t i = 0; i < sets.size(); ++i)
      snprintf(buf + i * (WINSET_NAME_LEN + 1), WINSET_NAME_LEN + 1, "%s", sets[i].c_str());
  return (int)sets.size();
}

const char *winset_current() { return current_set.c_str(); }
std::string winset_layout_name() { return current_set.empty() ? "NormalLayout" : current_set; }

void winset_save_settings() {
  prefs_save_all();
  if (winset_frame.save_state) winset_frame.save_state(!persistfv);
}

void winset_load_settings() {
  // The preferences only when the set says it saved them.
  char buf[16];
  // Only the presence of the value matters, not its text. prefs_save_all writes it just when it
  // saves the full window preferences, so a set saved with the main window hidden loads its layout
  // alone.
  if (reg_read_setting("Overall", "Prefsave", nullptr, buf, sizeof buf)) prefs_windows_load();
  if (winset_frame.load_state) winset_frame.load_state();
}

// True says that the name was accepted, not that such a set was found.
bool winset_load(const std::string &name) {
  if (name.empty() || name.size() > WINSET_NAME_LEN) return false;
  with_current(name, winset_load_settings);
  return true;
}

bool winset_save(const std::string &name) {
  if (name.empty() || name.size() > WINSET_NAME_LEN) return false;
  // Clears the old keys first, so that nothing the new save does not write survives from an
  // earlier one.
  winset_delete(name);
  with_current(name, winset_save_settings);
  return true;
}

bool winset_delete_tree(const std::string &key) {
  // Splits at the last backslash: "MultipleWinPrefs\Work" gives that parent and the leaf "Work"; a
  // key without one is a leaf under the top.
  const size_t slash = key.rfind('\\');
  const std::string parent = slash == std::string::npos ? "" : key.substr(0, slash);
  const std::string leaf = slash == std::string::npos ? key : key.substr(slash + 1);
  const int rc = reg_delete_subtree(parent.c_str(), leaf.c_str());
  // A missing key counts as success, since the caller wanted it gone.
  if (rc == REG_ERROR_FILE_NOT_FOUND) {
    fputs("Key not found.\n", stdout);
    return true;
  }
  if (rc != 0) {
    fputs("Error opening key.\n", stdout);
    return false;
  }
  return true;
}

void winset_delete(const std::string &name) {
  // An empty name would leave the paths below ending in their parent key's backslash, with an
  // empty leaf to delete.
  if (name.empty()) return;
  in_root([&] {
    (void)winset_delete_tree("MultipleWinPrefs\\" + name);
    (void)winset_delete_tree("DockingPaneLayouts\\" + name);
    // The numbered keys go while they exist.
    const std::vector<std::string> top = reg_list_subkeys("");
    auto has = [&](const std::string &k) {
      for (const std::string &t : top)
        if (same_text(t, k)) return true;
      return false;
    };
    // Counts from 0 and ends at the first number not in the listing, so Work-Bar0 and Work-Bar1 go
    // and the search stops at Work-Bar2. The listing is taken once, before these deletions.
    auto numbered = [&](const char *part) {
      for (int i = 0; i < 1000; ++i) {
        const std::string k = name + part + std::to_string(i);
        if (!has(k)) break;
        (void)winset_delete_tree(k);
      }
    };
    numbered("-Bar");
    if (has(name + "-Controls")) (void)winset_delete_tree(name + "-Controls");
    numbered("-DockBar");
    for (const char *part : {"-Options", "-Summary"})
      if (has(name + part)) (void)winset_delete_tree(name + part);
    return 0;
  });
}

void winset_new() {
  if (!winset_frame.ask_name) return;
  for (;;) {
    std::string name;
    if (!winset_frame.ask_name(&name)) return;
    // Cut before the checks, so that they compare the name that will really be stored.
    name = name.substr(0, WINSET_NAME_LEN);
    bool in_use = false;
    for (const std::string &s : winpref_list_sets(SIZE_MAX))
      if (same_text(s, name)) in_use = true;
    if (in_use) {
      (void)stopbox(0, "Name already in use", "Delete existing name or choose another name.");
      continue;
    }
    // Needs its own test, because the list searched above leaves the reserved names out.
    if (winset_name_reserved(name)) {
      (void)stopbox(0, "Name is reserved.", "Choose another name.");
      continue;
    }
    if (name.empty()) continue;
    with_current(name, winset_save_settings);
    return;
  }
}

void winset_delete_asked(const std::string &name) {
  const std::string q = "Delete '" + name + "' window settings?";
  if (stopbox(3, q.c_str()) == 0) winset_delete(name);
}

// ---- saved Viewer topics -------------------------------------------------------------

std::vector<ViewerTopic> viewer_read_saved_topics() {
  std::vector<ViewerTopic> topics;
  for (const std::string &n : reg_list_names("SavedTopics")) {
    // The id is the number behind the five letters: "topic12" gives 12, and a name without digits
    // gives 0.
    if (n.size() < 5 || !same_text(n.substr(0, 5), "topic")) continue;
    const int id = atoi(n.c_str() + 5);
    // A value longer than a topic is taken cut, as it was saved.
    std::vector<char> whole(1 << 16);
    if (!reg_read_setting("SavedTopics", n.c_str(), nullptr, whole.data(), whole.size())) continue;
    std::string t = whole.data();
    if (t.size() > VIEWER_TOPIC_MAX) t.resize(VIEWER_TOPIC_MAX);
    topics.push_back({id, std::move(t)});
  }
  return topics;
}

// Deletes the whole subkey before writing, so topics no longer in the list do not come back at the
// next read.
void viewer_write_saved_topics(const std::vector<ViewerTopic> &topics) {
  (void)reg_delete_subtree("", "SavedTopics");
  for (const ViewerTopic &t : topics) {
    const std::string name = "topic" + std::to_string(t.id);
    (void)reg_write_setting("SavedTopics", name.c_str(), t.topic.substr(0, VIEWER_TOPIC_MAX).c_str());
  }
}

ViewerPaneHooks viewer_pane_hooks;

std::string viewer_topic_to_show(const std::string &saved) {
  return persistvtopic ? saved : "help viewer";
}

void viewer_reopen(const std::vector<ViewerTopic> &topics, bool force_topics) {
  // viewer_topic_to_show reads the global switch, so forcing the saved topics means setting it for
  // the loop and putting the old value back after it.
  const unsigned char kept = persistvtopic;
  if (force_topics) persistvtopic = 1;
  for (const ViewerTopic &t : topics) {
    if (!viewer_pane_hooks.make || !viewer_pane_hooks.open) break;
    void *v = viewer_pane_hooks.make();
    if (!v) continue;
    // A pane is shown only once its topic has opened; the show hook may be absent, while make and
    // open are both required.
    if (viewer_pane_hooks.open(v, viewer_topic_to_show(t.topic).c_str()) && viewer_pane_hooks.show)
      viewer_pane_hooks.show(v);
  }
  persistvtopic = kept;
}

// The first match wins; without one, *topic keeps what it held.
bool viewer_find_saved_topic(int id, const std::vector<ViewerTopic> &topics, std::string *topic) {
  for (const ViewerTopic &t : topics)
    if (t.id == id) {
      *topic = t.topic;
      return true;
    }
  return false;
}
