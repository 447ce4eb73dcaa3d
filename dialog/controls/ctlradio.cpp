// Radio groups, spinners, texts and text boxes.  A radio never checks
// itself: clicks, the blank and seton check one radio of its group and
// uncheck the others, each running its action.  A spinner's field holds a
// whole number within min..max; its bounds go to the arrows saturated to
// the 32-bit range, while value, min and max stay doubles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgopen.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/setcmd.h"
#include "w/uicontrols.h"

namespace {

int nothing() { return 0; }

const UiControlOps *ops() { return ui().controls; }

// ---- radio groups ---------------------------------------------------------------------

// The group being built: its first radio, the identifier to check when it
// closes, the first radio's window.
struct open_group {
  // A key here means that a group is open: rad_create refuses a second first radio while it is
  // set, and any other radio while it is not.
  cls_key first = CLS_NULL;
  // Starts as the first radio's identifier, so a group in which no later radio has value 1 gets
  // its first radio checked. If several later ones have value 1, the last one created wins.
  int check = 0;
  UiId window = 0;
} group;

// What the original kept as window properties: each radio window's group
// (its first radio's window), and for a first radio the radio checked last.
std::map<UiId, UiId> first_of, last_checked;

// Measures the text in the window's own terms; a null label counts as empty. Callers add 20 to the
// result to get a radio's width.
int text_width(UiId w, const char *text) {
  int cx = 0, cy = 0;
  (void)dlg_text_extent(w, text ? text : "", &cx, &cy);
  return cx;
}

// BM_SETCHECK of a radio: the mark, value and the action.
void rad_setcheck(const ctrlinfo *ctx, int state) {
  dlg_check_button(ctx, state);
  if (state == 1) {
    // Two steps lead to the radio checked before: this window gives the first radio's window,
    // which is the group's key in last_checked. A window not entered by rad_create is skipped.
    if (auto f = first_of.find(ctx->hc); f != first_of.end()) {
      // The index operator enters 0 for a group that has had no checked radio yet, hence the test
      // of last below.
      const UiId last = last_checked[f->second];
      cls_key k = last && ui().window_data ? ui().window_data(last) : 0;
      // Clears the value of the radio checked before, but not when it is this same radio, whose
      // value is written below.
      if (k && last != ctx->hc) (void)dlg_set_num(k, "value", 0);
      last_checked[f->second] = ctx->hc;
    }
  }
  if (cls_member_key(ctx->cck, "value")) (void)dlg_set_num(ctx->cck, "value", state);
  // The mark and value are already set when the action runs, so it sees the new state. Unchecking
  // runs onclickoff on a radio even if it was not checked before.
  const char *action = cls_member_string(ctx->cck, state ? "onclickon" : "onclickoff");
  if (action) (void)handle_message_guarded(ctx, action, state ? "rad_msg_clickon" : "rad_msg_clickoff");
}

// CheckRadioButton: every radio of the page from first to last is checked
// (the one of identifier check) or unchecked.
void check_radio_button(const ctrlinfo *ctx, int first, int last, int check) {
  for (const auto &[name, k] : dlg_instance_members(ctx->dck)) {
    // A copy, because cls_deref writes the resolved key back into its argument.
    cls_key c = k;
    (void)cls_deref(&c, nullptr, nullptr, nullptr);
    if (dlg_ctrl_kind(c) != DLG_RADIO) continue;
    const UiId w = dlg_get_id(c, "cwnd");
    const int id = w && ui().window_ctrl_id ? ui().window_ctrl_id(w) : 0;
    // A group is simply a range of identifiers. With first 10, last 12 and check 11, radio 11 gets
    // state 1, radios 10 and 12 get state 0, and a radio numbered 20 belongs to another group.
    // Calls run in member order, so an uncheck can follow the check.
    if (id < first || id > last) continue;
    const ctrlinfo ci = dlg_ctx_of(c);
    rad_setcheck(&ci, id == check ? 1 : 0);
  }
}

// The group's bounds for a radio: 0, or 111 with rad_seton's texts.
int group_bounds(cls_key obj, int *first, int *last) {
  if (!cls_member_key(obj, "value")) {
    dlg_debug_msg("rad_seton value not found");
    return 111;
  }
  // The bounds are stored on the group's first radio alone; every radio reaches them through
  // firstkey, and the first one's firstkey names itself.
  cls_key fk = dlg_get_id(obj, "firstkey");
  if (!fk) {
    dlg_debug_msg("rad_seton firstkey not found");
    return 111;
  }
  (void)cls_deref(&fk, nullptr, nullptr, nullptr);
  const double f = dlg_get_num(fk, "first"), l = dlg_get_num(fk, "last");
  if (is_missing(f)) {
    dlg_debug_msg("rad_seton first not found");
    return 111;
  }
  // last is written when the closing radio is created, so a group that was never closed stops
  // here. The output arguments are set only on success.
  if (is_missing(l)) {
    dlg_debug_msg("rad_seton last not found");
    return 111;
  }
  *first = (int)f, *last = (int)l;
  return 0;
}

int rad_seton() {
  const cls_key obj = cls_ctx.context;
  if (!cls_member_key(obj, "value")) {
    dlg_debug_msg("rad_seton value not found");
    return 111;
  }
  (void)dlg_set_num(obj, "value", 1);
  int first, last;
  // value already holds 1 at this point, whether or not the bounds are found.
  if (int rc = group_bounds(obj, &first, &last)) return rc;
  const UiId w = dlg_get_id(obj, "cwnd");
  // With no window the other radios are left as they are. If the dialog is built later, rad_create
  // reads this value when it chooses which radio of the group to check.
  if (!w) return 0;
  const ctrlinfo ci = dlg_ctx_of(obj);
  check_radio_button(&ci, first, last, ci.ctrlid);
  return 0;
}

int rad_setlabel() {
  const cls_key obj = cls_ctx.context;
  if (!cls_member_key(obj, "label")) {
    dlg_debug_msg("rad_setlabel label not found");
    return 111;
  }
  const std::string text = dlg_word();
  // The member is changed before the window is looked up, so the label is kept for a radio that is
  // not shown.
  if (int rc = dlg_set_str(obj, "label", text.c_str())) return rc;
  const UiId w = dlg_get_id(obj, "cwnd");
  if (!w) return 0;
  UiRect r{0, 0, 0, 0};
  if (ui().dialog && ui().dialog->window_rect) (void)ui().dialog->window_rect(w, &r);
  // The window keeps its corner and height and takes the width of the new text: a text 47 wide
  // gives 67. Without this a longer label would be cut at the old width.
  dlg_move_window(w, {r.x, r.y, text_width(w, text.c_str()) + 20, r.cy});
  if (ops() && ops()->set_text) ops()->set_text(w, text.c_str());
  return 0;
}

int rad_setposition() {
  dlg_position pos;
  if (int rc = dlg_update_position("ctl_setposition", &pos)) return rc;
  const UiId w = dlg_get_id(cls_ctx.context, "cwnd");
  if (!w) return 0;
  const char *label = dlg_cur_get_str("label");
  const int32_t fit = text_width(w, label) + 20;
  dlg_move_scaled(w, {pos.x, pos.y, pos.cx < fit ? pos.cx : fit, pos.cy});
  return 0;
}

// ---- spinner ---------------------------------------------------------------------------

// A bound for the arrows: the 32-bit range, a missing bound its end.
int32_t saturate(double x, bool high) {
  // The missing test comes first, since a missing bound means no limit on that side: the low end
  // for min, the high end for max.
  if (is_missing(x) || std::isnan(x)) return high ? INT32_MAX : INT32_MIN;
  // Both limits are tested before the cast, because converting a double outside the range to
  // int32_t is undefined. So 3000000000 gives 2147483647, and -2.7 is cut towards zero to -2.
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return (int32_t)std::trunc(x);
}

// Writes a number without decimals or an exponent, so that the text passes the digits-and-minus
// test of spinner_changed. It rounds rather than cuts: 2.6 gives 3.
std::string whole(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", x);
  return buf;
}

// Joins the arrows to the field and hands them the current bounds in one call, so it also serves
// to pass on a changed range. Both windows must already be stored in the object.
void attach_arrows(cls_key obj) {
  const UiId field = dlg_get_id(obj, "cwnd"), arrows = dlg_get_id(obj, "cwnd2");
  if (field && arrows && ops() && ops()->updown_attach)
    ops()->updown_attach(arrows, field, saturate(dlg_get_num(obj, "min"), false),
                         saturate(dlg_get_num(obj, "max"), true));
}

// The field shows text; its change notice is ignored, then the change
// routine runs itself.
void show_number(cls_key obj, const std::string &text) {
  const UiId field = dlg_get_id(obj, "cwnd");
  if (!field) return;
  // The text must be in the field before spinner_changed runs, since that routine reads the number
  // back from the window. Without a field neither step happens, and so no action runs.
  dlg_show_text(field, text.c_str());
  const ctrlinfo ci = dlg_ctx_of(obj);
  (void)spinner_changed(&ci);
}

// setvalue's and setdefault's argument as a number: 0, 109 or 198.
int spinner_number(const char *routine, bool quoted_refused, double *x) {
  const cls_key obj = cls_ctx.context;
  // Both bounds must exist as members, because the number is checked against them at the end; a
  // missing one returns 111.
  for (const char *m : {"min", "max"})
    if (!cls_member_key(obj, m)) {
      dlg_debug_msg((std::string(routine) + " " + m + " not found").c_str());
      return 111;
    }
  const char *t = tok_next(tok_chars_std);
  std::string text;
  if (t[0] == '"') {
    if (quoted_refused) {
      // The output class is switched for this one message and put back, so that later output is
      // not marked as an error.
      const unsigned char cls = out_class;
      out_class = OUT_ERROR;
      (void)out_text("Quoted string not allowed\n");
      out_class = cls;
      return 109;
    }
    text = t + 1;
  } else {
    (void)tok_unget();
    // An unquoted argument is evaluated: a numeric result is written back as text, any other
    // result is used as the text it left in the buffer. Both then go through the same parse as a
    // quoted one.
    std::string buf(DLG_VALUE_SIZE, '\0');
    const double v = dlg_value_token(buf.data(), buf.size());
    text = buf.c_str();
    if (!is_missing(v)) {
      char num[64];
      std::snprintf(num, sizeof num, "%g", v);
      text = num;
    }
  }
  // A text that is no number gives 109, a number outside the bounds 198. The bounds themselves are
  // allowed: with 0 to 10, 10 passes and 11 gives 198.
  if (parse_real(text.c_str(), x, false)) return 109;
  if (*x < dlg_get_num(obj, "min") || *x > dlg_get_num(obj, "max")) return 198;
  return 0;
}

int spinner_setvalue() {
  double x;
  if (int rc = spinner_number("spinner_setvalue", false, &x)) return rc;
  const cls_key obj = cls_ctx.context;
  if (!cls_member_key(obj, "value")) {
    dlg_debug_msg("spinner_setvalue value not found");
    return 111;
  }
  (void)dlg_set_num(obj, "value", x);
  char num[64];
  std::snprintf(num, sizeof num, "%.0f", x);
  // The field shows the rounded number, and with an onchange action spinner_changed reads it back
  // into value: 2.6 is shown as 3, and value becomes 3 if max allows it.
  show_number(obj, num);
  return 0;
}

int spinner_setdefault() {
  double x;
  // Quoted arguments are refused here, unlike in setvalue. The default must lie within the bounds,
  // and neither value nor the field changes.
  if (int rc = spinner_number("spinner_setdefault", true, &x)) return rc;
  const cls_key obj = cls_ctx.context;
  if (!cls_member_key(obj, "defaultval")) {
    dlg_debug_msg("spinner_setdefault value not found");
    return 111;
  }
  return dlg_set_num(obj, "defaultval", x);
}

int spinner_setrange() {
  const cls_key obj = cls_ctx.context;
  for (const char *m : {"min", "max", "value"})
    if (!cls_member_key(obj, m)) {
      dlg_debug_msg((std::string("spinner_setrange ") + m + " not found").c_str());
      return 111;
    }
  // Starting from the present bounds lets a single period keep one of them: a period followed by
  // 50 changes max alone.
  double bound[2] = {dlg_get_num(obj, "min"), dlg_get_num(obj, "max")};
  for (double &b : bound) {
    std::string w = tok_next(" ");
    if (w == ".") continue;
    if (!w.empty() && w[0] == '"') w.erase(0, 1);
    char out[DLG_VALUE_SIZE];
    b = dlg_value_of(w.c_str(), out, sizeof out);
  }
  // Checked before anything is stored, so a statement with extra words leaves the old range whole.
  if (int rc = cmd_no_args(false)) return rc;
  // A max below min is raised to it: 10 and 5 give the range 10 to 10.
  if (bound[1] < bound[0]) bound[1] = bound[0];
  (void)dlg_set_num(obj, "min", bound[0]);
  (void)dlg_set_num(obj, "max", bound[1]);
  // Without arrows the new bounds are only stored; spinner_create reads them when it makes the
  // windows.
  if (!dlg_get_id(obj, "cwnd2")) return 0;
  attach_arrows(obj);
  const double v = dlg_get_num(obj, "value");
  // A value still inside the range stays, and no action runs. Any other goes to min, even if it
  // was too high: value 50 in a new range of 0 to 10 becomes 0, not 10.
  if (v >= bound[0] && v <= bound[1]) return 0;
  (void)dlg_set_num(obj, "value", bound[0]);
  show_number(obj, whole(bound[0]));
  return 0;
}

int spinner_setposition() {
  dlg_position pos;
  if (int rc = dlg_update_position("spinner_setposition", &pos)) return rc;
  const cls_key obj = cls_ctx.context;
  const UiId field = dlg_get_id(obj, "cwnd"), arrows = dlg_get_id(obj, "cwnd2");
  if (!field || !arrows) return 0;
  dlg_move_scaled(field, pos);
  // The arrows are not moved on their own; they are attached again once the field is in its new
  // place.
  attach_arrows(obj);
  // Done after attaching, so that the arrows of a hidden spinner end up hidden whatever attaching
  // does to them.
  if (dlg_cur_get_num("hidden") == 1 && ui().control_set_visible) ui().control_set_visible(arrows, false);
  return 0;
}

// The spinner's common methods act on the arrows first, and on nothing
// without them.
template <int (*METHOD)()>
int spinner_state() {
  if (!dlg_get_id(cls_ctx.context, "cwnd2")) return 0;
  return METHOD();
}

// ---- text and text box --------------------------------------------------------------------

template <bool BOX>
int text_setlabel() {
  const int rc = ctl_setlabel_member(BOX ? "textbox_setlabel" : "txt_setlabel", true);
  // Repaints only after the label was accepted and when there is a window to draw.
  if (rc == 0)
    if (const UiId w = dlg_get_id(cls_ctx.context, "cwnd"); w && ui().repaint) ui().repaint(w);
  return rc;
}

template <bool BOX>
int text_setposition() {
  dlg_position pos;
  if (int rc = dlg_update_position(BOX ? "textbox_setposition" : "text_setposition", &pos)) return rc;
  const UiId w = dlg_get_id(cls_ctx.context, "cwnd");
  if (!w) return 0;
  if (BOX) {
    dlg_move_scaled(w, pos);
  } else {
    // A plain text is set 3 units lower and is always 15 units high, whatever height the position
    // gives. At a scale of 1.5 that is 4 and 22 pixels, both cut. text_make does the same sum, so
    // the two must change together.
    const double sy = dlg_dpi_scale_y();
    const UiRect r = dlg_scale_rect({pos.x, pos.y, pos.cx, pos.cy});
    dlg_move_window(w, {r.x, r.y + (int32_t)std::trunc(3 * sy), r.cx, (int32_t)std::trunc(15 * sy)});
  }
  return 0;
}

bool text_make(UiId page, cls_key obj, int id, bool box) {
  int32_t pos[4];
  if (!ctl_read_pos(obj, 0, box ? 30 : 20, pos)) return false;
  const char *label = cls_member_string(obj, "label");
  UiRect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
  if (!box) {
    const double sy = dlg_dpi_scale_y();
    r.y += (int32_t)std::trunc(3 * sy);
    r.cy = (int32_t)std::trunc(15 * sy);
  }
  const UiId w = ctl_make_window(page, box ? UI_DLG_TEXTBOX : UI_DLG_STATIC, r, label ? label : "", id, obj);
  if (!w) return false;
  if (!ctl_keep_window(obj, w, "cwnd", "wndproc")) return false;
  const double a = dlg_get_num(obj, "align");
  // A missing align counts as 0 and fractions are cut, so 2.9 acts as 2. Only 1 and 2 reach the
  // window; a value such as 5 is passed as 0.
  const int align = is_missing(a) ? 0 : (int)std::trunc(a);
  if (ops() && ops()->set_align) ops()->set_align(w, align == 1 || align == 2 ? align : 0);
  ctl_apply_state(obj, w, 0);
  return true;
}

}  // namespace

