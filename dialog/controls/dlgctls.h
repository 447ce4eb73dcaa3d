// The control classes of dialog pages: their create routines, the method
// resolvers the class registry hands out, the event routines that the page
// command runs for a control's notices, and what every control window does
// with focus, clicks and keys (the control's window procedure).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dialog/objects/dlgctx.h"
#include "engine/class/clscall.h"
#include "w/uibackend.h"

// Notices of a control window to its page.
enum : int {
  DLG_BN_CLICKED = 0,
  DLG_LBN_SELCHANGE = 1,
  DLG_LBN_DBLCLK = 2,
  DLG_CBN_SELCHANGE = 1,
  DLG_CBN_EDITCHANGE = 5,
  DLG_EN_CHANGE = 768,
  DLG_EN_UPDATE = 1024,
};

// What reaches a control window: the focus coming or going (other: the
// window that gets it), a mouse button, a key going down, a character.
enum dlg_event : int { DLG_EV_FOCUS_IN, DLG_EV_FOCUS_OUT, DLG_EV_MOUSE_DOWN, DLG_EV_KEY_DOWN,
                       DLG_EV_CHAR };
// Key codes of DLG_EV_KEY_DOWN and the characters of DLG_EV_CHAR below 32.
enum : int { DLG_KEY_BACK = 8, DLG_KEY_TAB = 9, DLG_KEY_RETURN = 13, DLG_KEY_ESCAPE = 27,
             DLG_KEY_UP = 38, DLG_KEY_DOWN = 40, DLG_KEY_F4 = 115 };

// Capacities of the text fields.
constexpr size_t DLG_EDIT_CAPACITY = 512;
constexpr size_t DLG_BROWSE_CAPACITY = 499;
constexpr size_t DLG_EXP_CAPACITY = 2064;
// The longest text of a combo box.
constexpr size_t DLG_COMBO_CAPACITY = 2064;
// The most names one browse choice gives.
constexpr size_t DLG_BROWSE_MAX_NAMES = 100;
// The longest folder the browse controls remember.
constexpr size_t DLG_BROWSE_FOLDER_MAX = 498;

// The page command: a notice of a control window (code above); true when
// it was handled.
bool dlg_page_command(UiId control_window, int code);
// The control window's procedure: true when the event is consumed (the
// widget does not get it).
bool dlg_control_event(UiId window, int event, int key, bool shift, UiId other);

// The context of a control object, its main window as hc.
ctrlinfo dlg_ctx_of(cls_key control);

// ---- create routines ------------------------------------------------------------
bool edit_create(UiId page, cls_key obj, int id);
bool editbutton_create(UiId page, cls_key obj, int id, int32_t default_bw, int32_t default_cy,
                       size_t capacity);
bool btn_create(UiId page, cls_key obj, int id);
bool chk_create(UiId page, cls_key obj, int id);
bool browse_create(UiId page, cls_key obj, int id);
bool combobox_create(UiId page, cls_key obj, int id);
bool frame_create(UiId page, cls_key obj, int id);
bool groupbox_create(UiId page, cls_key obj, int id);
bool listbox_create(UiId page, cls_key obj, int id);
bool rad_create(UiId page, cls_key obj, int id);
bool spinner_create(UiId page, cls_key obj, int id);
bool text_create(UiId page, cls_key obj, int id);
bool textbox_create(UiId page, cls_key obj, int id);
bool color_create(UiId page, cls_key obj, int id);
bool vl_create(UiId page, cls_key obj, int id);
// Closes a radio group left open: a page's controls start and end being
// built with none open, whatever became of the build.
void dlg_radio_group_reset();

// ---- method resolvers -------------------------------------------------------------
cls_handler edit_resolve(const char *method);
cls_handler button_resolve(const char *method);
cls_handler checkbox_resolve(const char *method);
cls_handler browse_resolve(const char *method);
cls_handler combobox_resolve(const char *method);
cls_handler frame_resolve(const char *method);
cls_handler groupbox_resolve(const char *method);
cls_handler listbox_resolve(const char *method);
cls_handler radio_resolve(const char *method);
cls_handler spinner_resolve(const char *method);
cls_handler text_resolve(const char *method);
cls_handler textbox_resolve(const char *method);
cls_handler color_resolve(const char *method);
cls_handler varlist_resolve(const char *method);
cls_handler exp_resolve(const char *method);

