// Opening dialogs.  Every opening reads the dialog file, builds the dialog
// object and enters it in the open-dialog table (dlg_load), then makes its
// window (dlg_show).  The windows may open a dialog while a command runs,
// so each route saves and restores the command's parse state around its
// own parsing.
#include "dialog/runtime/dlgopen.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dialog/dlgtable.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgdump.h"
#include "dialog/objects/dlginstance.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgbutton.h"
#include "dialog/runtime/dlgsvc.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/mainloop.h"
#include "engine/session/setcmd.h"
#include "w/bridge.h"
#include "w/gui.h"
#include "w/msgbox.h"
#include "w/winsvc.h"

namespace {

// Turns a dialog name into a loaded object and, where wanted, a window, both for the command and
// for dlg_open. Each route resolves the resource name, with predict, estat and mfx replaced by a
// dialog chosen from the e() results, settles an instance name and calls dlg_load. Loading must
// precede dlg_show, which finds the dialog by its instance name alone. dlg_show makes the window
// and then keeps a backup copy under a temporary name, built by the cloning functions at the end,
// which copy declared values and then descend into instance members.
constexpr const char *BUSY_LINE1 = "The dialog you have requested cannot be used while Nuvra is busy.";
constexpr const char *BUSY_LINE2 =
    "Please try again when Nuvra has finished processing the current command.";

// The text of the e() result name, "" when absent; numbers formatted.
std::string eret_text(const char *name) {
  // eret_find also selects the result that res_found_text formats, so no other lookup may come
  // between the two calls.
  if (eret_find(name) == RES_ABSENT) return "";
  char buf[DLG_NAME_MAX + 1];
  res_found_text(buf, sizeof buf);
  return buf;
}

// A numeric result of that name does not count.
bool eret_is_string(const char *name) { return eret_find(name) == RES_STRING; }

// An empty name gives false, which is how the callers below report that no dialog fits.
bool put_name(char *out, const std::string &name) {
  txt_lcopy(out, name.c_str(), DLG_NAME_MAX + 1);
  return out[0] != '\0';
}

struct name_row {
  const char *from;
  const char *to;
};

// Keyed by e(cmd). Several commands may share one dialog: cnsreg and eivreg both give cnsreg_p.
constexpr name_row PREDICT_CMD[] = {
    {"cnsreg", "cnsreg_p"},       {"eivreg", "cnsreg_p"},     {"svyintreg", "svyintreg_p"},
    {"xtintreg", "xttobit_p"},    {"xttobit", "xttobit_p"},   {"svymlogit", "svymlogit_p"},
    {"sqreg", "sqreg_p"},
};

// Keyed by e(predict) and consulted only when e(cmd2) is streg. The _ip and _gp forms lead to the
// same dialog, as weibhet_ip and weibhet_gp both give streghet1_p.
constexpr name_row PREDICT_STREG[] = {
    {"gomper_p", "streg1_p"},       {"weibul_p", "streg1_p"},       {"ereg_p", "streg1_p"},
    {"gomphet_ip", "streghet1_p"},  {"weibhet_ip", "streghet1_p"},  {"ereghet_ip", "streghet1_p"},
    {"gomphet_gp", "streghet1_p"},  {"weibhet_gp", "streghet1_p"},  {"ereghet_gp", "streghet1_p"},
    {"lnorma_p", "streg2_p"},       {"llogis_p", "streg2_p"},       {"gamma_p", "streg2_p"},
    {"lnormhet_ip", "streghet2_p"}, {"lloghet_ip", "streghet2_p"},  {"gamhet_ip", "streghet2_p"},
    {"lnormhet_gp", "streghet2_p"}, {"lloghet_gp", "streghet2_p"},  {"gamhet_gp", "streghet2_p"},
};

// Takes the table's length from its type, so rows can be added without keeping a count. The match
// is exact, and null means that the key is not listed.
template <size_t N>
const char *lookup(const name_row (&table)[N], const std::string &key) {
  for (const name_row &r : table)
    if (key == r.from) return r.to;
  return nullptr;
}

// The resource for NAME: the estimation's dialog for predict, estat and mfx
// (false when none fits), else NAME.
bool resource_for(const char *name, char *rsrc) {
  if (!strcmp(name, "predict")) return dlg_predict_name(rsrc);
  if (!strcmp(name, "estat")) return dlg_estat_name(rsrc);
  if (!strcmp(name, "mfx")) return dlg_mfx_name(rsrc);
  // Any other name is accepted as it stands; whether such a dialog exists shows only when dlg_load
  // reads it.
  txt_lcopy(rsrc, name, DLG_NAME_MAX + 1);
  return true;
}

// The next word as a name, checked with its messages; its code.
int read_name(char *out) {
  const char *t = tok_next(tok_chars_std);
  // The token is checked before it is copied, so out is unchanged on failure.
  if (int rc = name_check(t, true)) return rc;
  txt_lcopy(out, t, DLG_NAME_MAX + 1);
  return 0;
}

// base + "_dlg" into instance (40 bytes), checked as a name so that a base
// that would be cut does not give two dialogs one object.
int form_instance(char *instance, const char *base) {
  // The buffer is wider than any valid result so that name_check sees the whole name: a base of 30
  // characters forms 34, past DLG_NAME_MAX, instead of being cut to fit.
  char formed[64];
  std::snprintf(formed, sizeof formed, "%s_dlg", base);
  if (int rc = name_check(formed, true)) return rc;
  txt_lcopy(instance, formed, 40);
  return 0;
}

// create and show: create NAME [INSTANCE] [, debug __NAME() __MESSAGE()].
int dialog_create(bool show) {
  char name[DLG_NAME_MAX + 1], rsrc[DLG_NAME_MAX + 1], instance[40] = "";
  if (int rc = read_name(name)) return rc;
  if (!resource_for(name, rsrc)) return err_report(301);
  // Only create takes an instance word; for show the next token is left to the option parser.
  if (!show) {
    const char *t = tok_next(tok_chars_std);
    // A comma starts the options and is no instance name, so it is put back for the option parser.
    if (t[0] && strcmp(t, ",") != 0) {
      if (int rc = name_check(t, true)) return rc;
      txt_lcopy(instance, t, sizeof instance);
    } else if (t[0]) {
      (void)tok_unget();
    }
  }
  // Saved after the names have been read and before the reset, so that the options are parsed in a
  // fresh state. From here to the restore after dlg_load, every early return must go through
  // finish.
  cmd_state_rec saved;
  cmd_state_save(&saved);
  cmd_reset_state_noby();
  auto finish = [&](int rc) {
    cmd_state_restore(&saved);
    return rc;
  };
  if (int rc = cmd_parse_options_only(true)) return finish(rc);
  // An instance given by name takes no __NAME(): the command says so in its
  // own words, before the option checker would.
  if (instance[0] && opt_find("__NAME", 6, true)) return finish(err_line("option __NAME not allowed", 198));
  // Without an instance word the name comes from __NAME, or else from the resource. After cnsreg,
  // "create predict" resolves to cnsreg_p and makes cnsreg_p_dlg.
  if (!instance[0]) {
    char base[DLG_NAME_MAX + 1];
    if (!opt_string("__NAME", 6, base, sizeof base, 1)) return finish(909);
    if (int rc = form_instance(instance, base[0] ? base : rsrc)) return finish(rc);
  }
  const bool dbg = opt_switch("debug", 5, 0) == 1;
  std::vector<char> message(DLG_VALUE_SIZE);
  if (!opt_string("__MESSAGE", 9, message.data(), (int)message.size(), INT_MAX / 2))
    return finish(909);
  if (int rc = opt_finish()) return finish(rc);
  auto res = std::make_unique<dlg_resource>();
  txt_lcopy(res->name, rsrc, sizeof res->name);
  txt_lcopy(res->instance, instance, sizeof res->instance);
  // from_gui is false, so a synchronous-only dialog is not refused when a command asks for it.
  int rc = dlg_load(res.get(), dbg, false, false, message[0] ? message.data() : nullptr);
  cmd_state_restore(&saved);
  // The reader names no file it did not find; the command says so.
  if (rc == 601) return file_error(601, nullptr);
  // The instance exists only after a successful load; create stops there and leaves showing to a
  // later run.
  if (!rc && show) rc = dlg_show(instance, false, 0, false);
  return rc;
}

// Expects the full instance name of a dialog already loaded, such as cnsreg_p_dlg, and loads
// nothing itself.
int dialog_run() {
  char instance[DLG_NAME_MAX + 1];
  if (int rc = read_name(instance)) return rc;
  if (int rc = cmd_no_args(false)) return rc;
  return dlg_show(instance, false, 0, false);
}

int dialog_discard() {
  const char *t = tok_next(tok_chars_std);
  // With no name, every open dialog is cancelled and the result is 0 even if there was none.
  if (!t[0]) {
    dlgtab_cancel_all();
    return 0;
  }
  char name[DLG_NAME_MAX + 1];
  txt_lcopy(name, t[0] == '"' ? t + 1 : t, sizeof name);
  for (int i = 0; i < DLG_TABLE_SIZE; ++i) {
    const char *entry = dlgtab_name(i);
    if (!entry[0] || strcmp(entry, name) != 0) continue;
    cls_key k = cls_find_key(entry);
    if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    const UiId hr = k ? dlg_get_id(k, "_dlg_hwnd") : 0;
    // A dialog that is loaded but has no window is passed over, so discarding it by name ends in
    // 111.
    if (!hr) continue;
    dlg_window_close(hr);
    dlgtab_remove_at(i);
    return 0;
  }
  return 111;
}

}  // namespace

