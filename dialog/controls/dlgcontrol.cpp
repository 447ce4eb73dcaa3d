// The control base class: defaults applied by kind, the argument methods
// every control answers, and the create steps shared by all kinds.  The
// handlers act on the class system's current object.
#include "dialog/controls/dlgcontrol.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/text.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/uibackend.h"
#include "w/uicontrols.h"

// While this is null, controls are not subclassed and ctl_keep_window stores 0 as their filter.
UiId (*dlg_subclass_window)(UiId window, cls_key control) = nullptr;

namespace {

// Serves new and destructor, which need no work here. Returning a handler rather than null marks
// them as known programs.
int nothing() { return 0; }


// How a kind treats its default.
enum default_kind { DEF_NONE, DEF_NUMERIC, DEF_STRING, DEF_COLOR };

// Sorts the kinds by the type of value they hold. A kind not listed gets no default applied by
// ctl_postnew.
default_kind default_of(int32_t kind) {
  switch (kind) {
    case DLG_CHECKBOX:
    case DLG_RADIO:
    case DLG_SPINNER: return DEF_NUMERIC;
    case DLG_EDIT:
    case DLG_LISTBOX:
    case DLG_COMBOBOX:
    case DLG_VARLIST:
    case DLG_BROWSE:
    case DLG_EXP: return DEF_STRING;
    case DLG_COLOR: return DEF_COLOR;
    default: return DEF_NONE;
  }
}

void postnew_numeric(cls_key obj) {
  const cls_key value = cls_member_key(obj, "value");
  if (!value) return;
  // Only exactly 1 turns memory off. The kept value is made missing, so the default below can take
  // its place.
  if (dlg_get_num(obj, "nomemory") == 1) (void)cls_set_double(value, sys_missing);
  const char *def = cls_member_string(obj, "default");
  if (!def) return;
  char text[DLG_VALUE_SIZE];
  const double x = dlg_value_of(def, text, sizeof text);
  // An empty text from dlg_value_of means there is no usable default, so neither value nor
  // defaultval is set.
  if (!text[0]) return;
  // A remembered value wins over the default: with value 3 and default 5, value stays 3 and
  // defaultval becomes 5. With nomemory equal to 1, both become 5.
  if (cls_typeof(value) == CLS_DOUBLE && is_missing(cls_get_double(value)))
    (void)cls_set_double(value, x);
  (void)dlg_set_num(obj, "defaultval", x);
}

void postnew_string(cls_key obj, bool color) {
  const cls_key value = cls_member_key(obj, "value");
  if (!value) return;
  if (dlg_get_num(obj, "nomemory") == 1 && cls_typeof(value) == CLS_STRING)
    (void)cls_set_string(value, "");
  const char *cur = cls_typeof(value) == CLS_STRING ? cls_get_string(value, nullptr) : nullptr;
  // Taken after the nomemory step, so a cleared value counts as empty. So does a value that is not
  // a string; it is set by name further down instead of through its key.
  const bool empty = !cur || !*cur;
  const char *def = cls_member_string(obj, "default");
  if (!def) return;
  // The text is copied so that the evaluation does not depend on the member's own storage staying
  // unchanged.
  const std::string spec = def;
  char out[DLG_VALUE_SIZE];
  tok_fullstate saved;
  // The default is read with the same tokenizer as the command being parsed, so its whole state is
  // saved and put back. Without this the caller would go on reading in the wrong text.
  tok_save_all(&saved);
  tok_set(spec.c_str());
  dlg_eval_default(spec.c_str(), out);
  tok_restore_all(&saved);
  int rgb[3];
  // A colour default that is empty or does not parse, such as 300 0 0, becomes red, so a colour
  // control's defaultval is in a form color_parse_rgb accepts.
  if (color && (!out[0] || !color_parse_rgb(out, rgb))) txt_lcopy(out, "255 0 0", sizeof out);
  if (empty) {
    if (cls_typeof(value) == CLS_STRING)
      (void)cls_set_string(value, out);
    else
      (void)dlg_set_str(obj, "value", out);
  }
  (void)dlg_set_str(obj, "defaultval", out);
}

// The value of the current control as withvalue puts it in a line: a
// double truncated to an integer (beyond the 32-bit range saturated).
std::string value_text(cls_key value) {
  // Strings pass through unchanged, while a missing number gives an empty text.
  if (cls_typeof(value) == CLS_STRING) {
    const char *s = cls_get_string(value, nullptr);
    return s ? s : "";
  }
  const double x = cls_get_double(value);
  if (is_missing(x) || std::isnan(x)) return "";
  // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
  const double t = std::trunc(x);
  int32_t n;
  // The limits are tested before the cast because converting a double outside the range of int32_t
  // is undefined. 3000000000 gives 2147483647.
  if (t >= (double)std::numeric_limits<int32_t>::max())
    n = std::numeric_limits<int32_t>::max();
  else if (t <= (double)std::numeric_limits<int32_t>::min())
    n = std::numeric_limits<int32_t>::min();
  else
    n = (int32_t)t;
  return std::to_string(n);
}

// An integer 0 to 255 written with digits only.
bool color_part(const char *p, size_t n, int *out) {
  // At most three digits keeps v at 999 or below, so it cannot overflow before the range test.
  // Leading zeros pass: 007 is 7. out is written only on success.
  if (n == 0 || n > 3) return false;
  int v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    v = v * 10 + (p[i] - '0');
  }
  if (v > 255) return false;
  *out = v;
  return true;
}

}  // namespace