// ---- radio --------------------------------------------------------------------------------

void dlg_radio_group_reset() { group = open_group{}; }

// Radios must be created in group order: loc 1 opens a group, loc 3 closes it, and others join the
// open one. A failure midway leaves the group open until dlg_radio_group_reset is called.
bool rad_create(UiId page, cls_key obj, int id) {
  int32_t pos[4];
  if (!ctl_read_pos(obj, 0, 20, pos)) return false;
  const char *label = cls_member_string(obj, "label");
  const double loc = dlg_get_num(obj, "loc");
  if (is_missing(loc)) return false;
  if (loc == 1) {
    if (group.first) return false;
    // The first radio points to itself, so group_bounds can follow firstkey from any radio of the
    // group without a special case.
    if (dlg_set_id(obj, "firstkey", obj) || dlg_set_num(obj, "first", id)) return false;
    group.first = obj;
    group.check = id;
  } else {
    if (!group.first) return false;
    if (dlg_set_id(obj, "firstkey", group.first)) return false;
    if (dlg_get_num(obj, "value") == 1) group.check = id;
    if (loc == 3 && dlg_set_num(group.first, "last", id)) return false;
  }
  const UiRect s = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
  // The narrower of the label plus 20 and the scaled position: a label 47 wide in a position 120
  // wide gives 67. The page measures the text because the radio's window does not exist yet.
  const int32_t width = std::min(text_width(page, label) + 20, s.cx);
  const UiId w = ctl_make_window(page, UI_DLG_RADIO,
                                 {s.x, s.y + 2, width, (int32_t)std::trunc(16 * dlg_dpi_scale_y())},
                                 label ? label : "", id, obj);
  if (!w) return false;
  // Must come before the next line, so that the first radio's window is entered as its own group.
  if (loc == 1) group.window = w;
  first_of[w] = group.window;
  dlg_tooltip_create(w, obj, cls_member_string(obj, "tooltip"));
  if (!ctl_keep_window(obj, w, "cwnd", "wndproc")) return false;
  // The group is checked only now, when each of its radios has a window and last is known. With
  // identifiers 5 to 7 and value 1 on radio 6, radio 6 is checked and the other two are unchecked.
  if (loc == 3) {
    const double first = dlg_get_num(group.first, "first");
    if (is_missing(first)) return false;
    const ctrlinfo ci = dlg_ctx_of(obj);
    // Saved before the reset clears it. The group is closed before check_radio_button because that
    // call runs the radios' actions.
    const int check = group.check;
    dlg_radio_group_reset();
    check_radio_button(&ci, (int)first, id, check);
  }
  ctl_apply_state(obj, w, 0);
  return true;
}

