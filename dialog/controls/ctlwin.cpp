// What the windows of dialog controls report: the page command that turns
// a control's notice into its event routine, and the window procedure of
// every control kind (focus records, clicks, Tab, the dialog's Enter and
// Escape, and what single kinds add), with the methods all kinds share.
#include <cctype>
#include <cstring>
#include <string>

#include "dialog/controls/dlgctls.h"
#include "dialog/controls/expbuilder.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/core/errors.h"
#include "w/uicontrols.h"

namespace {

// Follows the key stored with the window to the object it refers to. A zero window, a missing
// window_data hook or a key that leads to no class instance gives CLS_NULL, which callers take to
// mean that the window belongs to no control object.
cls_key object_of(UiId w) {
  cls_key k = w && ui().window_data ? ui().window_data(w) : 0;
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return cls_typeof(k) == CLS_INSTANCE ? k : CLS_NULL;
}

// The selection of a text field into iStart and iEnd, where they exist.
void keep_selection(cls_key obj, UiId field) {
  // Both members are optional: a control that declares only iStart gets only iStart, and without a
  // backend that can report selections nothing is written.
  const UiControlOps *c = ui().controls;
  if (!c || !c->edit_selection || !field) return;
  int s = 0, e = 0;
  c->edit_selection(field, &s, &e);
  if (cls_member_key(obj, "iStart")) (void)dlg_set_num(obj, "iStart", s);
  if (cls_member_key(obj, "iEnd")) (void)dlg_set_num(obj, "iEnd", e);
}

// Judges one character by itself, not the text it would join. Backspace has to be in the set
// because it arrives as a character too, and refusing it would stop the user from deleting.
bool numonly_char(int ch) {
  return ch == DLG_KEY_BACK || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
}

// The steps of the common window procedure; which ones a kind takes and
// in what order its characters go is the kind's.
struct event {
  // One window event with the object already resolved. other is the second window of a focus
  // change, handed to dlg_focus_leave along with the one losing the focus.
  UiId w;
  cls_key obj;
  int ev, key;
  bool shift;
  UiId other;
};

// True means the event is used up, false that normal handling goes on. Focus and mouse steps
// therefore return false even after doing their work, and only the Tab and dialog key steps can
// claim an event.
bool common(const event &e, bool note_focus = true) {
  switch (e.ev) {
    case DLG_EV_FOCUS_IN:
      if (note_focus) dlg_note_focus(e.w);
      return false;
    case DLG_EV_FOCUS_OUT: (void)dlg_focus_leave(e.w, e.other); return false;
    case DLG_EV_MOUSE_DOWN: (void)dlg_click_activate(e.w); return false;
    case DLG_EV_KEY_DOWN: return dlg_tab_next(e.w, e.key, e.shift);
    case DLG_EV_CHAR: return dlg_key_default(e.obj, 0, e.key, e.shift);
    default: return false;
  }
}

bool edit_event(const event &e) {
  switch (e.ev) {
    case DLG_EV_FOCUS_OUT:
      // The selection is stored before the focus leaves, so that anything run by dlg_focus_leave
      // already finds iStart and iEnd up to date.
      keep_selection(e.obj, e.w);
      (void)dlg_focus_leave(e.w, e.other);
      return false;
    case DLG_EV_MOUSE_DOWN: {
      (void)dlg_click_activate(e.w);
      // The field gets the focus before onclick runs, so a routine that moves the focus elsewhere
      // has the last word.
      if (ui().window_focus) ui().window_focus(e.w);
      const ctrlinfo ci = dlg_ctx_of(e.obj);
      (void)dlg_run_event(&ci, "onclick");
      return false;
    }
    case DLG_EV_KEY_DOWN: {
      if (e.key == DLG_KEY_TAB) return dlg_tab_next(e.w, e.key, e.shift);
      // Return without an onreturnkey member is left unclaimed here. With the member, the key is
      // claimed only if its routine is not empty and runs successfully, since dlg_run_event is
      // false otherwise.
      if (e.key != DLG_KEY_RETURN || !cls_member_key(e.obj, "onreturnkey")) return false;
      const ctrlinfo ci = dlg_ctx_of(e.obj);
      return dlg_run_event(&ci, "onreturnkey");
    }
    case DLG_EV_CHAR:
      // The dialog's own keys go first. In a numonly field Enter or Escape would otherwise fail
      // numonly_char and end in a beep instead of reaching the dialog.
      if (dlg_key_default(e.obj, 0, e.key, e.shift)) return true;
      if (dlg_get_num(e.obj, "numonly") == 1 && !numonly_char(e.key)) {
        ui().beep();
        return true;
      }
      return false;
    default: return common(e);
  }
}

// The text field of the edit-with-button form.
bool editbutton_field_event(const event &e) {
  switch (e.ev) {
    case DLG_EV_FOCUS_IN:
      // An expression's field takes the names the Variables window gives.
      if (dlg_ctrl_kind(e.obj) == DLG_EXP) vl_set_click_target(e.w);
      // Returning here instead of going through common means that dlg_note_focus is not called for
      // the field.
      return false;
    case DLG_EV_FOCUS_OUT:
      keep_selection(e.obj, e.w);
      (void)dlg_focus_leave(e.w, e.other);
      return false;
    default: return common(e);
  }
}

// The edit field of a combo box: its selection is kept at every event.
bool combo_field_event(const event &e) {
  keep_selection(e.obj, e.w);
  // Activation, Tab and focus steps act on the combo box in cwnd, not on the inner field that
  // received the event, so the rest of the dialog sees one control.
  const UiId combo = dlg_get_id(e.obj, "cwnd");
  switch (e.ev) {
    case DLG_EV_FOCUS_IN: return false;
    case DLG_EV_FOCUS_OUT: (void)dlg_focus_leave(combo, e.other); return false;
    case DLG_EV_MOUSE_DOWN: (void)dlg_click_activate(combo); return false;
    case DLG_EV_KEY_DOWN: return dlg_tab_next(combo, e.key, e.shift);
    // Of the steps in common only the character step can still be reached, and that one uses the
    // object, so the field's own id does not get through.
    default: return common(e);
  }
}

}  // namespace

