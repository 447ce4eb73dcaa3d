// The Viewer record and the set of open Viewers: a Viewer is a text pane
// whose lines come from a help line store, with a history of pages, a find
// state, a number, an optional name, a title and a Window-menu item.
#pragma once
#include <cstdint>
#include <string>

#include "engine/output/pane.h"
#include "viewer/viewer.h"
#include "w/uibackend.h"

struct hlstore;

constexpr int VIEWER_HISTORY_MAX = 20;
constexpr int VIEWER_TEXT_SIZE = 499;   // a history entry's link text
constexpr int VIEWER_TARGET_MAX = 254;  // characters of a target kept
constexpr int VIEWER_MARK_MAX = 32;
constexpr int VIEWER_NAME_MAX = 32;
constexpr int VIEWER_MENU_FIRST = 4000;
constexpr int VIEWER_MENU_SLOTS = 1000;

struct history_entry {
  int32_t top = 0;           // first line shown when the page was left
  int32_t count = 0;         // lines of the page
  int32_t net_location = 0;  // a `net` page's generator result
  hlstore *store = nullptr;
  uint8_t kind = 0;
  char text[VIEWER_TEXT_SIZE] = "";
  char mark[VIEWER_MARK_MAX + 1] = "";
};

struct viewer_history {
  history_entry entries[VIEWER_HISTORY_MAX];
  int32_t cur = -1;   // the page shown
  int32_t last = -1;  // the newest page Forward reaches
};

// The find bar's state: the phrase and options, and the match, which is
// also the pane's selection.
struct ViewerFind {
  char phrase[256] = "";
  bool highlight = true;
  bool match_case = false;
  bool match = false;
  int32_t line = 0, col = -1, end = 0;
};

// Commands of the toolbar's buttons, and their count.
enum : int {
  VB_BACK = 0, VB_FORWARD = 1, VB_REFRESH = 2, VB_SEARCH_MODE = 3, VB_ADVICE = 4,
  VB_CONTENTS = 5, VB_WHATSNEW = 6, VB_NEWS = 7, VB_FIND = 8, VB_PRINT = 12, VB_COUNT = 13,
};

struct Viewer {
  OutputPane pane;            // kind 1; its help_store is the page shown
  UiId frame = 0;             // the frame in its docking pane; 0 before it has one
  bool button_on[VB_COUNT] = {};
  int32_t number = 0;
  int32_t id = 0;             // running identifier
  char name[VIEWER_NAME_MAX + 1] = "";
  viewer_history *history = nullptr;
  bool refreshing = false;    // the page is reloaded in place
  int32_t saved_top = 0;      // the top line a refresh restores
  bool newline = false;       // the next output starts a new line
  ViewerFind find;
  bool findbar_shown = false;
  int search_mode = 0;
  int menu_id = 0;            // 4000..4999, or 0 without a Window-menu item
  std::string title;          // the title set last
  std::string status;         // the status bar's text
  // A page on screen before it is in the history (the text a failed link
  // made, while a box about it waits): its link, shown while loading_shown.
  history_entry loading;
  bool loading_shown = false;
};

// Front-end parts of a Viewer's window that follow the record: told when
// the page, the buttons or the find bar changed.  None by default.
extern void (*viewer_window_changed)(Viewer *viewer);
// Told just before a record is freed, so that its window lets go of it.
extern void (*viewer_record_freed)(Viewer *viewer);

// A new record from the template: the number after the largest of the
// open Viewers (1 when none), the next id, no name, no window.
Viewer *viewer_new();
// Calls fn for each open Viewer in order until it returns non-null.
void *viewer_foreach(void *(*fn)(Viewer *viewer, void *arg), void *arg);
int viewer_count();
// The Viewer of a frame window, or of a Window-menu command, or null.
Viewer *viewer_of_window(UiId window);
Viewer *viewer_from_menu_id(int id);
// Gives the Viewer its window: a docking pane at the Viewer placement
// (cascaded from the first Viewer), the template refreshed from it, a
// Window-menu slot (its item comes with the title).  Nothing when it has one.
void viewer_show_window(Viewer *viewer);
// Deletes the stores of every history entry (the frame's close request).
void viewer_free_history(Viewer *viewer);
// Forgets the Viewer: its menu item, history and record (unless the help
// system is busy, when it stays).  The window itself is the front end's.
void viewer_destroy(Viewer *viewer);
// Frees a Viewer that never got a window, its history with it.
void viewer_discard(Viewer *viewer);
// Closes a Viewer through the main frame, then forgets it.
void viewer_close_one(Viewer *viewer);
// Closes every open Viewer but this one.
void viewer_close_others(Viewer *viewer);
// The front end's close of a Viewer's pane.
void viewer_frame_closed(UiId window);
// The title of the current page, "Viewer (NAME) [DESCRIPTION]" or
// "Viewer (#N) [DESCRIPTION]", set on the pane and the Window-menu item.
std::string viewer_title_text(const Viewer *viewer);
void viewer_set_title(Viewer *viewer);
// Caches and applies a toolbar button's enabled state.
void viewer_enable_button(Viewer *viewer, int command, bool on);
// Repaints the pane and tells the window parts.
void viewer_update_page(Viewer *viewer);
// Empties the Window-menu slots (the start of a session, and tests).
void viewer_menu_slots_clear();
// Frees every Viewer (end of a session, and tests).
void viewer_set_clear();
