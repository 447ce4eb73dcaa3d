// The dialog's own buttons and the delivery of the commands they build.
// A PROGRAM may run actions that close the dialog it belongs to; every
// routine that runs one watches the dialog and stops reading it once it
// is closed.
#include "dialog/runtime/dlgbutton.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/program/dlgprog.h"
#include "viewer/viewer.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgopen.h"
#include "dialog/runtime/dlgsvc.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/checks.h"
#include "engine/core/text.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/winsvc.h"

namespace {

constexpr const char *MEMBERS[] = {"_dlg_btnok",    "_dlg_btncancel", "_dlg_btnsubmit",
                                   "_dlg_btnreset", "_dlg_btnhelp",   "_dlg_btncopy"};

// Delivery modes.
enum : int { MODE_NONE = 0, MODE_RUN = 2, MODE_CMDWIN = 3, MODE_CLIPBOARD = 4, MODE_GLOBAL = 5,
             MODE_HIDDEN = 6, MODE_PARENT = 7 };

cls_key deref(cls_key k) {
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}

cls_key button_of(cls_key dialog, int n) {
  const char *name = cls_member_string(dialog, MEMBERS[n - 1]);
  return name && *name ? deref(cls_member_key(dialog, name)) : CLS_NULL;
}

// The mode a button's target asks for; MODE_NONE for anything else.
int target_mode(const std::string &target) {
  tok_fullstate saved;
  tok_save_all(&saved);
  std::vector<char> buf(target.begin(), target.end());
  buf.push_back('\0');
  tok_set(buf.data());
  const std::string w1 = tok_next(tok_chars_std);
  const std::string w2 = tok_next(tok_chars_std);
  const std::string w3 = w2.empty() ? "" : std::string(tok_next(tok_chars_std));
  tok_restore_all(&saved);
  if (w1 == "nuvra" && w2.empty()) return MODE_RUN;
  if (w1 == "nuvra" && w2 == "hidden" && w3.empty()) return MODE_HIDDEN;
  if (!w2.empty()) return MODE_NONE;
  if (w1 == "cmdwin") return MODE_CMDWIN;
  if (w1 == "clipboard") return MODE_CLIPBOARD;
  if (w1 == "_parent") return MODE_PARENT;
  return MODE_NONE;
}

// Replaces the Command window's text and submits it: without a Command
// window the clearing key, the text and Enter are queued.  The whole
// command or nothing: 9023 after the busy box when it does not fit.
int submit_whole(const std::string &text, UiId owner) {
  const uint64_t need = text.size() + 1 + (cmdwin_exists() ? 0 : 1);
  if (need > keyq_room()) return dlg_busy_box(owner);
  cmdwin_set_text(text.c_str());
  cmdwin_submit();
  return 0;
}

int deliver_to_parent(cls_key dialog, int n, const std::string &cmd) {
  const char *exit = cls_member_string(dialog, "_dlg_cmdExitString");
  if (!exit) return 0;
  const std::string exit_string = exit;
  const std::string parent_name = dlg_member_text(dialog, "_parent");
  const cls_key parent = dlg_object(parent_name);
  if (!parent) {
    dlg_debug_msg("process_btn cannot get parent key");
    return 111;
  }
  const cls_key value = dlg_object(parent_name + "." + exit_string + ".value");
  if (!value) {
    dlg_error_msg((exit_string + " does not exist in parent").c_str());
    return 0;
  }
  if (cls_typeof(value) == CLS_STRING) (void)cls_set_string(value, cmd.c_str());
  const char *member = n == DLG_BTN_OK ? "_dlg_cmdOkAction" : n == DLG_BTN_SUBMIT ? "_dlg_cmdSubmitAction" : nullptr;
  const char *action = member ? cls_member_string(dialog, member) : nullptr;
  if (action && *action) {
    std::string line = action;
    if (line.size() > 169) line.resize(169);
    ctrlinfo ci;
    ctrlinfo_init(&ci);
    ci.rck = parent;
    (void)handle_message(&ci, line.c_str());
  }
  return 0;
}

// The end of a modal state for a dialog that closes.
void modal_end(UiId hr, cls_key dialog) {
  if (dlg_get_num(dialog, "_dlg_modal") != 1) return;
  const UiId owner = dlg_get_id(dialog, "_dlg_parenthwnd");
  if ((owner && gui_is_graph_frame(owner)) || dlg_get_num(dialog, "_dlg_isChild") != 1)
    (void)gui_modal_begin_end(hr, false, 1);
  else
    gui_dialog_modal_set(hr, false);
}

}  // namespace

