// Push buttons, check boxes (plain, or as the title of a group frame) and
// the browse control's file dialog.  A check box never toggles itself:
// each click becomes a check or an uncheck that sets value and runs the
// box's action.  The file dialog never changes the engine's current
// folder: the folder to start in is passed to it and the folder chosen is
// remembered.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "w/cwd.h"
#include "w/msgbox.h"
#include "w/uicontrols.h"

namespace {

int nothing() { return 0; }

int label_width(UiId window, const char *label) {
  int cx = 0, cy = 0;
  (void)dlg_text_extent(window, label ? label : "", &cx, &cy);
  return cx;
}

// ---- push button -----------------------------------------------------------------

int btn_setlabel() { return ctl_setlabel_member("btn_setlabel", true); }

// ---- check box ---------------------------------------------------------------------

bool chk_set(const ctrlinfo *ctx, int state, const char *member, const char *label) {
  dlg_check_button(ctx, state);
  if (!cls_member_key(ctx->cck, "value")) return false;
  (void)dlg_set_num(ctx->cck, "value", state);
  const char *action = cls_member_string(ctx->cck, member);
  return action && handle_message_guarded(ctx, action, label);
}

int chk_seton_off(bool on) {
  const cls_key obj = cls_ctx.context;
  if (!cls_member_key(obj, "value")) {
    dlg_debug_msg(on ? "chk_seton value not found" : "chk_setoff value not found");
    return 111;
  }
  if (int rc = dlg_set_num(obj, "value", on ? 1 : 0)) return rc;
  if (dlg_get_id(obj, "cwnd")) {
    const ctrlinfo ci = dlg_ctx_of(obj);
    (void)(on ? chk_check(&ci) : chk_uncheck(&ci));
  }
  return 0;
}
int chk_seton() { return chk_seton_off(true); }
int chk_setoff() { return chk_seton_off(false); }

UiRect window_rect(UiId w) {
  UiRect r{0, 0, 0, 0};
  if (ui().dialog && ui().dialog->window_rect) (void)ui().dialog->window_rect(w, &r);
  return r;
}

int chk_setlabel() {
  const cls_key obj = cls_ctx.context;
  if (!cls_member_key(obj, "label")) {
    dlg_debug_msg("chk_setlabel label not found");
    return 111;
  }
  const std::string text = dlg_word();
  if (int rc = dlg_set_str(obj, "label", text.c_str())) return rc;
  if (const UiId w = dlg_get_id(obj, "cwnd")) {
    const UiRect r = window_rect(w);
    dlg_move_window(w, {r.x, r.y, label_width(w, text.c_str()) + 22, r.cy});
    if (ui().controls && ui().controls->set_text) ui().controls->set_text(w, text.c_str());
  }
  return 0;
}

int chk_setposition() {
  const cls_key obj = cls_ctx.context;
  dlg_position pos;
  if (int rc = dlg_update_position("chk_setposition", &pos)) return rc;
  const UiId box = dlg_get_id(obj, "cwnd"), frame = dlg_get_id(obj, "cwnd2");
  const bool group = dlg_get_num(obj, "groupbox") == 1;
  if (!box || (group && !frame)) return 0;
  const double sx = dlg_dpi_scale_x(), sy = dlg_dpi_scale_y();
  if (group) {
    dlg_move_scaled(frame, pos);
    const UiRect r = window_rect(box);
    dlg_move_window(box, {(int32_t)std::trunc(pos.x * sx) + 10, (int32_t)std::trunc(pos.y * sy) - 3,
                          r.cx, r.cy});
    return 0;
  }
  const char *label = cls_member_string(obj, "label");
  const int32_t fit = (int32_t)((label_width(box, label) + 22) / sx);
  dlg_move_scaled(box, {pos.x, pos.y, std::min(pos.cx, fit), pos.cy});
  return 0;
}

// ---- browse ----------------------------------------------------------------------------

std::string remembered;

std::string folder_of(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::pair<std::string, std::string>> filters_of(const char *filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter || !*filter) {
    return {{"All Files (*.*)", "*.*"},
            {"Nuvra Data (*.dta)", "*.dta"},
            {"Nuvra Do-File (*.do)", "*.do"},
            {"Nuvra Ado-File (*.ado)", "*.ado"},
            {"Text Files (*.txt)", "*.txt"}};
  }
  std::vector<std::string> parts;
  std::string f = filter;
  size_t start = 0;
  for (size_t bar; (bar = f.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(f.substr(start, bar - start));
  parts.push_back(f.substr(start));
  // A description without its pattern ends the list, as an empty string
  // ends the original's double-ended list.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    out.emplace_back(parts[i], parts[i + 1]);
  }
  return out;
}

}  // namespace

// ---- push button -------------------------------------------------------------------

bool btn_create(UiId page, cls_key obj, int id) {
  return ctl_create_common(page, obj, id, {UI_DLG_BUTTON, 80, 20, true}) != 0;
}

bool btn_push(const ctrlinfo *ctx) { return dlg_run_event(ctx, "onpush"); }

cls_handler button_resolve(const char *p) {
  static const dlg_method_row table[] = {
      {"destructor", nothing}, {"disable", ctl_disable}, {"enable", ctl_enable},
      {"hide", ctl_hide},      {"new", nothing},         {"setlabel", btn_setlabel},
      {"setposition", ctl_setposition}, {"show", ctl_show}, {"setfocus", ctl_setfocus}};
  return dlg_method_lookup(table, p);
}

// ---- check box -------------------------------------------------------------------

bool chk_create(UiId page, cls_key obj, int id) {
  const char *label = cls_member_string(obj, "label");
  int32_t pos[4];
  if (!ctl_read_pos(obj, 0, 20, pos)) return false;
  const bool group = dlg_get_num(obj, "groupbox") == 1;
  const char *tooltip = cls_member_string(obj, "tooltip");
  const UiRect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
  const int lw = label_width(page, label);
  UiId frame = 0, box;
  if (group) {
    // As the first control of its page the frame would take the page's
    // first place: an invisible button of no size stands before it.
    if (id == 100) (void)ctl_make_window(page, UI_DLG_HIDDEN, {0, 0, 0, 0}, "", 0, 0);
    frame = ctl_make_window(page, UI_DLG_GROUPBOX, r, "", 555, obj);
    if (!frame) return false;
    box = ctl_make_window(page, UI_DLG_CHECK,
                          {r.x + 10, r.y - 3, lw + 22, (int32_t)std::trunc(20 * dlg_dpi_scale_y())},
                          label ? label : "", id, obj);
  } else {
    box = ctl_make_window(page, UI_DLG_CHECK, {r.x, r.y, std::min(lw + 22, r.cx), r.cy},
                          label ? label : "", id, obj);
  }
  if (!box) {
    ctl_destroy_window(frame);
    return false;
  }
  dlg_tooltip_create(box, obj, tooltip);
  if (!ctl_keep_window(obj, box, "cwnd", "wndproc")) {
    ctl_destroy_window(frame);
    return false;
  }
  if (frame && !ctl_keep_window(obj, frame, "cwnd2", "wndproc2")) {
    ctl_destroy_window(box);
    return false;
  }
  ctl_apply_state(obj, box, frame);
  const ctrlinfo ci = dlg_ctx_of(obj);
  (void)(dlg_get_num(obj, "value") == 1 ? chk_check(&ci) : chk_uncheck(&ci));
  return true;
}

bool chk_check(const ctrlinfo *ctx) { return chk_set(ctx, 1, "onclickon", "chk_msg_clickon"); }
bool chk_uncheck(const ctrlinfo *ctx) { return chk_set(ctx, 0, "onclickoff", "chk_msg_clickoff"); }

cls_handler checkbox_resolve(const char *p) {
  static const dlg_method_row table[] = {
      {"destructor", nothing}, {"disable", ctl_disable}, {"enable", ctl_enable},
      {"hide", ctl_hide2},     {"new", nothing},         {"show", ctl_show2},
      {"setlabel", chk_setlabel}, {"setoff", chk_setoff}, {"seton", chk_seton},
      {"setposition", chk_setposition}};
  return dlg_method_lookup(table, p);
}

// ---- browse -----------------------------------------------------------------------------

bool browse_create(UiId page, cls_key obj, int id) {
  return editbutton_create(page, obj, id, 80, 20, DLG_BROWSE_CAPACITY);
}

const std::string &browse_remembered_path() { return remembered; }
void browse_forget_path() { remembered.clear(); }

void browse_filedialog(const ctrlinfo *ctx) {
  if (!ui().file_dialog) return;
  const cls_key obj = ctx->cck;
  UiFileDialogRequest req;
  const bool multi = dlg_get_num(obj, "multiselect") == 1;
  req.kind = dlg_get_num(obj, "save") == 1 ? UI_FILE_SAVE : UI_FILE_OPEN;
  req.filters = filters_of(cls_member_string(obj, "filter"));
  const char *ext = cls_member_string(obj, "defext");
  req.default_ext = cls_member_key(obj, "defext") ? (ext ? ext : "") : ".txt";
  const char *title = cls_member_string(obj, "dialogtitle");
  req.title = title ? title : "";
  req.folder = !remembered.empty() ? remembered : cwd_slot(CWD_DIALOG);
  req.multiple = multi;
  UiFileDialogResult r;
  if (!ui().file_dialog(req, &r) || r.paths.empty()) return;
  std::string result;
  if (!multi) {
    result = r.paths[0];
  } else {
    for (const std::string &p : r.paths) {
      if (!result.empty()) result += ' ';
      result += '"' + p + '"';
    }
  }
  // What does not fit in the field is refused whole: a cut list of names
  // would name other files.
  if (r.paths.size() > DLG_BROWSE_MAX_NAMES || result.size() > DLG_BROWSE_CAPACITY) {
    (void)stopbox(BOX_STOP, "The files chosen do not fit in this field.");
    return;
  }
  (void)browse_setpath(ctx, result.c_str());
  const std::string folder = folder_of(r.paths[0]);
  cwd_slot_set(CWD_DIALOG, folder);
  // A folder longer than the remembered path holds is not remembered: a
  // cut one would name another folder.
  if (folder.size() <= DLG_BROWSE_FOLDER_MAX) remembered = folder;
}

int browse_setpath(const ctrlinfo *ctx, const char *path) {
  if (!path) {
    dlg_debug_msg("browse_setpath path not found");
    return 111;
  }
  const UiId field = dlg_get_id(ctx->cck, "cwnd2");
  if (!field) {
    dlg_debug_msg("browse_setpath edit_win not found");
    return 111;
  }
  // The field's change notice updates value and runs onchange.
  if (ui().controls && ui().controls->set_text) ui().controls->set_text(field, path);
  if (!cls_member_key(ctx->cck, "value")) {
    dlg_debug_msg("browse_setpath value not found");
    return 111;
  }
  return dlg_set_str(ctx->cck, "value", path);
}