bool color_parse_rgb(const char *text, int rgb[3]) {
  // Eleven characters and the terminating zero are just enough for 255 255 255; anything longer is
  // cut there before parsing.
  char buf[12];
  txt_lcopy(buf, text ? text : "", sizeof buf);
  const char *b1 = strchr(buf, ' ');
  if (!b1) return false;
  const char *b2 = strchr(b1 + 1, ' ');
  if (!b2) return false;
  // Two blanks in a row leave the middle part empty, and a third blank lands in the last part, so
  // both are refused. The parts are stored one after another, so on failure rgb may already be
  // partly filled and must not be used.
  return color_part(buf, (size_t)(b1 - buf), &rgb[0]) &&
         color_part(b1 + 1, (size_t)(b2 - b1 - 1), &rgb[1]) &&
         color_part(b2 + 1, strlen(b2 + 1), &rgb[2]);
}

// Applies the default of the current object as its kind requires. It returns 0 even if a member
// could not be stored, so a bad default does not stop the control from being created.
int ctl_postnew() {
  const cls_key obj = cls_ctx.context;
  switch (default_of(dlg_ctrl_kind(obj))) {
    case DEF_NUMERIC: postnew_numeric(obj); break;
    case DEF_STRING: postnew_string(obj, false); break;
    case DEF_COLOR: postnew_string(obj, true); break;
    case DEF_NONE: break;
  }
  return 0;
}

// Changes defaultval only, not the current value. The type that value holds decides whether a
// string or a number is read; any other type gives 198.
int control_setdefault() {
  const cls_key obj = cls_ctx.context;
  const cls_key value = dlg_cur_key("value");
  if (!value) {
    dlg_debug_msg("control_setdefault value not found");
    return 111;
  }
  const std::string tok = tok_next(tok_chars_std);
  switch (cls_typeof(value)) {
    case CLS_STRING: {
      char out[DLG_VALUE_SIZE];
      // A quoted token still has its opening quote, so the copy starts after it and the text is
      // taken literally. An unquoted token is put back and evaluated as a default expression.
      if (tok[0] == '"') {
        txt_lcopy(out, tok.c_str() + 1, sizeof out);
      } else {
        (void)tok_unget();
        dlg_eval_default(tok.c_str(), out);
      }
      return dlg_set_str(obj, "defaultval", out);
    }
    case CLS_DOUBLE: {
      if (tok[0] == '"') {
        dlg_debug_msg("control_setdefault quoted string found where numeric literal expected");
        return 198;
      }
      // Text that is no number reads as 0, and so does an overflow: 1e999 becomes infinite and is
      // stored as 0.
      const double x = std::strtod(tok.c_str(), nullptr);
      return dlg_set_num(obj, "defaultval", std::isfinite(x) ? x : 0);
    }
    default: dlg_debug_msg("control_setdefault invalid class type"); return 198;
  }
}

// The member is checked before the word is read, so a control without altvalue returns 111 and
// consumes nothing.
int control_setoption() {
  const cls_key k = dlg_cur_key("altvalue");
  if (!k) {
    dlg_debug_msg("control_setoption option not found");
    return 111;
  }
  return dlg_set_str(cls_ctx.context, "altvalue", dlg_word().c_str());
}

