// The variable-list field (VARLIST and VARNAME): a text field in a frame
// that, while it has the focus, is where a name clicked in the Variables
// window goes: inserted at the caret, or for a VARNAME field replacing the
// whole text.  The field holds 512 characters; a name that would pass them
// is refused with a beep.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/core/text.h"
#include "w/bridge.h"
#include "w/uicontrols.h"
#include "w/vardrop.h"
#include "w/varclick.h"

namespace {

int nothing() { return 0; }

const UiControlOps *ops() { return ui().controls; }

// Follows the key kept with a window to the object itself; the result is 0 when there is no window
// or it has no key.
cls_key object_of(UiId w) {
  cls_key k = w && ui().window_data ? ui().window_data(w) : 0;
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}

// A name into the field at its selection; refused whole when the field
// would pass its capacity.
void vl_insert_name(const char *text, UiId window) {
  if (!window || !ops()) return;
  // The expression builder's field shares this routine but has a capacity of its own, so the kind
  // of the window's object decides the limit.
  const size_t capacity =
      dlg_ctrl_kind(object_of(window)) == DLG_EXP ? DLG_EXP_CAPACITY : DLG_EDIT_CAPACITY;
  // The field reports its new text, which value takes.
  if (dlg_field_replace_selection(window, text ? text : "", capacity) < 0) return;
  // Reached only when the name went in; a refused name leaves the focus where it is.
  if (ui().window_focus) ui().window_focus(window);
}

void vl_replace_name(const char *text, UiId window) {
  if (!window || !ops()) return;
  std::string name = text ? text : "";
  // Blanks around the name are dropped, those inside it stay: two blanks, age and a blank give a =
  // 2 and b = 4, hence age. A name of blanks alone becomes empty, and so empties the field.
  const size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
  name = a == std::string::npos ? "" : name.substr(a, b - a + 1);
  // Tested on the name alone, since the old text goes entirely; on refusal that text stays.
  if (name.size() > DLG_EDIT_CAPACITY) {
    ui().beep();
    return;
  }
  ops()->set_text(window, name.c_str());
}

int vl_setlabel() { return ctl_setlabel_member("vl_setlabel", false); }

template <dlg_value_op OP>
int vl_value() {
  // Indexed by OP, so the texts must stand in the order of the dlg_value_op values: set, append,
  // prepend, insert, smartinsert.
  static constexpr const char *names[] = {"vl_setvalue value not found", "vl_append value not found",
                                          "vl_prepend value not found", "vl_insert value not found",
                                          "vl_smartinsert value not found"};
  const int rc = dlg_value_method(OP, DLG_EDIT_CAPACITY, "cwnd");
  if (rc == 111) dlg_debug_msg(names[OP]);
  return rc;
}

int vl_setposition() {
  dlg_position pos;
  if (int rc = dlg_update_position("vl_setposition", &pos)) return rc;
  const cls_key obj = cls_ctx.context;
  const UiId field = dlg_get_id(obj, "cwnd"), frame = dlg_get_id(obj, "cwnd2");
  if (!field || !frame) return 0;
  const int32_t drop = (int32_t)std::trunc(17 * dlg_dpi_scale_x());
  // The field sits inside the frame, 3 in from its corner, with room left at the right. At a scale
  // of 1 a position 210 wide gives a field 210 - 17 - 7 = 186 wide. The heights are fixed,
  // whatever the position says.
  dlg_move_scaled(field, {pos.x + 3, pos.y + 3, pos.cx - drop - 7, 14});
  dlg_move_scaled(frame, {pos.x, pos.y, pos.cx, 20});
  return 0;
}

}  // namespace

// Returns the index at which the text was put, or -1 when there is no field to write to or the
// result would be too long; in both cases the field is unchanged.
int dlg_field_replace_selection(UiId field, const std::string &text, size_t capacity) {
  const UiControlOps *c = ops();
  if (!field || !c || !c->set_text) return -1;
  std::string t = dlg_window_text(field);
  // Start and end begin at the end of the text, so a platform that cannot report the selection
  // gets the text appended.
  int s = (int)t.size(), e = s;
  if (c->edit_selection) c->edit_selection(field, &s, &e);
  if (s > e) std::swap(s, e);
  // s is limited first because it is the lower limit for e. Afterwards 0 <= s <= e <= size holds,
  // so replace cannot throw and the subtraction below cannot wrap.
  s = std::clamp(s, 0, (int)t.size());
  e = std::clamp(e, s, (int)t.size());
  // The selected characters make room for the new ones. With a capacity of 512, a text of 510 with
  // 5 selected takes 7 more characters (512) but not 8 (513).
  if (t.size() - (size_t)(e - s) + text.size() > capacity) {
    ui().beep();
    return -1;
  }
  t.replace((size_t)s, (size_t)(e - s), text);
  c->set_text(field, t.c_str());
  // The caret is placed behind the inserted text, so names inserted one after another follow in
  // order. It is set after set_text, which replaces the whole text.
  const int after = s + (int)text.size();
  if (c->edit_set_selection) c->edit_set_selection(field, after, after);
  return s;
}

void vl_set_click_target(UiId window) {
  dlg_note_focus(window);
  VarClickTarget t;
  gui_clear_varclick_target(&t);
  const cls_key obj = object_of(window);
  // The object's label names the target; without one, only the expression builder gets a title,
  // and for other fields it stays as gui_clear_varclick_target left it.
  if (const char *label = cls_member_string(obj, "label")) txt_lcopy(t.title, label, sizeof t.title);
  else if (dlg_ctrl_kind(obj) == DLG_EXP) txt_lcopy(t.title, "Expression builder", sizeof t.title);
  // The choice between replacing and inserting is made when the field gets the focus, and stays
  // with the target. vl_take_name makes the same choice for itself, so the two tests must agree.
  t.insert = dlg_get_num(obj, "varname") == 1 ? vl_replace_name : vl_insert_name;
  t.window = window;
  gui_set_varclick_target(&t);
}