int dlg_busy_box(UiId owner) {
  (void)stopbox_owned(BOX_STOP, owner,
                      "Nuvra is busy and cannot perform the action you requested.",
                      "Wait until Nuvra has completed the current command",
                      "and make sure all \"more\" conditions have been cleared.");
  return 9023;
}

int process_btn(cls_key dialog, int n) {
  const cls_key b = button_of(dialog, n);
  if (!b) return 0;
  const std::string uaction = dlg_member_text(b, "uaction");
  if (name_check(uaction.c_str(), false)) return 0;
  const char *target = cls_member_string(b, "target");
  if (!target) return 0;
  int mode = target_mode(target);
  if (mode == MODE_NONE) return 0;
  if (!guixeqcmd) mode = MODE_GLOBAL;
  const dlg_watch watch = dlg_watch_of(dialog);
  const UiId owner = watch.window;
  std::vector<char> buf(DLG_CMD_SIZE);
  char ctl[DLG_CTLNAME_SIZE] = "";
  const cls_key lines = deref(cls_member_key(dialog, uaction.c_str()));
  const int rc = dlg_program_exec(buf.data(), uaction.c_str(), lines, dialog, ctl, true);
  if (dlg_watch_closed(watch)) return rc;
  if (rc) {
    (void)dlg_set_str(dialog, "_dlg_CLSTODO", "");
    return rc;
  }
  const std::string cmd = buf.data();
  switch (mode) {
    case MODE_RUN: return submit_whole(cmd, owner);
    case MODE_CMDWIN: cmdwin_set_text(cmd.c_str()); return 0;
    case MODE_CLIPBOARD: dlg_copy_to_clipboard(cmd.c_str()); return 0;
    case MODE_GLOBAL: return submit_whole("global S_GUICMD `\"" + cmd + "\"'", owner);
    case MODE_HIDDEN:
      if ((uint64_t)cmd.size() + 2 > keyq_room()) return dlg_busy_box(owner);
      submit_command(cmd.c_str(), gui_gedi_debug_level() >= 3);
      return 0;
    case MODE_PARENT: return deliver_to_parent(dialog, n, cmd);
    default: return 0;
  }
}

void dlg_button_pressed(cls_key dialog, cls_key button) {
  for (int n = 1; n <= 6; ++n) {
    if (button_of(dialog, n) != button) continue;
    if (n == DLG_BTN_OK && dlg_member_text(dialog, "_dlg_CLSTODO") == "_dlg_btnok") return;
    dlg_button_dispatch(dlg_get_id(dialog, "_dlg_hwnd"), dialog, n);
    return;
  }
}

void dlg_button_dispatch(UiId hr, cls_key dialog, int n) {
  switch (n) {
    case DLG_BTN_OK: dlg_press_ok(hr, dialog); break;
    case DLG_BTN_CANCEL: dlg_press_cancel(hr, dialog); break;
    case DLG_BTN_SUBMIT: dlg_press_submit(hr, dialog); break;
    case DLG_BTN_RESET: dlg_press_reset(hr, dialog); break;
    case DLG_BTN_HELP: dlg_press_help(hr, dialog); break;
    case DLG_BTN_COPY: dlg_press_copy(hr, dialog); break;
    default: break;
  }
}

void dlg_press_ok(UiId hr, cls_key dialog) {
  cls_key child;
  if (dlg_open_child(dialog, &child)) {
    const char *label = dlg_first_page_label(child);
    const std::string line1 =
        std::string("The \"") + (label ? label : "") + "\" dialog requires your attention.";
    std::string line2 = "You must close that dialog before you can proceed.";
    if (const cls_key ok = button_of(child, DLG_BTN_OK)) {
      const std::string ok_label = dlg_member_text(ok, "label");
      if (!ok_label.empty())
        line2 = "Either press \"" + ok_label + "\" on that dialog or close it before proceeding.";
    }
    (void)stopbox_owned(BOX_STOP, hr, line1.c_str(), line2.c_str());
    win_activate(dlg_get_id(child, "_dlg_hwnd"));
    return;
  }
  if (dlg_set_str(dialog, "_dlg_CLSTODO", "_dlg_btnok")) return;
  const dlg_watch watch = dlg_watch_of(dialog);
  const int rc = process_btn(dialog, DLG_BTN_OK);
  if (dlg_watch_closed(watch) || rc) return;
  modal_end(hr, dialog);
  const UiId owner = dlg_get_id(dialog, "_dlg_parenthwnd");
  dlg_window_close(hr);
  win_activate(owner);
}