// ---- commands ------------------------------------------------------------------------

int dialog_cmd() {
  // Subcommands must be written in full and in lower case; anything else, an empty word included,
  // gives 198.
  const std::string sub = tok_next(tok_chars_std);
  if (sub == "create") return dialog_create(false);
  if (sub == "show") return dialog_create(true);
  if (sub == "run") return dialog_run();
  if (sub == "discard") return dialog_discard();
  return 198;
}

int dlg_open(const char *rsrc, const char *base, bool dbg, const char *message, UiId owner,
             bool center) {
  cmd_state_rec saved;
  cmd_state_save(&saved);
  cmd_reset_state_noby();
  char name[DLG_NAME_MAX + 1], instance[40];
  // Noted before the name is resolved, because for these three the base is ignored. With rsrc
  // "estat" and no e(estat_cmd) the instance is estat_dlg, whatever base holds.
  const bool estimation =
      !strcmp(rsrc, "predict") || !strcmp(rsrc, "estat") || !strcmp(rsrc, "mfx");
  if (!resource_for(rsrc, name)) {
    (void)stopbox(BOX_STOP, "This operation requires that you previously performed an estimation.");
    cmd_state_restore(&saved);
    return 301;
  }
  int rc = form_instance(instance, estimation || !base || !base[0] ? name : base);
  if (!rc) {
    auto res = std::make_unique<dlg_resource>();
    txt_lcopy(res->name, name, sizeof res->name);
    txt_lcopy(res->instance, instance, sizeof res->instance);
    rc = dlg_load(res.get(), dbg, true, false, message);
    // The refusal has been shown in a box, so the code becomes 0 and the caller does not report it
    // again.
    if (rc == 9100) {
      (void)stopbox(BOX_STOP, BUSY_LINE1, BUSY_LINE2);
      rc = 0;
    } else if (!rc) {
      rc = dlg_show(instance, false, owner, center);
    }
  }
  cmd_state_restore(&saved);
  out_class = OUT_TEXT;
  return rc;
}