// ---- event routines: the action's result (true when it ran and succeeded)
bool edit_changed(const ctrlinfo *ctx);
bool editbutton_changed(const ctrlinfo *ctx);
bool btn_push(const ctrlinfo *ctx);
bool chk_check(const ctrlinfo *ctx);
bool chk_uncheck(const ctrlinfo *ctx);
void browse_filedialog(const ctrlinfo *ctx);
[[nodiscard]] int browse_setpath(const ctrlinfo *ctx, const char *path);
bool combobox_selchange(const ctrlinfo *ctx);
// The same for a choice the user made.
bool combobox_choose(const ctrlinfo *ctx);
[[nodiscard]] int combobox_setvalue(const ctrlinfo *ctx, bool event);
bool listbox_selchange(const ctrlinfo *ctx);
bool listbox_dblclick(const ctrlinfo *ctx);
// A click on a radio: its group's radios unchecked but this one; 0 or 111.
int rad_click(const ctrlinfo *ctx);
// Up and Down on a radio: the focus to a neighbouring radio; true when
// the key was one of them.
bool rad_key(UiId window, int key);
bool spinner_changed(const ctrlinfo *ctx);
bool vl_changed(const ctrlinfo *ctx);
// A variable-list field's procedure (true: consumed).
bool vl_event(UiId window, int event, int key, bool shift, UiId other);
// The field (of window) becomes the Variables window's click target, its
// label the title.
void vl_set_click_target(UiId window);
// text in place of a text field's selection, the caret after it: the
// offset where it went, or -1 (a beep) when the field would pass capacity.
int dlg_field_replace_selection(UiId field, const std::string &text, size_t capacity);
// A name (" NAME") chosen for a variable field: at its caret, or for a
// VARNAME field in place of its text.
void vl_take_name(UiId window, const char *text);
// A click on a colour swatch: the colour dialog, then value and onchange.
bool color_click(const ctrlinfo *ctx);
// The control's value as a colour; false when it is none.
bool color_get_rgb(cls_key obj, int rgb[3]);
// The swatch of window shows the control's colour (none: the bevel only).
void color_show(UiId window, cls_key obj);
// The 16 custom colours every colour dialog of the run shares.
const uint32_t *color_custom_colors();
// Selects the item whose value (else text) is value; a list of single
// selection takes its first item when none matches.  False when the
// selection cannot be made.
bool listbox_select_value(const ctrlinfo *ctx, const char *value);

// ---- shared by the control files ----------------------------------------------------
// A row of a control class's method table.
struct dlg_method_row {
  const char *name;
  cls_handler handler;
};
template <size_t N>
cls_handler dlg_method_lookup(const dlg_method_row (&table)[N], const char *method) {
  for (const dlg_method_row &r : table)
    if (!strcmp(method, r.name)) return r.handler;
  return nullptr;
}
// The action a selection of item index runs: with an onselchangelist
// member, nothing for no selection (false), else the list's element at
// index (its last beyond it) when the list has any; otherwise onselchange
// (false without it).
bool dlg_selchange_action(const ctrlinfo *ctx, int index, std::string *action);
// The first item of a combo or list box that text begins (whole: that
// equals text), letter case ignored, searched from the second item on and
// the first item last; -1 when none.
int dlg_list_find(UiId window, const std::string &text, bool whole);
// The text of a control window, whole.
std::string dlg_window_text(UiId window);
// The action in member of the context's control, when it has a text.
bool dlg_run_event(const ctrlinfo *ctx, const char *member);
// The common methods enable, disable, show and hide on cwnd and, for a kind
// with a second window that goes with it, cwnd2.
int ctl_enable();
int ctl_disable();
int ctl_show();
int ctl_hide();
int ctl_enable2();
int ctl_disable2();
int ctl_show2();
int ctl_hide2();
// setlabel of a kind that only stores label (routine names it in the
// debug text); with window, the window shows it too.
int ctl_setlabel_member(const char *routine, bool window);
// The remembered folder of the browse controls ("" at start).
const std::string &browse_remembered_path();
void browse_forget_path();