void dlg_press_cancel(UiId hr, cls_key dialog) {
  const dlg_watch watch = dlg_watch_of(dialog);
  (void)dlg_close_children(dialog, false);
  if (dlg_watch_closed(watch) || dlg_set_str(dialog, "_dlg_CLSTODO", "_dlg_btncancel")) return;
  const int rc = process_btn(dialog, DLG_BTN_CANCEL);
  if (dlg_watch_closed(watch) || rc) return;
  modal_end(hr, dialog);
  dlg_window_close(hr);
}

void dlg_press_submit(UiId, cls_key dialog) {
  const dlg_watch watch = dlg_watch_of(dialog);
  (void)process_btn(dialog, DLG_BTN_SUBMIT);
  if (dlg_watch_closed(watch)) return;
  const std::string backup = dlg_member_text(dialog, "_dlg_CLSBCK");
  if (backup.empty() || !dlg_object(backup) || dlg_member_text(dialog, "_dlg_CLSRNAME").empty()) return;
  (void)cls_drop(backup.c_str(), false);
  (void)dlg_clone_object(dialog, CLS_NULL, backup.c_str());
}

void dlg_press_reset(UiId hr, cls_key dialog) {
  const std::string rsrcname = dlg_member_text(dialog, "_dlg_rsrcname");
  const std::string rsrcfname = dlg_member_text(dialog, "_dlg_rsrcfname");
  if (rsrcname.empty() || rsrcfname.empty()) return;
  if (dlg_get_num(dialog, "_dlg_asynchronous") == 0 && cmd_busy) {
    (void)stopbox_owned(BOX_STOP, hr,
                        "This dialog cannot be (R) reset while Nuvra is busy.",
                        "Please try again when Nuvra has finished processing the current command.");
    return;
  }
  const bool child = dlg_get_num(dialog, "_dlg_isChild") == 1;
  const bool modal = dlg_get_num(dialog, "_dlg_modal") == 1;
  const char *kept_names[] = {"_dlg_cmdExitString", "_dlg_cmdOkAction", "_dlg_cmdSubmitAction",
                              "_parent", "_dlg_baseParent"};
  std::vector<std::string> kept;
  for (const char *m : kept_names) kept.push_back(dlg_member_text(dialog, m));
  if (kept[1].size() > 178) kept[1].resize(178);
  if (kept[2].size() > 178) kept[2].resize(178);
  std::string label;
  if (child)
    if (const char *l = dlg_first_page_label(dialog)) label = std::string(l).substr(0, 5400);
  const UiId owner = dlg_get_id(dialog, "_dlg_parenthwnd");
  (void)dlg_close_children(dialog, true);
  char tmpname[16];
  if (dlg_temp_name(tmpname)) return;
  cls_key tmp;
  if (cls_new_named(&tmp, tmpname, "d_resource", false)) return;
  tmp = deref(tmp);
  dlg_copy_persistent(dialog, tmp, "d_persistent");
  const bool keep_submit = cls_member_key(dialog, "_dlg_btnsubmit") != CLS_NULL;
  const bool keep_copy = cls_member_key(dialog, "_dlg_btncopy") != CLS_NULL;
  modal_end(hr, dialog);
  dlg_window_close(hr);
  (void)cls_drop(rsrcname.c_str(), false);
  auto res = std::make_unique<dlg_resource>();
  txt_lcopy(res->name, rsrcfname.c_str(), sizeof res->name);
  txt_lcopy(res->instance, rsrcname.c_str(), sizeof res->instance);
  res->keep_submit = keep_submit;
  res->keep_copy = keep_copy;
  if (dlg_load(res.get(), false, true, child, nullptr)) {
    (void)cls_drop(tmpname, false);
    return;
  }
  const cls_key fresh = dlg_object(rsrcname);
  if (fresh) {
    for (size_t i = 0; i < kept.size(); ++i)
      if (!kept[i].empty()) (void)dlg_set_str(fresh, kept_names[i], kept[i].c_str());
    if (child) (void)dlg_set_num(fresh, "_dlg_isChild", 1);
    if (modal) (void)dlg_set_num(fresh, "_dlg_modal", 1);
    if (child && !label.empty()) (void)dlg_set_first_page_label(fresh, label.c_str());
    dlg_copy_persistent(tmp, fresh, "d_persistent");
  }
  (void)cls_drop(tmpname, false);
  (void)dlg_show(rsrcname.c_str(), true, owner, false);
}