int rad_click(const ctrlinfo *ctx) {
  cls_key obj = ctx->cck;
  (void)cls_deref(&obj, nullptr, nullptr, nullptr);
  // The radio becomes the current class while its group is worked on, and the earlier context is
  // put back on success and on error alike.
  const cls_key saved = cls_ctx.context;
  (void)cls_set_context(obj);
  int first, last;
  const int rc = group_bounds(obj, &first, &last);
  if (rc == 0) {
    // The actions of the whole group run inside this call; value is set to 1 once more afterwards,
    // so it holds even if an action changed it.
    check_radio_button(ctx, first, last, ctx->ctrlid);
    (void)dlg_set_num(obj, "value", 1);
  }
  (void)cls_set_context(saved);
  return rc;
}

// Up and down move the focus to the neighbouring window if that is a radio; they check nothing.
// The key counts as handled even when the focus stays, as at the end of a group.
bool rad_key(UiId w, int key) {
  if (key != DLG_KEY_UP && key != DLG_KEY_DOWN) return false;
  const UiId next = ui().window_sibling ? ui().window_sibling(w, key == DLG_KEY_UP) : 0;
  cls_key k = next && ui().window_data ? ui().window_data(next) : 0;
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  if (k && dlg_ctrl_kind(k) == DLG_RADIO && ui().window_focus) ui().window_focus(next);
  return true;
}