// e(cmd) is looked up first and wins over e(predict). With e(cmd2) streg and e(predict) weibul_p
// the answer is streg1_p; a value that is not in the table is used as it is. With neither result
// the name is empty and the answer false.
bool dlg_predict_name(char *out) {
  const std::string cmd = eret_text("cmd");
  if (const char *to = lookup(PREDICT_CMD, cmd)) return put_name(out, to);
  std::string predict = eret_text("predict");
  if (eret_text("cmd2") == "streg")
    if (const char *to = lookup(PREDICT_STREG, predict)) predict = to;
  return put_name(out, predict);
}

bool dlg_estat_name(char *out) {
  // Without a string e(cmd) there is no estimation, so out is emptied and the answer is false.
  // Otherwise e(estat_cmd) takes precedence over the general dialog.
  if (!eret_is_string("cmd")) return put_name(out, "");
  return put_name(out, eret_is_string("estat_cmd") ? eret_text("estat_cmd") : "estat");
}

// Works as dlg_estat_name does, with e(mfx_dlg) as the estimation's own choice and "mfx" as the
// fallback.
bool dlg_mfx_name(char *out) {
  if (!eret_is_string("cmd")) return put_name(out, "");
  return put_name(out, eret_is_string("mfx_dlg") ? eret_text("mfx_dlg") : "mfx");
}

// ---- loading and showing ------------------------------------------------------------

