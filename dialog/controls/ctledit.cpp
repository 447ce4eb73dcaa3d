// The one-line text field (EDIT) and the edit-with-button form that the
// browse and expression controls share: a text field with a push button at
// its right end.  Every field takes at most its control's capacity, so the
// value always holds the whole text the field shows.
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
#include "engine/core/cells.h"
#include "w/uicontrols.h"

namespace {

int nothing() { return 0; }

// max when given and not negative (a negative one counts as absent).
bool max_of(cls_key obj, size_t *n) {
  const double m = dlg_get_num(obj, "max");
  // Written as !(m >= 0) so that a NaN is refused too. On false *n is untouched and callers keep
  // their default. A fraction is dropped, 12.7 giving 12, and the cap of 1e9 keeps the later cast
  // to int in limit within range.
  if (is_missing(m) || !(m >= 0)) return false;
  *n = m >= 1e9 ? (size_t)1e9 : (size_t)m;
  return true;
}

// Does nothing when the platform layer has no edit_limit.
void limit(UiId field, size_t capacity) {
  if (ui().controls && ui().controls->edit_limit) ui().controls->edit_limit(field, (int)capacity);
}

// A value method, its failure text naming the handler.
int value_method(dlg_value_op op, size_t capacity, const char *window, const char *routine) {
  const int rc = dlg_value_method(op, capacity, window);
  // Takes 111 as the code for a missing value member; other codes pass through without a message.
  if (rc == 111) dlg_debug_msg((std::string(routine) + " value not found").c_str());
  return rc;
}

// ---- EDIT ---------------------------------------------------------------------

int edit_setlabel() { return ctl_setlabel_member("edit_setlabel", false); }

// What the field holds: its `max` once the window exists, else 512.
size_t edit_capacity(cls_key obj) {
  size_t capacity = DLG_EDIT_CAPACITY;
  // A max of 0 is valid and gives a capacity of 0. A value set before the window exists may thus
  // be longer than max; edit_create cuts it.
  if (size_t m; dlg_get_id(obj, "cwnd") && max_of(obj, &m)) capacity = m;
  return capacity;
}

int edit_setvalue() {
  const cls_key obj = cls_ctx.context;
  const int rc = value_method(DLG_VALUE_SET, edit_capacity(obj), "cwnd", "edit_setvalue");
  // Once the window exists, a successful set is treated like typing: edit_changed reads the value
  // back from the field and runs onchange. The append and insert methods below make no such call.
  if (rc == 0 && dlg_get_id(obj, "cwnd")) {
    const ctrlinfo ci = dlg_ctx_of(obj);
    (void)edit_changed(&ci);
  }
  return rc;
}

int edit_append() {
  return value_method(DLG_VALUE_APPEND, edit_capacity(cls_ctx.context), "cwnd", "edit_append");
}
int edit_prepend() {
  return value_method(DLG_VALUE_PREPEND, edit_capacity(cls_ctx.context), "cwnd", "edit_prepend");
}
int edit_insert() {
  return value_method(DLG_VALUE_INSERT, edit_capacity(cls_ctx.context), "cwnd", "edit_insert");
}
int edit_smartinsert() {
  return value_method(DLG_VALUE_SMARTINSERT, edit_capacity(cls_ctx.context), "cwnd", "edit_smartinsert");
}

// ---- the edit-with-button form -------------------------------------------------------

int editbutton_setlabel() {
  // Read before the checks, so the word is consumed even when the call fails.
  const std::string text = dlg_word();
  const cls_key obj = cls_ctx.context;
  // In this form cwnd is the button and cwnd2 the text field, whereas a plain EDIT keeps its field
  // under cwnd.
  const UiId button = dlg_get_id(obj, "cwnd");
  if (!button) {
    dlg_debug_msg("editbutton_setlabel cwnd not found");
    return 111;
  }
  if (!cls_member_key(obj, "label")) {
    dlg_debug_msg("editbutton_setlabel label not found");
    return 111;
  }
  // The member is stored first; if that fails, the button keeps its old label.
  if (int rc = dlg_set_str(obj, "label", text.c_str())) return rc;
  if (ui().controls && ui().controls->set_text) ui().controls->set_text(button, text.c_str());
  return 0;
}

int editbutton_setposition() {
  const cls_key obj = cls_ctx.context;
  dlg_position pos;
  if (int rc = dlg_update_position("editbutton_setposition", &pos)) return rc;
  const UiId button = dlg_get_id(obj, "cwnd"), field = dlg_get_id(obj, "cwnd2");
  if (button && field) {
    const double b = dlg_get_num(obj, "buttonwidth");
    const int32_t bw = is_missing(b) ? 0 : (int32_t)std::trunc(b);
    // The button takes the right end and one unit stays free between the two. With x 10, cx 200
    // and a button width of 20, the field is 179 wide and ends at 189, and the button starts at
    // 190. These are unscaled units; dlg_move_scaled does the scaling.
    dlg_move_scaled(field, {pos.x, pos.y, pos.cx - bw - 1, pos.cy});
    dlg_move_scaled(button, {pos.x + pos.cx - bw, pos.y, bw, pos.cy});
  }
  return 0;
}

template <dlg_value_op OP, size_t CAPACITY>
int editbutton_value() {
  // Indexed by the operation, so the order must match dlg_value_op: set, append, prepend, insert,
  // smartinsert.
  static constexpr const char *names[] = {"editbutton_setvalue", "editbutton_append",
                                          "editbutton_prepend", "editbutton_insert",
                                          "editbutton_smartinsert"};
  return value_method(OP, CAPACITY, "cwnd2", names[OP]);
}

}  // namespace

