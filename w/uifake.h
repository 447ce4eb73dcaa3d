// The fake back end: records every call, answers boxes from a script, holds
// each window's and control's state, and has a main frame whose operations
// record what they were asked.  Tests of the windows' logic run on it.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "w/fontprefs.h"
#include "w/uibackend.h"
#include "w/varclick.h"
#include "w/winlist.h"
#include "w/winpos.h"

struct FakeWindow {
  // "main", "graphframe", "graphview", "doedit", "control", and the kinds
  // the window list takes: "floatpane" (text its title), "floatviewer",
  // "floatresults", "dialog", "resource"
  std::string kind;
  UiId parent = 0;
  bool owned = false;  // a frame owned by the main window
  int control_kind = -1;
  int x = 0, y = 0, cx = 0, cy = 0;
  bool maximized = false;
  int show = -1;  // the last UiShow asked, -1 none
  std::string text;
  int value = 0;
  bool enabled = true, visible = true, destroyed = false;
  std::string font_face;
  int font_pixels = 0;
  uint32_t data = 0;  // user data
  int ctrlid = 0;
  bool tab_stop = true;
  std::string tooltip;
  bool selection = false;  // an edit control's selection is not empty
  // Dialog windows: a tab control's tab texts and pages and its selection,
  // a picture button's btnid.
  std::vector<std::string> tabs;
  std::vector<UiId> tab_pages;
  int tab_sel = -1;
  int btnid = 0;
};

struct FakeBox {
  int kind;
  std::string caption, text;
  UiId owner = 0;  // the window it was shown over (0: the main window)
};

// A file dialog's scripted answer: the path chosen (empty: cancel) and the
// filter.
struct FakeFileAnswer {
  std::string path;
  int filter = 0;
  std::vector<std::string> more = {};  // further paths of a multiple choice
};

struct UiFake {
  std::vector<std::string> calls;  // "name(arg,arg)" of every call, in order
  std::map<UiId, FakeWindow> windows;
  std::deque<int> box_answers;  // each box takes the first; none: OK or No
  std::vector<FakeBox> boxes;
  std::deque<FakeFileAnswer> file_answers;  // each file dialog takes the first; none: cancel
  std::vector<UiFileDialogRequest> file_requests;
  // Choice dialogs: each takes the first answer (a radio id, -1 cancel;
  // none: the preset) and the first check answer (none: as it came).
  std::deque<int> choice_answers;
  std::deque<bool> check_answers;
  std::vector<UiChoiceDialog> choices;
  // Colour dialogs: each takes the first (-1 cancel; none: cancel).
  std::deque<int64_t> color_answers;
  // The 16 custom colours each colour dialog was given, and the user's
  // change to them in each (the slot and its colour; none: unchanged).
  std::vector<std::vector<uint32_t>> custom_colors_seen;
  std::deque<std::pair<int, uint32_t>> custom_color_edits;
  // Font dialogs: each takes the first (an empty face cancels; none: cancel).
  std::deque<FontDesc> font_answers;
  std::deque<int> exit_answers;  // the exit save dialog's and the Yes/No/Cancel box's; none: Cancel
  std::deque<std::string> input;  // each blocking turn queues the first text
  // Each blocking turn runs the first action instead when there is one: what
  // the user does while an engine-owned modal window waits.
  std::deque<std::function<void()>> turns;
  bool input_over = false;        // the script ran out
  WinMetrics metrics{1024, 768, 6, true, 656, 542, 666, 20};
  bool classic = false;
  std::string status, clipboard, title, document_name;
  bool clipboard_refuses = false;  // a text put on the clipboard is refused
  bool has_main = false;
  int pump_turns = 0, drains = 0;
  // Runs at every drain: what arrives while a long command polls.
  std::function<void()> on_drain;
  UiId next_id = 1;
  UiId panes[3] = {0, 0, 0};  // windows of the Command, Variables, Review panes
  std::map<UiId, int> viewer_panes;  // Viewer window -> its pane id
  std::vector<UiId> graph_frames;    // the last is the topmost
  int vars_refreshes = 0;
  VarClickTarget click_target{};  // the Variables window's current target
  UiId main = 0;
  UiId results_frame = 0;  // the Results frame, made when first asked for
  // The main frame's window list: refreshed from the windows above, locked
  // by the frame's lock operations.
  WinList winlist;
  std::vector<int> floating_panes;  // ids of the panes that float now
  UiId focus = 0;
  bool wait_cursor = false;
  int dpi_x = 96, dpi_y = 96;
  int char_cx = 6, char_cy = 13;  // text extents: this much per character, one line
  // The work area dialogs are placed in; the main window's client area is
  // its x, y, cx, cy.
  UiRect work_area{0, 0, 800, 600};

  UiId add_window(const char *kind, UiId parent = 0);
  // The calls whose name is name.
  int count(const std::string &name) const;
};

// The fake's state; ui_fake_install makes it fresh and sets the back end.
UiFake &ui_fake();
// with_main: a main window with Command, Variables and Review panes.
void ui_fake_install(bool with_main);
// The terminal again.
void ui_fake_remove();
// The windows of the fake as the window list sees them.
const WinListHost &ui_fake_winlist_host();
