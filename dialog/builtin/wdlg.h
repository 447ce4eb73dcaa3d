// The programmable dialog box of `wdctl`, `wdlg` and `wdupdate` (the window
// words control and dialog): a table of controls each bound to a macro,
// shown in a box that the issuing command waits on, every user action
// written back into the control's macro at once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "w/uibackend.h"

constexpr int WDLG_MAX_CONTROLS = 300;
// The most characters of an edit without maxlen, of a title and of a list
// or value read for a control.
constexpr int WDLG_TEXT_MAX = 5399;

enum WdlgKind : int {
  WDLG_CHECK = 1, WDLG_STATIC = 2, WDLG_BUTTON = 3, WDLG_EDIT = 4, WDLG_SCOMBO = 5,
  WDLG_SSIMPLE = 6, WDLG_MSIMPLE = 7, WDLG_MCOMBO = 8, WDLG_RADBEGIN = 9, WDLG_RADIO = 10,
  WDLG_RADEND = 11, WDLG_PASSWORD = 12,
};

// Bits of param for check boxes, radio buttons and push buttons.
enum : int { WDLG_LEFTTEXT = 0x20, WDLG_DEFAULT = 0x1, WDLG_GROUP = 0x20000 };
// Static styles (param of a static).
enum : int { WDLG_SS_LEFT = 0, WDLG_SS_CENTER = 1, WDLG_SS_RIGHT = 2, WDLG_SS_FILL = 5,
             WDLG_SS_BLACKFRAME = 7, WDLG_SS_GRAYFRAME = 8, WDLG_SS_WHITEFRAME = 9 };

struct wdlg_control {
  int param = 0;  // style bits; an edit's maxlen; a combo's separator (0 blank)
  int kind = 0;
  int x = 0, y = 0, w = 0, h = 0;  // dialog units of this box
  char macro[40] = {};  // value macro (a push button's command macro)
  char text[40] = {};   // label; a combo's list macro
};

// What a control shows while the box is up: kept here so that the box's
// widgets and the tests read the same state.
struct wdlg_live {
  std::string text;                // edit, static, combo edit part
  bool checked = false;            // check box, radio button
  std::vector<std::string> items;  // combo list
  UiRect rect{0, 0, 0, 0};         // pixels in the box's client area
};

// The box's widgets, set by the windows' front end; null: no widgets (the
// state above is all there is).
struct WdlgView {
  // Makes the box (rect: outer size, position in the main window's client
  // area) with a widget per control of the table; false when it cannot.
  bool (*create)(const char *title, UiRect rect);
  void (*destroy)();
  // Control index shows its live state again.
  void (*refresh)(int index);
  // Focus to control index (select_all: select an edit's text).
  void (*focus)(int index, bool select_all);
  void (*raise)();
};
extern const WdlgView *wdlg_view;

// The control table and the box's state.
int wdlg_count();
const wdlg_control &wdlg_table(int index);
wdlg_live &wdlg_state_of(int index);
bool wdlg_shown();
const std::vector<int> &wdlg_focus_order();
int wdlg_focus_pos();
// Base units the box's dialog units are converted with (h/5, v/8).
void wdlg_set_base_units(int h, int v);

// The state of a new program: no table, no box, the first show's placement.
void wdlg_reset();

// Commands.
[[nodiscard]] int wdctl_cmd();
[[nodiscard]] int wdlg_cmd();
[[nodiscard]] int wdupdate_cmd();
[[nodiscard]] int wdupdate(bool quiet);
void wdlg_bring_forward();

// User actions on the box (from its widgets, or from tests).
void wdlg_text_changed(int index, const char *text);
// A pick from a combo's list: m-forms append it after a blank.
void wdlg_combo_pick(int index, const char *item);
void wdlg_click(int index);
enum WdlgKey : int { WDLG_KEY_TAB = 1, WDLG_KEY_ENTER, WDLG_KEY_ESC, WDLG_KEY_F1 };
// True when the key is swallowed (not passed on to the widget).
bool wdlg_key(int index, int key);
void wdlg_focus_set(int index);
void wdlg_moved(int x, int y);
// The close box.
void wdlg_close();