cls_handler radio_resolve(const char *p) {
  static const dlg_method_row table[] = {
      {"destructor", nothing}, {"disable", ctl_disable},         {"enable", ctl_enable},
      {"hide", ctl_hide},      {"new", nothing},                 {"setlabel", rad_setlabel},
      {"seton", rad_seton},    {"setposition", rad_setposition}, {"show", ctl_show}};
  return dlg_method_lookup(table, p);
}

// ---- spinner ----------------------------------------------------------------------------

bool spinner_create(UiId page, cls_key obj, int id) {
  int32_t pos[4];
  if (!ctl_read_pos(obj, 60, 20, pos)) return false;
  const double v = dlg_get_num(obj, "value"), lo = dlg_get_num(obj, "min");
  // The field opens with value, or with min when value is missing, or empty when both are.
  const std::string text = !is_missing(v) ? whole(v) : !is_missing(lo) ? whole(lo) : "";
  const UiId field = ctl_create_common(page, obj, id, {UI_DLG_EDIT, 60, 20, false}, text.c_str());
  if (!field) return false;
  if (ops() && ops()->set_align) ops()->set_align(field, 2);
  const UiId arrows = ctl_make_window(page, UI_DLG_UPDOWN, {0, 0, 0, 0}, "", id, obj);
  // The arrows must be stored as cwnd2 before attach_arrows, which looks them up there. If storing
  // fails they are destroyed here, since the object would hold no key to them.
  if (!arrows || dlg_set_id(obj, "cwnd2", arrows)) {
    ctl_destroy_window(arrows);
    return false;
  }
  attach_arrows(obj);
  // Applied last and to both windows, so that a disabled or hidden spinner starts with its field
  // and arrows in the same state.
  ctl_apply_state(obj, field, arrows);
  return true;
}

