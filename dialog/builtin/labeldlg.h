// The value-label editor: the names of the value-label sets on the left, the
// values and texts of the selected one on the right, and Define, Drop, Add
// and Modify acting on the value-label store directly, each echoing the
// equivalent command.  The editor's state lives here; the windows' front end
// shows it and calls the actions below, as tests do.
#pragma once
#include <string>
#include <vector>

#include "w/uibackend.h"

// Limits of the small dialogs' edits (their maximum lengths): a label name,
// a value (so that -2147483647 can be typed) and a text.
constexpr int LABELDLG_NAME_MAX = 32, LABELDLG_VALUE_MAX = 11, LABELDLG_TEXT_MAX = 32000;

struct labeldlg_row {
  std::string value, text;
};

struct labeldlg_state {
  bool open = false;
  UiId owner = 0;
  std::vector<std::string> names;
  int name_sel = -1;  // selected name, -1 none
  std::vector<labeldlg_row> rows;
  int row_sel = -1;   // selected row, -1 none
  bool drop_on = false, add_on = false, modify_on = false;
  int end_code = 0;
  bool done = false;
};
const labeldlg_state &labeldlg();

// The editor's window, set by the front end; null: no window.
struct LabelDlgView {
  bool (*create)(UiId owner);
  void (*refresh)();  // shows labeldlg() again
  void (*destroy)();
};
extern const LabelDlgView *labeldlg_view;

// The small dialogs.  Each runs until OK (true) or Cancel or its close box
// (false), calling the checks below for its OK button.
struct LabelValueForm {
  bool modify = false;       // caption "Modify value label", value edit disabled
  bool after_define = false;  // placed for Define
  std::string value, text;   // in: the initial texts; out: what OK accepted
};
struct LabelDropForm {
  std::string name_text;   // "Drop label name \"NAME\""
  std::string value_text;  // "Drop value  V", "" when no row is selected
  bool value_enabled = false;
};
// DEFINENEWLAB: the name accepted on OK into *name.
extern bool (*labeldlg_define_form)(std::string *name);
// ADDVALUE.
extern bool (*labeldlg_value_form)(LabelValueForm *form);
// DROPLAB: 1 drop the name, 2 the value, 3 every name, 0 Cancel.
extern int (*labeldlg_drop_form)(const LabelDropForm &form);

// Runs the editor owned by owner (0: the main window) until it is closed:
// 0, or the end code through the error reporter.  A second call while it
// runs returns 0 and shows nothing.
[[nodiscard]] int labeldlg_open(UiId owner);

// Actions of the editor.
void labeldlg_click_name(int index);
void labeldlg_click_row(int row);  // -1: no row
void labeldlg_define();
void labeldlg_drop();
void labeldlg_add_modify(bool modify);
void labeldlg_close();

// OK of DEFINENEWLAB is enabled: a valid name that no set has.
bool labeldlg_name_ok(const char *name);
// OK pressed: false (the form stays) after the stop box for a blank.
bool labeldlg_name_accept(const char *name);
// OK of ADDVALUE is enabled: both filled, the value a number that may
// carry a label ("may not label" printed for one that may not).
bool labeldlg_value_ok(const char *value, const char *text);
bool labeldlg_value_accept(const char *value, const char *text);