// ---- EDIT ---------------------------------------------------------------------------

bool edit_create(UiId page, cls_key obj, int id) {
  int32_t pos[4];
  // Read here just as a check, so that an unusable position ends the call before the value is cut
  // or a window made.
  if (!ctl_read_pos(obj, 0, 20, pos)) return false;
  const char *v = cls_member_string(obj, "value");
  std::string value = v ? v : "";
  size_t capacity = DLG_EDIT_CAPACITY, m;
  if (max_of(obj, &m)) {
    capacity = m;
    // Cuts the member along with the text, so that both agree from the start: a max of 3 turns
    // "abcde" into "abc" in the field and in the value. Without max nothing is cut here.
    if (value.size() > m) {
      value.resize(m);
      (void)dlg_set_str(obj, "value", value.c_str());
    }
  }
  const UiId w = ctl_create_common(page, obj, id, {UI_DLG_EDIT, 0, 20, false}, value.c_str());
  if (!w) return false;
  const UiControlOps *c = ui().controls;
  if (c && c->edit_password && dlg_get_num(obj, "password") == 1) c->edit_password(w, true);
  limit(w, capacity);
  return true;
}

// Stores the field's text before onchange runs, so the action reads the new value. Without a value
// member the action still runs, and its result is what the caller gets.
bool edit_changed(const ctrlinfo *ctx) {
  if (cls_member_key(ctx->cck, "value"))
    (void)dlg_set_str(ctx->cck, "value", dlg_window_text(ctx->hc).c_str());
  return dlg_run_event(ctx, "onchange");
}

cls_handler edit_resolve(const char *p) {
  static const dlg_method_row table[] = {{"new", nothing},          {"destructor", nothing},      {"enable", ctl_enable},
               {"disable", ctl_disable},  {"show", ctl_show},           {"hide", ctl_hide},
               {"setlabel", edit_setlabel}, {"setvalue", edit_setvalue}, {"append", edit_append},
               {"prepend", edit_prepend}, {"insert", edit_insert},     {"smartinsert", edit_smartinsert},
               {"setposition", ctl_setposition}, {"setfocus", ctl_setfocus}};
  return dlg_method_lookup(table, p);
}

