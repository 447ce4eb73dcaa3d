// The window list and the modal lock: the top-level windows of the process
// with a disable count each, and the two stacks of modal owners (message
// boxes and modal dialogs; the editors), so that the other windows are
// disabled around a modal state and given back exactly the state they had.
#pragma once
#include <cstdint>
#include <vector>

#include "w/uibackend.h"

// What a listed window is, which decides whether a lock treats it.
enum WinKind : int {
  WK_OTHER = 0,       // any other listed window (dialog-system windows...)
  WK_MAIN = 1,        // the main frame
  WK_PANE_MAIN = 2,   // floating frame of the Command, Review or Variables pane
  WK_PANE_VIEWER = 3, // floating frame of a Viewer pane
  WK_DOEDIT = 4,      // Do-file Editor frame
  WK_FLOAT_RESULTS = 5,
  WK_GRAPH = 6,       // graph frame ("NvGph")
  WK_RESOURCE = 7,    // window of class "resourceclass"
};

// The windows as the front end has them.
struct WinListHost {
  int (*kind)(UiId w);
  bool (*enabled)(UiId w);
  void (*set_enabled)(UiId w, bool on);
  // The parent of a window, 0 for none.
  UiId (*parent)(UiId w);
  void (*show)(UiId w, int show);
  // The ids of the panes that float now; toggling docks a floating pane and
  // floats a docked one where it floated; whether a pane still exists.
  void (*floating_panes)(std::vector<int> *out);
  void (*toggle_pane)(int pane);
  bool (*pane_exists)(int pane);
  // The Data Editor's window, 0 without one; hiding the Command window.
  UiId (*dataedit_window)();
  void (*hide_command)();
};

struct WinListEntry {
  UiId window;
  int32_t disable_count;  // re-enables still owed; may go below 0
};

struct WinList {
  std::vector<WinListEntry> entries;
  std::vector<UiId> modal_stack, editor_stack;
  unsigned char saved_dockable = 0;
  // Between a minimize of the main window and its restore.
  std::vector<int> floated_panes;
  std::vector<UiId> minimized;
  bool dockable_turned_on = false;
};

// A new list: first, then each candidate not yet listed, each with the
// count of the old list's record for it, else 1 when disabled, 0 when not.
void winlist_refresh(WinList &list, const WinListHost &host, UiId first,
                     const std::vector<UiId> &candidates);
// Appends w unless it is listed (false then).
bool winlist_add(WinList &list, const WinListHost &host, UiId w);
// Removes w's record; false when it is not listed.
bool winlist_remove(WinList &list, UiId w);
bool winlist_has(const WinList &list, UiId w);

// Flags of a modal request.
enum : int { MODAL_VIEWERS_TOO = 1 };
// Message boxes and modal dialogs: every other window, the main frame and
// the editors too, floating Viewers only with viewers_too.
void winlist_modal_begin_end(WinList &list, const WinListHost &host, UiId keep, bool entering,
                             bool viewers_too);
// The Data Editor and the Graph Editor: grays the menu bar while on, then
// locks the windows other than the Do-file Editors, the main frame with its
// menus, toolbar and panes among them.
void winlist_lock_for_editor(WinList &list, const WinListHost &host, UiId keep, bool on);
// Counts the listed parent of w up and disables it (on), or counts it down
// and enables it; an unlisted parent is left alone.
void winlist_dialog_modal(WinList &list, const WinListHost &host, UiId w, bool on);
// The listed windows of a kind, in order.
std::vector<UiId> winlist_of_kind(const WinList &list, const WinListHost &host, int kind);

// The main window is minimized or restored while `floatwindows` is off:
// floating panes dock for the time and float again, and graph and resource
// windows are minimized with it and shown again.
void winlist_minimize(WinList &list, const WinListHost &host);
void winlist_restore(WinList &list, const WinListHost &host);