// Builds the context an event routine runs in. The control and its main window are set before
// ctrlinfo_resolve so that it has both to work from; cwnd is used even when the event came from
// the second window.
ctrlinfo dlg_ctx_of(cls_key control) {
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.cck = control;
  ci.hc = dlg_get_id(control, "cwnd");
  ctrlinfo_resolve(&ci, 1);
  return ci;
}

// Empty text is also the answer when the backend cannot read texts, so callers cannot tell that
// case from an empty field.
std::string dlg_window_text(UiId window) {
  std::string t;
  if (ui().controls && ui().controls->text) (void)ui().controls->text(window, &t);
  return t;
}

// Chooses the action for a list selection: the entry of the onselchangelist array if there is a
// usable one, else the single onselchange text. False means that action was left untouched.
bool dlg_selchange_action(const ctrlinfo *ctx, int index, std::string *action) {
  if (const char *name = cls_member_string(ctx->cck, "onselchangelist")) {
    // With onselchangelist present, no selection ends the search at once; onselchange is not
    // tried.
    if (index < 0) return false;
    // The array is looked up by name in ctx->rck. An empty name, an unknown member, a non-array or
    // an empty array falls through to onselchange.
    cls_key list = *name ? cls_member_key(ctx->rck, name) : CLS_NULL;
    if (list) (void)cls_deref(&list, nullptr, nullptr, nullptr);
    if (list && cls_typeof(list) == CLS_ARRAY && cls_array_lastindex(list) >= 0) {
      // A position beyond the array uses its last entry: with three actions the last index is 2,
      // so list item 5 runs action 2.
      const int32_t last = cls_array_lastindex(list);
      *action = cls_array_text_at(list, index < last ? index : last);
      return true;
    }
  }
  const char *s = cls_member_string(ctx->cck, "onselchange");
  if (!s) return false;
  *action = s;
  return true;
}

// Compares without regard to case, by prefix or, with whole, over the full length. Returns the
// zero-based item or -1. An empty prefix matches the first item looked at.
int dlg_list_find(UiId window, const std::string &text, bool whole) {
  const UiControlOps *c = ui().controls;
  const int n = c && c->list_count ? c->list_count(window) : 0;
  for (int k = 1; k <= n; ++k) {
    // The search begins at item 1 and wraps to item 0 last: with three items the order is 1, 2, 0.
    // Among equal items, item 0 is therefore found only if no later one matches. With no items the
    // loop does not run, so there is no division by zero.
    const int i = k % n;
    std::string item;
    if (!c->list_item(window, i, &item) || item.size() < text.size()) continue;
    if (whole && item.size() != text.size()) continue;
    bool same = true;
    for (size_t j = 0; j < text.size() && same; ++j)
      same = std::tolower((unsigned char)item[j]) == std::tolower((unsigned char)text[j]);
    if (same) return i;
  }
  return -1;
}