// ---- the edit-with-button form ---------------------------------------------------------

bool editbutton_create(UiId page, cls_key obj, int id, int32_t default_bw, int32_t default_cy,
                       size_t capacity) {
  const char *label = cls_member_string(obj, "label");
  const char *value = cls_member_string(obj, "value");
  const char *tooltip = cls_member_string(obj, "tooltip");
  double b = dlg_get_num(obj, "buttonwidth");
  // The class's default applies when buttonwidth is missing; a given 0 is kept.
  if (is_missing(b)) b = default_bw;
  int32_t pos[4];
  if (!ctl_read_pos(obj, 0, default_cy, pos)) return false;
  const UiRect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
  // The rectangle is scaled already, so the button width must be scaled too before it is
  // subtracted: 20 at a scale of 1.5 is 30, and a scaled width of 300 leaves 269 for the field.
  const int32_t bw = (int32_t)std::trunc(b * dlg_dpi_scale_x());
  const UiId field = ctl_make_window(page, UI_DLG_EDIT, {r.x, r.y, r.cx - bw - 1, r.cy},
                                     value ? value : "", id, obj);
  if (!field) return false;
  dlg_tooltip_create(field, obj, tooltip);
  const UiId button =
      ctl_make_window(page, UI_DLG_BUTTON, {r.x + r.cx - bw, r.y, bw, r.cy}, label ? label : "", id, obj);
  if (!button) {
    // The field was made first, so it must be taken down when its button cannot be made.
    ctl_destroy_window(field);
    return false;
  }
  dlg_tooltip_create(button, obj, tooltip);
  if (!ctl_keep_window(obj, button, "cwnd", "wndproc")) {
    ctl_destroy_window(field);
    return false;
  }
  if (!ctl_keep_window(obj, field, "cwnd2", "wndproc2")) return false;
  // The limit is for the field alone; the starting value was passed to it uncut.
  limit(field, capacity);
  ctl_apply_state(obj, button, field);
  return true;
}

bool editbutton_changed(const ctrlinfo *ctx) {
  // The text is read from cwnd2 and not from ctx->hc, because this form's cwnd is the button.
  const UiId field = dlg_get_id(ctx->cck, "cwnd2");
  if (cls_member_key(ctx->cck, "value"))
    (void)dlg_set_str(ctx->cck, "value", dlg_window_text(field).c_str());
  return dlg_run_event(ctx, "onchange");
}

// The methods of the edit-with-button form for a class whose value holds
// capacity characters.
template <size_t CAPACITY>
cls_handler editbutton_resolve(const char *p) {
  // Each capacity gets its own table and handlers. A handler takes no arguments, so the capacity
  // has to be compiled into it.
  static const dlg_method_row table[] = {{"new", nothing},
               {"destructor", nothing},
               {"enable", ctl_enable2},
               {"disable", ctl_disable2},
               {"show", ctl_show2},
               {"hide", ctl_hide2},
               {"setlabel", editbutton_setlabel},
               {"setposition", editbutton_setposition},
               {"setvalue", editbutton_value<DLG_VALUE_SET, CAPACITY>},
               {"append", editbutton_value<DLG_VALUE_APPEND, CAPACITY>},
               {"prepend", editbutton_value<DLG_VALUE_PREPEND, CAPACITY>},
               {"insert", editbutton_value<DLG_VALUE_INSERT, CAPACITY>},
               {"smartinsert", editbutton_value<DLG_VALUE_SMARTINSERT, CAPACITY>}};
  return dlg_method_lookup(table, p);
}

// The browse and expression controls share all of this form's methods and differ here in capacity
// alone.
cls_handler browse_resolve(const char *p) { return editbutton_resolve<DLG_BROWSE_CAPACITY>(p); }
cls_handler exp_resolve(const char *p) { return editbutton_resolve<DLG_EXP_CAPACITY>(p); }