int dlg_load(dlg_resource *res, bool dbg, bool from_gui, bool child, const char *message) {
  // The caller's flag is kept for two uses: to restore it at the end, and to tell below whether
  // the engine was already busy before this load.
  const unsigned char busy = cmd_busy;
  cmd_busy = 1;
  gui_set_busy();
  cmd_state_rec saved;
  cmd_state_save(&saved);
  cmd_reset_state_noby();
  dlg_set_wait_cursor(true);
  // Cleared before the read, so that flags found set afterwards come from this dialog and not from
  // an earlier use of res.
  res->synchronous_only = 0;
  res->modal = 0;
  res->is_child = child ? 1 : 0;
  char instance[sizeof res->instance];
  txt_lcopy(instance, res->instance, sizeof instance);
  int rc = dlg_read(res);
  // Reading the file uses the parse state, so it is reset again before the object is built.
  cmd_reset_state_noby();
  // The saved flag is tested because cmd_busy is already 1 here and would refuse every
  // synchronous-only dialog. Nothing has been built yet, so freeing the resource is all the
  // cleanup needed.
  if (!rc && res->synchronous_only && from_gui && (busy || eng_toplevel_running)) {
    rc = 9100;
    dlg_free_resource(res);
  } else if (!rc) {
    if (dbg) dlg_dump_resource(res);
    rc = dlg_instantiate(res, from_gui, message);
    if (rc) {
      // Only a dialog object goes: another object of that name was refused
      // before anything was made of it.
      cls_key k = cls_find_key(instance);
      if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
      if (k && cls_isa(k, "d_resource")) (void)cls_drop(instance, false);
    } else {
      // Entered only once the object is complete, so a failed build never adds an entry to the
      // table.
      dlgtab_add(instance);
    }
    dlg_free_resource(res);
  }
  // The flag goes back to the caller's value, and ready is signalled only if the engine was idle
  // before, so a load inside a running command does not end its busy state.
  cmd_busy = busy;
  if (!busy) gui_set_ready();
  cmd_state_restore(&saved);
  dlg_set_wait_cursor(false);
  return rc;
}

int dlg_show(const char *instance, bool reset, UiId owner, bool center) {
  cls_key k = cls_find_key(instance);
  if (!k) return 111;
  (void)cls_deref(&k, nullptr, nullptr, nullptr);
  // A dialog already on screen is only brought forward; reset, owner and center have no effect
  // then.
  if (const UiId hr = dlg_get_id(k, "_dlg_hwnd")) {
    win_activate(hr);
    return 0;
  }
  // The terminal and batch mode make no windows: the object stays loaded.
  if (!ui().dialog || !ui().dialog->window_create) return err_report(8002);
  dlg_set_wait_cursor(true);
  // Both members are set before create_resource so that code running while the window is made can
  // read them.
  int rc = dlg_set_str(k, "_dlg_CLSRNAME", instance);
  if (!rc) rc = dlg_set_num(k, "_dlg_reset", reset ? 1 : 0);
  if (rc) {
    dlg_set_wait_cursor(false);
    return rc;
  }
  const UiId hr = create_resource(k, owner, center);
  // Without a window the dialog leaves the open-dialog table, yet the result is 0, so 0 alone does
  // not prove that a window is open.
  if (!hr) {
    dlgtab_remove(instance);
    dlg_set_wait_cursor(false);
    return 0;
  }
  // With every temporary name taken no backup exists, and the member names
  // none, so that Cancel has nothing to restore.
  char backup[16] = "";
  // The copy is made after the window, so it holds the values as they stand once the window has
  // been created.
  if (!dlg_backup_object(k, backup)) backup[0] = '\0';
  if ((rc = dlg_set_str(k, "_dlg_CLSBCK", backup))) return rc;
  dlg_set_wait_cursor(false);
  // Modality comes last, when the window and the backup are both in place.
  if (dlg_get_num(k, "_dlg_modal") == 1) {
    const UiId hw = dlg_get_id(k, "_dlg_hwnd"), ho = dlg_get_id(k, "_dlg_parenthwnd");
    // A dialog that is not a child, or one whose owner is a graph frame, takes the general modal
    // route; a child of any other owner takes the dialog one.
    if ((ho && gui_is_graph_frame(ho)) || dlg_get_num(k, "_dlg_isChild") != 1)
      (void)gui_modal_begin_end(hw, true, 1);
    else
      gui_dialog_modal_set(hw, true);
  }
  return 0;
}

// ---- copies under temporary names ---------------------------------------------------

bool dlg_temp_name(char *buf) {
  // The largest number gives "_dlg__100000", 12 characters and the terminator, which exactly fills
  // the 13 bytes; a higher bound would need a larger buffer in every caller. The name is found
  // free but not reserved, so the object must be made before the next call.
  for (int i = 0; i <= 100000; ++i) {
    std::snprintf(buf, 13, "_dlg__%d", i);
    if (!cls_find_key(buf)) return false;
  }
  return true;
}