int control_settooltip() {
  const cls_key obj = cls_ctx.context;
  if (!dlg_cur_key("tooltip")) {
    dlg_debug_msg("control_settooltip tooltip not found");
    return 111;
  }
  const std::string text = dlg_word();
  // The member is stored even if no window exists yet; ctl_create_common reads it when the window
  // is made.
  if (int rc = dlg_set_str(obj, "tooltip", text.c_str())) return rc;
  if (const UiId w = dlg_get_id(obj, "cwnd")) {
    ctrlinfo ci;
    ctrlinfo_init(&ci);
    // Only the window is given, so cck afterwards is what ctrlinfo_resolve found for it. The
    // current object stands in if it found none.
    ci.hc = w;
    ctrlinfo_resolve(&ci, 1);
    dlg_tooltip_set(w, ci.cck ? ci.cck : obj, text.c_str());
  }
  return 0;
}

int dlg_run_withvalue(const char *prefix, const ctrlinfo *ctx, const char *value) {
  // A copy is needed because the tokenizer is moved to its end before the line is run.
  const std::string rest = tok_rest();
  const size_t at = rest.find('@');
  std::string line = "gaction";
  // The rest brings its own leading blank: " x.setvalue @ now" with value 5 becomes "gaction
  // x.setvalue 5 now". Later at signs stay as they are. Without any at sign, at + 1 would wrap to
  // 0 and the rest would be added twice, hence the caller's check.
  line.append(rest, 0, at).append(value).append(rest, at + 1, std::string::npos);
  // The rest of the method call ends where the at sign was.
  tok_set(tok_rest() + strlen(tok_rest()));
  if (debug) {
    // The trace is written in the plain text class, and the previous class is put back so that
    // later output keeps its style.
    const unsigned char cls = out_class;
    out_class = OUT_TEXT;
    (void)out_text(prefix);
    (void)out_text(" calling |");
    (void)out_text(line.c_str());
    (void)out_text("|\n");
    out_class = cls;
  }
  return handle_message(ctx, line.c_str()) ? 0 : 198;
}

int control_withvalue() {
  const cls_key obj = cls_ctx.context;
  const cls_key value = dlg_cur_key("value");
  if (!value) {
    dlg_debug_msg("control_withvalue value not found");
    return 111;
  }
  const std::string text = value_text(value);
  // This check meets the precondition of dlg_run_withvalue. It comes before the window test, so a
  // line without an at sign is an error even while the control has no window.
  if (!strchr(tok_rest(), '@')) {
    dlg_debug_msg("control_withvalue subtitution character not found");
    return 111;
  }
  const UiId w = dlg_get_id(obj, "cwnd");
  // Without a window the action is skipped with a debug message, and the call still counts as
  // successful.
  if (!w) {
    dlg_debug_msg("control_withvalue control handle not found");
    return 0;
  }
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.hc = w;
  ci.cck = obj;
  ctrlinfo_resolve(&ci, 1);
  return dlg_run_withvalue("control_withvalue", &ci, text.c_str());
}

// The first letter narrows the choice before the full comparison. The set programs are accepted in
// two spellings each; an unknown or empty name gives null.
cls_handler ctl_resolve(const char *p) {
  switch (p[0]) {
    case 'd': return !strcmp(p, "destructor") ? nothing : nullptr;
    case 'n': return !strcmp(p, "new") ? nothing : nullptr;
    case 'p': return !strcmp(p, "postnew") ? ctl_postnew : nullptr;
    case 's':
      if (!strcmp(p, "setdefault") || !strcmp(p, "setDefault")) return control_setdefault;
      if (!strcmp(p, "setoption") || !strcmp(p, "setOption")) return control_setoption;
      if (!strcmp(p, "settooltip") || !strcmp(p, "setTooltip")) return control_settooltip;
      return nullptr;
    case 'w': return !strcmp(p, "withvalue") ? control_withvalue : nullptr;
    default: return nullptr;
  }
}