// False covers three cases alike: no such member, an empty routine, and a routine that failed.
bool dlg_run_event(const ctrlinfo *ctx, const char *member) {
  const char *text = cls_member_string(ctx->cck, member);
  return text && *text && handle_message(ctx, text);
}

bool dlg_page_command(UiId w, int code) {
  // The expression builder's windows are asked first, before the window is looked up as a control
  // object.
  if (expdlg_notice(w, code)) return true;
  const cls_key obj = object_of(w);
  if (!obj || code == DLG_EN_UPDATE) return false;
  const int32_t kind = dlg_ctrl_kind(obj);
  const ctrlinfo ci = dlg_ctx_of(obj);
  const UiControlOps *c = ui().controls;
  if (code == DLG_EN_CHANGE &&
      (kind == DLG_EDIT || kind == DLG_VARLIST || kind == DLG_SPINNER || kind == DLG_BROWSE ||
       kind == DLG_EXP)) {
    // The flag covers one change notice, normally one caused by the program setting the text. It
    // is cleared as it is used, so the user's next edit runs the change routine again.
    if (dlg_ignore_change) {
      dlg_ignore_change = false;
      return true;
    }
    if (kind == DLG_EDIT) (void)edit_changed(&ci);
    if (kind == DLG_SPINNER) (void)spinner_changed(&ci);
    if (kind == DLG_VARLIST) (void)vl_changed(&ci);
    if (kind == DLG_BROWSE || kind == DLG_EXP) (void)editbutton_changed(&ci);
    return true;
  }
  switch (kind) {
    case DLG_CHECKBOX: {
      if (code != DLG_BN_CLICKED) return false;
      dlg_tooltip_apply(ci.hc, obj);
      // The window still shows the state from before the click, so 0 means check it and 1 means
      // uncheck it. Any other state counts as handled but changes nothing.
      const int state = c && c->check ? c->check(ci.hc) : 0;
      if (state == 0) (void)chk_check(&ci);
      else if (state == 1) (void)chk_uncheck(&ci);
      return true;
    }
    case DLG_RADIO:
      if (code != DLG_BN_CLICKED) return false;
      (void)rad_click(&ci);
      return true;
    case DLG_BUTTON:
      if (code != DLG_BN_CLICKED) return false;
      dlg_tooltip_apply(ci.hc, obj);
      (void)btn_push(&ci);
      return true;
    case DLG_BROWSE:
      if (code != DLG_BN_CLICKED) return false;
      browse_filedialog(&ci);
      return true;
    case DLG_EXP:
      if (code != DLG_BN_CLICKED) return false;
      // Whichever way the builder ended, the control's change event runs.
      if (exp_dialog(&ci)) (void)dlg_run_event(&ci, "onchange");
      return true;
    case DLG_COLOR:
      if (code != DLG_BN_CLICKED) return false;
      (void)color_click(&ci);
      return true;
    case DLG_LISTBOX:
      if (code == DLG_LBN_SELCHANGE) return listbox_selchange(&ci), true;
      if (code == DLG_LBN_DBLCLK) return listbox_dblclick(&ci), true;
      return false;
    case DLG_COMBOBOX:
      if (code == DLG_CBN_SELCHANGE) return combobox_choose(&ci), true;
      if (code == DLG_CBN_EDITCHANGE) return (void)combobox_setvalue(&ci, true), true;
      return false;
    default: return false;
  }
}