void dlg_press_help(UiId, cls_key dialog) {
  const cls_key b = button_of(dialog, DLG_BTN_HELP);
  if (!b) return;
  std::string topic = dlg_member_text(b, "uaction");
  tok_fullstate saved;
  tok_save_all(&saved);
  std::vector<char> buf(topic.begin(), topic.end());
  buf.push_back('\0');
  tok_set(buf.data());
  (void)viewer_dialog_help();
  tok_restore_all(&saved);
}

void dlg_press_copy(UiId, cls_key dialog) { (void)process_btn(dialog, DLG_BTN_COPY); }

bool dlg_close_children(cls_key dialog, bool discard) {
  for (const auto &[member, link] : dlg_instance_members(dialog)) {
    if (!cls_isa(link, "d_child")) continue;
    const std::string name = dlg_member_text(link, "_dlg_rsrcname");
    const cls_key child = dlg_object(name);
    if (!child) continue;
    if (!dlg_close_children(child, discard) && !discard) return false;
    if (!discard) {
      (void)dlg_set_str(child, "_dlg_CLSTODO", "_dlg_btncancel");
      if (process_btn(child, DLG_BTN_CANCEL)) return false;
    }
    if (const cls_key c = dlg_object(name))
      if (const UiId w = dlg_get_id(c, "_dlg_hwnd")) dlg_window_close(w);
    if (discard) (void)cls_drop(name.c_str(), false);
  }
  return true;
}

bool dlg_open_child(cls_key dialog, cls_key *child) {
  for (const auto &[member, link] : dlg_instance_members(dialog)) {
    if (!cls_isa(link, "d_child")) continue;
    const cls_key c = dlg_object(dlg_member_text(link, "_dlg_rsrcname"));
    if (c && cls_member_key(c, "_dlg_hwnd") && dlg_is_dialog_window(dlg_get_id(c, "_dlg_hwnd"))) {
      *child = c;
      return true;
    }
  }
  return false;
}

void dlg_copy_to_clipboard(const char *text) {
  if (!ui().clipboard_set_text || !ui().clipboard_set_text(text))
    (void)stopbox(BOX_STOP, "The clipboard will not accept",
                  "the amount of data you are trying to copy");
}

void dlg_discard_objects(cls_key dialog) {
  const char *todo_p = cls_member_string(dialog, "_dlg_CLSTODO");
  const std::string todo = todo_p ? todo_p : "_dlg_btncancel";
  const std::string name = dlg_member_text(dialog, "_dlg_CLSRNAME");
  const std::string backup = dlg_member_text(dialog, "_dlg_CLSBCK");
  if (todo == "_dlg_btnok") {
    if (!backup.empty() && dlg_object(backup)) (void)cls_drop(backup.c_str(), false);
    char tmp[16];
    if (name.empty() || dlg_temp_name(tmp) || !dlg_clone_object(dialog, CLS_NULL, tmp)) return;
    (void)cls_drop(name.c_str(), false);
    (void)cls_rename(name.c_str(), tmp);
  } else if (todo == "_dlg_btncancel") {
    const cls_key b = dlg_object(backup);
    if (!b) return;
    dlg_copy_persistent(dialog, b, "d_persistent");
    dlg_copy_persistent(dialog, b, "d_child");
    if (!name.empty()) (void)cls_drop(name.c_str(), false);
    if (!name.empty()) (void)dlg_clone_object(b, CLS_NULL, name.c_str());
    (void)cls_drop(backup.c_str(), false);
  }
}