UiId ctl_make_window(UiId parent, int kind, UiRect r, const char *text, int ctrlid, cls_key obj) {
  const UiControlOps *c = ui().controls;
  UiId w = 0;
  // Kinds from UI_DLG_EDIT upward are made by the dialog control backend, lower ones by the
  // general one. If the backend needed is absent, w stays 0 and nothing is made.
  if (kind >= UI_DLG_EDIT && c && c->create)
    w = c->create(parent, kind, r, text);
  else if (kind < UI_DLG_EDIT && ui().control_create)
    w = ui().control_create(parent, kind, r, text);
  if (!w) return 0;
  if (ui().window_set_ctrl_id) ui().window_set_ctrl_id(w, ctrlid);
  // This key is what the event code later reads back to find the control object of a window.
  if (ui().window_set_data) ui().window_set_data(w, obj);
  dlg_set_gui_font(w);
  return w;
}

void ctl_destroy_window(UiId w) {
  if (w && ui().control_destroy) ui().control_destroy(w);
}

// Takes charge of the window: on false it has been destroyed, and the caller must not use its id
// again.
bool ctl_keep_window(cls_key obj, UiId w, const char *member, const char *proc) {
  if (!dlg_set_id(obj, member, w)) {
    // The window id is stored in the object before the subclassing hook is called. A filter of 0
    // is a valid result and is stored like any other.
    const UiId filter = dlg_subclass_window ? dlg_subclass_window(w, obj) : 0;
    if (!dlg_set_id(obj, proc, filter)) return true;
  }
  ctl_destroy_window(w);
  return false;
}

// Only exactly 1 counts as set: a disabled value of 2, for example, leaves the window enabled and
// is rewritten as 0.
void ctl_apply_state(cls_key obj, UiId w, UiId w2) {
  const bool disabled = dlg_get_num(obj, "disabled") == 1;
  const bool hidden = dlg_get_num(obj, "hidden") == 1;
  for (const UiId x : {w, w2}) {
    if (!x) continue;
    if (ui().control_set_enabled) ui().control_set_enabled(x, !disabled);
    if (ui().control_set_visible) ui().control_set_visible(x, !hidden);
  }
  if (!disabled) (void)dlg_set_num(obj, "disabled", 0);
  if (!hidden) (void)dlg_set_num(obj, "hidden", 0);
}

// pos holds left, top, width and height. The raw member must hold at least four 32-bit integers,
// as that many are copied without a check.
bool ctl_read_pos(cls_key obj, int32_t default_cx, int32_t default_cy, int32_t pos[4]) {
  const void *raw = dlg_get_ptr(obj, "pos");
  if (!raw) return false;
  std::memcpy(pos, raw, 4 * sizeof(int32_t));
  if (pos[3] == DLG_POS_DEFAULT) pos[3] = default_cy;
  // A kind with no default width passes 0, and the default mark then stays in the width.
  if (pos[2] == DLG_POS_DEFAULT && default_cx) pos[2] = default_cx;
  // The values go back unscaled; ctl_create_common scales only its own rectangle, so reading pos
  // again does not scale twice.
  if (cls_key k = cls_member_key(obj, "pos")) (void)cls_set_blob(k, pos, 4 * sizeof(int32_t));
  return true;
}

UiId ctl_create_common(UiId parent, cls_key obj, int ctrlid, const ctl_shape &shape) {
  const char *label = cls_member_string(obj, "label");
  // A missing label, or a kind that does not show one, gives an empty window text rather than a
  // null pointer.
  return ctl_create_common(parent, obj, ctrlid, shape, shape.shows_label && label ? label : "");
}

UiId ctl_create_common(UiId parent, cls_key obj, int ctrlid, const ctl_shape &shape,
                       const char *text) {
  const char *tooltip = cls_member_string(obj, "tooltip");
  int32_t pos[4];
  // The position is read before any window is made, so a control without pos fails with nothing to
  // undo.
  if (!ctl_read_pos(obj, shape.default_cx, shape.default_cy, pos)) return 0;
  const UiRect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
  const UiId w = ctl_make_window(parent, shape.ui_kind, r, text, ctrlid, obj);
  if (!w) return 0;
  dlg_tooltip_create(w, obj, tooltip);
  // No cleanup is needed here, since ctl_keep_window has already destroyed the window on failure.
  if (!ctl_keep_window(obj, w, "cwnd", "wndproc")) return 0;
  // Applied last, once the window is stored and subclassed. The 0 stands for the absent second
  // window.
  ctl_apply_state(obj, w, 0);
  return w;
}