void vl_take_name(UiId window, const char *text) {
  if (dlg_get_num(object_of(window), "varname") == 1) vl_replace_name(text, window);
  else vl_insert_name(text, window);
}

bool vl_create(UiId page, cls_key obj, int id) {
  int32_t pos[4];
  if (!ctl_read_pos(obj, 210, 20, pos)) return false;
  // The height is always 20. It is written back to pos, so that later readers of the member find
  // the height in use and not the one asked for.
  pos[3] = 20;
  if (cls_key k = cls_member_key(obj, "pos")) (void)cls_set_blob(k, pos, sizeof pos);
  const char *value = cls_member_string(obj, "value");
  const UiRect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
  const int32_t drop = (int32_t)std::trunc(17 * dlg_dpi_scale_x());
  // With a position of 210 by 20 and a scale of 1, the field is 186 wide and 14 high, set 3 in
  // from the frame made below.
  const UiId field = ctl_make_window(page, UI_DLG_EDIT, {r.x + 3, r.y + 3, r.cx - drop - 7, r.cy - 6},
                                     value ? value : "", id, obj);
  if (!field) return false;
  dlg_tooltip_create(field, obj, cls_member_string(obj, "tooltip"));
  const UiId frame = ctl_make_window(page, UI_DLG_FRAME, r, "", id, obj);
  if (!frame) {
    // The field is not yet stored in the object at this point, so it has to be destroyed here.
    ctl_destroy_window(field);
    return false;
  }
  if (!ctl_keep_window(obj, field, "cwnd", "wndproc")) {
    ctl_destroy_window(frame);
    return false;
  }
  if (dlg_set_id(obj, "cwnd2", frame)) {
    ctl_destroy_window(frame);
    return false;
  }
  // Typing gets the same limit that the inserting routines check for themselves.
  if (ops() && ops()->edit_limit) ops()->edit_limit(field, (int)DLG_EDIT_CAPACITY);
  ctl_apply_state(obj, field, frame);
  return true;
}

bool vl_changed(const ctrlinfo *ctx) {
  // value takes the field's text before onchange runs, so the action sees what was typed. An
  // object without value ignores the change, and its action does not run.
  if (!cls_member_key(ctx->cck, "value")) return false;
  (void)dlg_set_str(ctx->cck, "value", dlg_window_text(ctx->hc).c_str());
  return dlg_run_event(ctx, "onchange");
}

bool vl_event(UiId w, int ev, int key, bool shift, UiId other) {
  const cls_key obj = object_of(w);
  if (w != dlg_get_id(obj, "cwnd")) return false;  // the frame passes everything on
  const ctrlinfo ci = dlg_ctx_of(obj);
  switch (ev) {
    case DLG_EV_FOCUS_IN: vl_set_click_target(w); return false;
    case DLG_EV_FOCUS_OUT: {
      // The selection is noted as the field loses the focus, in those of the two members that the
      // object has. Both ends are 0 if the platform cannot report it.
      int s = 0, e = 0;
      if (ops() && ops()->edit_selection) ops()->edit_selection(w, &s, &e);
      if (cls_member_key(obj, "iStart")) (void)dlg_set_num(obj, "iStart", s);
      if (cls_member_key(obj, "iEnd")) (void)dlg_set_num(obj, "iEnd", e);
      (void)dlg_focus_leave(w, other);
      return false;
    }
    case DLG_EV_MOUSE_DOWN:
      (void)dlg_click_activate(w);
      // The field is enabled and given the focus before onclick runs, so the action finds it
      // active. The false result lets the click itself go on.
      if (ui().control_set_enabled) ui().control_set_enabled(w, true);
      if (ui().window_focus) ui().window_focus(w);
      (void)dlg_run_event(&ci, "onclick");
      return false;
    case DLG_EV_KEY_DOWN:
      if (key == DLG_KEY_TAB) return dlg_tab_next(w, key, shift);
      // Return is taken over only if the object has onreturnkey; otherwise the key goes on.
      if (key == DLG_KEY_RETURN && cls_member_key(obj, "onreturnkey")) return dlg_run_event(&ci, "onreturnkey");
      // The list of names opens only when it may (no variables: a beep).
      if (key == DLG_KEY_DOWN || key == DLG_KEY_F4) {
        // Without a list to open, vardrop_may_open is still called for its beep, its result is
        // dropped and the key goes on.
        if (!ops() || !ops()->vardrop_open) return (void)vardrop_may_open(), false;
        return ops()->vardrop_open(w, dlg_get_num(obj, "varname") == 1);
      }
      return false;
    case DLG_EV_CHAR: return dlg_key_default(obj, 0, key, shift);
    default: return false;
  }
}

cls_handler varlist_resolve(const char *p) {
  static const dlg_method_row table[] = {{"new", nothing},
                                         {"destructor", nothing},
                                         {"enable", ctl_enable2},
                                         {"disable", ctl_disable2},
                                         {"show", ctl_show2},
                                         {"hide", ctl_hide2},
                                         {"setlabel", vl_setlabel},
                                         {"setvalue", vl_value<DLG_VALUE_SET>},
                                         {"append", vl_value<DLG_VALUE_APPEND>},
                                         {"prepend", vl_value<DLG_VALUE_PREPEND>},
                                         {"insert", vl_value<DLG_VALUE_INSERT>},
                                         {"smartinsert", vl_value<DLG_VALUE_SMARTINSERT>},
                                         {"setposition", vl_setposition}};
  return dlg_method_lookup(table, p);
}