bool spinner_changed(const ctrlinfo *ctx) {
  const cls_key obj = ctx->cck;
  const char *action = cls_member_string(obj, "onchange");
  // Without an onchange action the routine ends here and value is not taken from the field.
  if (!action) return false;
  for (const char *m : {"min", "max", "value"})
    if (!cls_member_key(obj, m)) return false;
  // Copied because members are written and the field's text may be reset before the action runs;
  // the pointer comes from the object's own storage.
  const std::string action_text = action;
  const double lo = dlg_get_num(obj, "min"), hi = dlg_get_num(obj, "max");
  const std::string text = dlg_window_text(ctx->hc);
  // Only the characters are tested, not their order. An empty field passes and counts as 0, and
  // 12-3 is read by strtod as 12.
  const bool valid = text.find_first_not_of("0123456789-") == std::string::npos;
  double x;
  if (valid) {
    x = std::strtod(text.c_str(), nullptr);
  } else {
    x = dlg_get_num(obj, "value");
    // The corrected text reports its change, which runs this again.
    if (ops() && ops()->set_text) ops()->set_text(ctx->hc, whole(x).c_str());
  }
  // The bounds apply to value, not to the text: with max 100, a typed 250 gives a value of 100
  // while the field still shows 250.
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  (void)dlg_set_num(obj, "value", x);
  return handle_message(ctx, action_text.c_str());
}