// Returns a list of its own, so the caller can go through it while adding members to other
// objects.
std::vector<std::pair<std::string, cls_key>> dlg_instance_members(cls_key obj) {
  std::vector<std::pair<std::string, cls_key>> out;
  const cls_key dyn = cls_dynamic_members(obj);
  for (int32_t i = 0; i <= cls_array_lastindex(dyn); ++i) {
    cls_key k = cls_array_get(dyn, i);
    if (!k) continue;
    // The name is taken from the member key before cls_deref follows it to the object, and
    // cls_deref is asked for a name only if that gave none. Entries that are not instances, or
    // still have no name, are left out.
    char name[CLS_NAME_MAX + 1] = "";
    (void)cls_lookup(k, nullptr, nullptr, name);
    int type = 0;
    (void)cls_deref(&k, &type, nullptr, name[0] ? nullptr : name);
    if (type == CLS_INSTANCE && name[0]) out.emplace_back(name, k);
  }
  return out;
}

// Key items are followed, so the result is the object itself and not the item that refers to it.
cls_key dlg_object(const std::string &path) {
  if (path.empty()) return CLS_NULL;
  cls_key k = cls_find_key(path.c_str());
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}

std::string dlg_member_text(cls_key obj, const char *member) {
  const char *s = cls_member_string(obj, member);
  return s ? s : "";
}

// Declared member i of src into member i of dst, doubles and texts only.
static void copy_declared(cls_key src, cls_key dst) {
  // Members are paired by position, not by name, so the result is meaningful only when the two
  // classes declare them in the same order.
  const cls_key from = cls_instance_members(src), to = cls_instance_members(dst);
  for (int32_t i = 0; i <= cls_array_lastindex(from); ++i) {
    cls_key a = cls_array_get(from, i), b = cls_array_get(to, i);
    if (!a || !b) continue;
    int type = 0;
    (void)cls_deref(&a, &type, nullptr, nullptr);
    (void)cls_deref(&b, nullptr, nullptr, nullptr);
    // The types must agree on both sides, since dlg_copy_persistent can pair objects of different
    // classes; a mismatch leaves the target's value alone.
    if (type == CLS_DOUBLE && cls_typeof(b) == CLS_DOUBLE) {
      (void)cls_set_double(b, cls_get_double(a));
    } else if (type == CLS_STRING && cls_typeof(b) == CLS_STRING) {
      const char *s = cls_get_string(a, nullptr);
      (void)cls_set_string(b, s ? s : "");
    }
  }
}

cls_key dlg_clone_object(cls_key src, cls_key dst, const char *name) {
  char cls[CLS_NAME_MAX + 1];
  if (cls_typeof(src) != CLS_INSTANCE || !cls_classname(src, cls)[0]) return CLS_NULL;
  cls_key nk = CLS_NULL;
  // A null dst makes a top-level object; otherwise the copy becomes a member of dst. Both are
  // created with the class of src, so the declared members line up for copy_declared.
  if (!dst) {
    if (cls_new_named(&nk, name, cls, false)) return CLS_NULL;
  } else if (cls_setmember_object(dst, name, cls, &nk)) {
    return CLS_NULL;
  }
  (void)cls_deref(&nk, nullptr, nullptr, nullptr);
  copy_declared(src, nk);
  // Each nested instance is cloned in turn into the new object, and one failure makes the whole
  // result null. Lists and arrays added at run time are not copied, because dlg_instance_members
  // returns instances only.
  for (const auto &[member, k] : dlg_instance_members(src))
    if (!dlg_clone_object(k, nk, member.c_str())) return CLS_NULL;
  return nk;
}

cls_key dlg_backup_object(cls_key obj, char *name) {
  // True from dlg_temp_name means that no name was free. Otherwise name is filled in before the
  // cloning starts, so the caller must go by the returned key and not by the text.
  if (dlg_temp_name(name)) return CLS_NULL;
  return dlg_clone_object(obj, CLS_NULL, name);
}

void dlg_copy_persistent(cls_key src, cls_key dst, const char *classname) {
  for (const auto &[member, k] : dlg_instance_members(src)) {
    // The class filter picks the members to carry over; the rest of src is ignored.
    if (!cls_isa(k, classname)) continue;
    cls_key to = cls_member_key(dst, member.c_str());
    if (to) {
      (void)cls_deref(&to, nullptr, nullptr, nullptr);
    } else {
      char cls[CLS_NAME_MAX + 1];
      // The missing member is made with the source's own class, which may be derived from
      // classname. If it cannot be made, only this member is skipped.
      if (cls_setmember_object(dst, member.c_str(), cls_classname(k, cls), &to)) continue;
      (void)cls_deref(&to, nullptr, nullptr, nullptr);
    }
    // A member of dst that has the same name but is no instance stays as it is. Only declared
    // values are copied, without descending into nested objects.
    if (cls_typeof(to) == CLS_INSTANCE) copy_declared(k, to);
  }
}
