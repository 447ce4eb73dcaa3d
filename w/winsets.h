// Window-settings sets: the named arrangements of the windows (docking
// layout with the toolbar, placements, fonts, Viewer topics and window
// preferences), their list, the dialog flow that names a new one, loading,
// saving over and deleting them, and the Viewer topics kept per set.  The
// frame that owns the windows supplies the state it saves and applies.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "w/uibackend.h"

// Longest set name.
constexpr size_t WINSET_NAME_LEN = 32;
// How many sets the menus list; more can still be loaded and saved by name.
constexpr size_t WINSET_MENU_MAX = 50;

// The five layout names that are never set names (compared without case,
// as the store compares its keys).
bool winset_name_reserved(const std::string &name);

// The saved sets: the layouts under "DockingPaneLayouts" other than the
// reserved ones, in the store's order, at most max of them.
std::vector<std::string> winpref_list_sets(size_t max = WINSET_MENU_MAX);
// The same into slots of 33 bytes (buf null: only counted); the number.
int winpref_list_sets(char *buf, size_t slots);

// The default settings in force for the life of the scope (layouts and
// command-bar keys live there whatever set is being saved).
class RegRootScope {
 public:
  RegRootScope();
  ~RegRootScope();
  RegRootScope(const RegRootScope &) = delete;
  RegRootScope &operator=(const RegRootScope &) = delete;

 private:
  std::string saved_;
};

// The set being loaded or saved ("" the Normal state): filled only for the
// duration of one load or save.  The layout name that goes with it.
const char *winset_current();
std::string winset_layout_name();

// What the frame does for a load or a save; each left null does nothing.
struct WinSetFrame {
  // Saves the layout, the placements and the Viewer topics under
  // winset_layout_name(), dropping floating Viewers when asked.
  void (*save_state)(bool drop_floating_viewers) = nullptr;
  // Closes the Viewers, applies winset_layout_name()'s layout, reopens the
  // Viewers and places the main window.
  void (*load_state)() = nullptr;
  // Asks for a new set's name (at most 32 characters); false on Cancel.
  bool (*ask_name)(std::string *name) = nullptr;
};
extern WinSetFrame winset_frame;

// Saves the window preferences and the frame's state under the current
// set (the menu's Save Window Settings and every named save).
void winset_save_settings();
// Loads them: the preferences when the set saved them, then the frame's.
void winset_load_settings();

// Named sets.  Loading and saving fill the current set for the duration;
// saving over a set deletes it first.  A name over 32 characters is refused
// (false) and nothing is done.
bool winset_load(const std::string &name);
bool winset_save(const std::string &name);
// Deletes every key of the set: its preferences file, its layout and the
// toolkit's command-bar keys ("-Bar%i", "-Controls", "-DockBar%i",
// "-Options", "-Summary").  Nothing for an empty name.
void winset_delete(const std::string &name);
// Deletes key (a path of subkeys under the root of the default settings)
// and every key below it: true when it is gone ("Key not found." on
// standard output when there was none), false when the store could not be
// changed.
bool winset_delete_tree(const std::string &key);

// New Preferences Set: asks for a name until one is neither in use nor
// reserved, or the user cancels; then saves under it.
void winset_new();
// The Delete submenu's command: asks "Delete 'NAME' window settings?".
void winset_delete_asked(const std::string &name);

// The Viewer topics of the docked panes, kept under "SavedTopics" in the
// file of the set in force (the current set while one is filled).
struct ViewerTopic {
  int id;
  std::string topic;
};
constexpr size_t VIEWER_TOPIC_MAX = 255;
std::vector<ViewerTopic> viewer_read_saved_topics();
void viewer_write_saved_topics(const std::vector<ViewerTopic> &topics);
// What the frame asks of the Viewer code to reopen Viewers in their panes;
// the Viewer fills these in, each left null does nothing (no Viewer opens).
struct ViewerPaneHooks {
  // A new Viewer record; null when none can be made.
  void *(*make)() = nullptr;
  // Opens topic (a help link) in it: false when that fails.
  bool (*open)(void *viewer, const char *topic) = nullptr;
  // Shows its window (in the pane being restored, when there is one).
  void (*show)(void *viewer) = nullptr;
  // Frees the history, then the Viewer, of a pane's frame window.
  void (*destroy)(UiId frame) = nullptr;
  // The topic a pane's Viewer shows (at most 255 characters); false when
  // the window has no Viewer.
  bool (*topic)(UiId frame, std::string *out) = nullptr;
};
extern ViewerPaneHooks viewer_pane_hooks;
// The topic a reopened Viewer shows: the saved one with `persistvtopic`,
// else "help viewer".
std::string viewer_topic_to_show(const std::string &saved);
// Opens one new Viewer per record at its topic (ReopenViewers); with
// force_topics the saved topics are shown whatever `persistvtopic` says.
void viewer_reopen(const std::vector<ViewerTopic> &topics, bool force_topics);

// True and the topic when a record has the pane id.
bool viewer_find_saved_topic(int id, const std::vector<ViewerTopic> &topics, std::string *topic);