cls_handler spinner_resolve(const char *p) {
  // The four state methods go through spinner_state, so they do nothing until the arrows exist.
  static const dlg_method_row table[] = {{"destructor", nothing},
                                         {"disable", spinner_state<ctl_disable2>},
                                         {"enable", spinner_state<ctl_enable2>},
                                         {"hide", spinner_state<ctl_hide2>},
                                         {"new", nothing},
                                         {"setdefault", spinner_setdefault},
                                         {"setposition", spinner_setposition},
                                         {"setrange", spinner_setrange},
                                         {"setvalue", spinner_setvalue},
                                         {"show", spinner_state<ctl_show2>}};
  return dlg_method_lookup(table, p);
}

// ---- text and text box ---------------------------------------------------------------------

bool text_create(UiId page, cls_key obj, int id) { return text_make(page, obj, id, false); }
bool textbox_create(UiId page, cls_key obj, int id) { return text_make(page, obj, id, true); }

cls_handler text_resolve(const char *p) {
  static const dlg_method_row table[] = {
      {"new", nothing},   {"destructor", nothing}, {"enable", ctl_enable},
      {"disable", ctl_disable}, {"show", ctl_show}, {"hide", ctl_hide},
      {"setlabel", text_setlabel<false>}, {"setposition", text_setposition<false>}};
  return dlg_method_lookup(table, p);
}

cls_handler textbox_resolve(const char *p) {
  static const dlg_method_row table[] = {
      {"new", nothing},   {"destructor", nothing}, {"enable", ctl_enable},
      {"disable", ctl_disable}, {"show", ctl_show}, {"hide", ctl_hide},
      {"setlabel", text_setlabel<true>}, {"setposition", text_setposition<true>}};
  return dlg_method_lookup(table, p);
}