bool dlg_control_event(UiId w, int ev, int key, bool shift, UiId other) {
  const cls_key obj = object_of(w);
  // A window without a control object can still be part of the expression builder, which gets the
  // event instead.
  if (!obj) return expdlg_event(w, ev);
  const event e{w, obj, ev, key, shift, other};
  // True only for a distinct second window. If both members hold the same id, the window counts as
  // the main one.
  const bool second = w == dlg_get_id(obj, "cwnd2") && w != dlg_get_id(obj, "cwnd");
  switch (dlg_ctrl_kind(obj)) {
    case DLG_EDIT: return edit_event(e);
    case DLG_BROWSE:
    case DLG_EXP: return second ? editbutton_field_event(e) : common(e);
    case DLG_COMBOBOX: return second ? combo_field_event(e) : common(e);
    case DLG_GROUPBOX:
      // Unlike in common, a click on a group box is claimed after activation, so no normal
      // handling follows.
      if (ev == DLG_EV_MOUSE_DOWN) return dlg_click_activate(w), true;
      return common(e);
    case DLG_RADIO:
      // rad_key has the first chance at the key; what it declines, such as a Tab, goes on to
      // common.
      if (ev == DLG_EV_KEY_DOWN && rad_key(w, key)) return true;
      // A blank acts as a click and is claimed before dlg_key_default can see it.
      if (ev == DLG_EV_CHAR && key == ' ') {
        const ctrlinfo ci = dlg_ctx_of(obj);
        (void)rad_click(&ci);
        return true;
      }
      return common(e);
    case DLG_VARLIST: return vl_event(w, ev, key, shift, other);
    case DLG_SPINNER:
      if (ev == DLG_EV_MOUSE_DOWN) {
        (void)dlg_click_activate(w);
        if (ui().control_set_enabled) ui().control_set_enabled(w, true);
        if (ui().window_focus) ui().window_focus(w);
        return false;
      }
      // Keys other than Tab are left to the spinner itself.
      if (ev == DLG_EV_KEY_DOWN && key != DLG_KEY_TAB) return false;
      return common(e);
    case DLG_CHECKBOX:
      // The frame of the group-box form only passes the focus on.
      if (second && ev != DLG_EV_FOCUS_OUT && ev != DLG_EV_MOUSE_DOWN) return false;
      return common(e, !second);
    default: return common(e);
  }
}

// ---- the common methods ---------------------------------------------------------------

namespace {

// The member step runs first, and if it fails its code is returned with the windows untouched.
// enable_op selects enabling or visibility, on is the new state, and both extends the change to
// cwnd2.
int state_method(int (*member_step)(), bool enable_op, bool on, bool both) {
  if (int rc = member_step()) return rc;
  const cls_key obj = cls_ctx.context;
  for (const char *m : {"cwnd", "cwnd2"}) {
    // The fifth character tells the names apart: it is the terminating zero in cwnd and the 2 in
    // cwnd2.
    if (m[4] && !both) break;
    const UiId w = dlg_get_id(obj, m);
    if (!w) {
      if (!m[4]) break;  // without the main window nothing is shown
      continue;
    }
    if (enable_op && ui().control_set_enabled) ui().control_set_enabled(w, on);
    if (!enable_op && ui().control_set_visible) ui().control_set_visible(w, on);
  }
  return 0;
}

}  // namespace

int ctl_enable() { return state_method(enable_curcontrol, true, true, false); }
int ctl_disable() { return state_method(disable_curcontrol, true, false, false); }
int ctl_show() { return state_method(show_curcontrol, false, true, false); }
int ctl_hide() { return state_method(hide_curcontrol, false, false, false); }
// The variants ending in 2 are for controls made of two windows; the plain ones leave cwnd2 alone.
int ctl_enable2() { return state_method(enable_curcontrol, true, true, true); }
int ctl_disable2() { return state_method(disable_curcontrol, true, false, true); }
int ctl_show2() { return state_method(show_curcontrol, false, true, true); }
int ctl_hide2() { return state_method(hide_curcontrol, false, false, true); }

// Stores the next word as the label and, if window is set, shows it. Without a label member it
// returns 111 before reading the word. routine only names the caller in the debug message.
int ctl_setlabel_member(const char *routine, bool window) {
  const cls_key obj = cls_ctx.context;
  if (!dlg_cur_key("label")) {
    dlg_debug_msg((std::string(routine) + " label not found").c_str());
    return 111;
  }
  const std::string text = dlg_word();
  if (int rc = dlg_set_str(obj, "label", text.c_str())) return rc;
  // The flag is cleared after the text is shown; left set, it would make dlg_page_command swallow
  // the next real edit of some other control.
  if (const UiId w = window ? dlg_get_id(obj, "cwnd") : 0) dlg_show_text(w, text.c_str());
  // A label is no text field: no change notice is owed.
  if (window) dlg_ignore_change = false;
  return 0;
}
