// The methods of pages and dialogs (classes d_dialog and d_resource, one
// resolver for both): each runs on the class system's current object and
// reads its argument from the tokenizer.
#include <cstring>
#include <string>
#include <vector>

#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/objects/dlgprops.h"
#include "dialog/program/dlgprog.h"
#include "dialog/runtime/dlgbutton.h"
#include "dialog/runtime/dlgchild.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgopen.h"
#include "dialog/runtime/dlgsvc.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/checks.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/winsvc.h"

namespace {

// Resolves method names of dialogs and pages to handlers and carries those methods out. A handler
// takes its arguments from the tokenizer, climbs from the current object to its dialog where it
// needs one, and mostly answers 111 when the object or window it depends on is missing. Button
// methods go on to the button dispatcher, Execute to the action-line handler, and GetSubmit to
// dlg_submit_command, which runs the Submit button's program. Title changes are stored in the
// object first and then shown in a window if there is one.
int nothing() { return 0; }


cls_key current() { return cls_ctx.context; }

// The window of the current object's dialog; 0 after the debug message.
UiId dialog_window(const char *msg, cls_key *dialog) {
  *dialog = dlg_dialog_of(current());
  // The dialog is tested first, so no id is looked up on a null key. A nonzero result therefore
  // also tells the caller that *dialog is set.
  const UiId hr = *dialog ? dlg_get_id(*dialog, "_dlg_hwnd") : 0;
  if (!hr) dlg_debug_msg(msg);
  return hr;
}

// Only the kind is read here; what follows it stays in the tokenizer for dlg_create_child and
// prop_create. Kinds match in upper case only, so "list" ends in 198.
int dlg_create() {
  const std::string kind = tok_next(tok_chars_std);
  static const struct {
    const char *word, *cls;
  } props[] = {{"DOUBLE", "d_double"},   {"PDOUBLE", "d_pdouble"}, {"BOOLEAN", "d_boolean"},
               {"PBOOLEAN", "d_pboolean"}, {"STRING", "d_string"}, {"PSTRING", "d_pstring"}};
  if (kind == "CHILD") return dlg_create_child();
  for (const auto &p : props)
    if (kind == p.word) return prop_create(p.cls);
  if (kind == "LIST" || kind == "ARRAY") {
    const std::string name = tok_next(tok_chars_std);
    if (name.empty()) {
      dlg_debug_msg("dlg_create missing name for LIST or ARRAY");
      return 198;
    }
    // A member that already exists counts as success and is left untouched, so creating the same
    // list twice keeps its contents.
    if (cls_member_key(current(), name.c_str())) return 0;
    return cls_setmember_array(current(), name.c_str());
  }
  dlg_debug_msg("dlg_create missing or improper name");
  return 198;
}

int dlg_execute() {
  cls_key dk;
  const UiId hr = dialog_window("dlg_execute handle for resource not found", &dk);
  if (!hr) return 111;
  const std::string action = dlg_word();
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  // The fields are filled after ctrlinfo_init so that the initialiser cannot overwrite them.
  ci.rck = dk;
  ci.hr = hr;
  (void)handle_message(&ci, action.c_str());
  // The outcome of the action line is dropped: 111 means that there was no window, and a refused
  // action still gives 0.
  return 0;
}

// The button is a template parameter because a handler takes no arguments: each button gets a
// plain function of its own. N is both the index into msgs and the code handed to the dispatcher,
// so the texts must stay in the order of the DLG_BTN_ values, with index 0 as a filler.
template <int N>
int press() {
  static const char *const msgs[] = {"", "dlg_ok handle for resource not found",
                                     "dlg_cancel handle for resource not found",
                                     "dlg_submit handle for resource not found",
                                     "dlg_reset handle for resource not found"};
  cls_key dk;
  const UiId hr = dialog_window(msgs[N], &dk);
  if (!hr) return 111;
  dlg_button_dispatch(hr, dk, N);
  return 0;
}

int dlg_getsubmit() {
  cls_key dk;
  const UiId hr = dialog_window("dlg_submit handle for resource not found", &dk);
  if (!hr) return 111;
  const std::string name = tok_next(tok_chars_std);
  // dlg_submit_command is given no size, so the buffer must have the full DLG_CMD_SIZE bytes.
  std::vector<char> cmd(DLG_CMD_SIZE);
  // The program may close the dialog, so the watch is set before it runs. Once it reports closed,
  // dk must not be used again, and the command is neither printed nor stored.
  const dlg_watch watch = dlg_watch_of(dk);
  dlg_submit_command(dk, cmd.data());
  if (dlg_watch_closed(watch)) return 0;
  // Without a property name the command is printed; with one it is stored in that property
  // instead.
  if (name.empty()) {
    (void)out_text(cmd.data());
    (void)out_newline();
    return 0;
  }
  cls_key prop = cls_member_key(dk, name.c_str());
  if (!prop) {
    dlg_debug_msg("STRING property not found");
    return 111;
  }
  (void)cls_deref(&prop, nullptr, nullptr, nullptr);
  // The property is itself an object, and the text belongs in its "value" member, not in the
  // property.
  const cls_key value = cls_member_key(prop, "value");
  if (!value) {
    dlg_debug_msg("dlg_submit value key not found");
    return 111;
  }
  return cls_set_string(value, cmd.data()) ? 111 : 0;
}

int dlg_settitle() {
  const std::string text = dlg_word();
  const cls_key obj = current();
  const cls_key dk = dlg_dialog_of(obj);
  if (!dk) {
    dlg_debug_msg("dlg_settitle rsrcname not found");
    return 111;
  }
  // When the method runs on a page, that page's own label changes; on the dialog itself a null
  // page selects the label of the first page.
  if (dlg_set_title(dk, dlg_is_page(obj) ? obj : CLS_NULL, text.c_str())) {
    dlg_debug_msg("dlg_settitle label not found");
    return 111;
  }
  return 0;
}

int dlg_settabtitle() {
  const std::string text = dlg_word();
  const cls_key page = current();
  // The stored title is changed before any window is looked for, so a page that is not on screen
  // keeps the new text.
  if (!cls_member_key(page, "tabtitle") || dlg_set_str(page, "tabtitle", text.c_str())) {
    dlg_debug_msg("dlg_settabtitle tabtitle not found");
    return 111;
  }
  // A page without a window has no tab to update, which is a normal case. The exits below also
  // give 0, because the title itself is already stored.
  if (!dlg_get_id(page, "_dlg_dwnd")) return 0;
  const cls_key dk = dlg_dialog_of(page);
  if (!dk || !cls_member_key(dk, "_dlg_thwnd")) {
    dlg_debug_msg("dlg_settabtitle thwnd key not found");
    return 0;
  }
  const UiId tab = dlg_get_id(dk, "_dlg_thwnd");
  if (!tab) {
    dlg_debug_msg("dlg_settabtitle thwnd not found");
    return 0;
  }
  // A back end may leave this entry null, and then only the stored title changes.
  if (ui().dialog->tab_set_text)
    ui().dialog->tab_set_text(tab, (int)dlg_get_num(page, "tabindex"), text.c_str());
  return 0;
}

// Works on windows only and stores nothing, so a page not on screen gives a debug message and 0.
int dlg_setactive() {
  const cls_key page = current();
  const UiId pw = dlg_get_id(page, "_dlg_dwnd");
  if (!pw) {
    dlg_debug_msg("dlg_tab_setactive dwnd key not found");
    return 0;
  }
  const cls_key dk = dlg_dialog_of(page);
  const UiId tab = dk ? dlg_get_id(dk, "_dlg_thwnd") : 0;
  if (!tab) {
    dlg_debug_msg("dlg_tab_setactive thwnd key not found");
    return 0;
  }
  // The tab control and the page are separate windows: the tab is selected first, then the page is
  // shown and activated.
  if (ui().dialog->tab_select) ui().dialog->tab_select(tab, (int)dlg_get_num(page, "tabindex"));
  if (ui().dialog->show) ui().dialog->show(pw, true);
  win_activate(pw);
  return 0;
}

}  // namespace

// Follows two names: _dlg_btnsubmit gives the name of the button member, and that button's uaction
// gives the name of the program. Emptying buf first makes every early return yield an empty
// command.
void dlg_submit_command(cls_key dialog, char *buf) {
  buf[0] = '\0';
  const char *member = cls_member_string(dialog, "_dlg_btnsubmit");
  cls_key b = member && *member ? cls_member_key(dialog, member) : CLS_NULL;
  if (!b) return;
  (void)cls_deref(&b, nullptr, nullptr, nullptr);
  const std::string uaction = dlg_member_text(b, "uaction");
  // Text that is not a valid name cannot name a program; the check runs quietly and leaves the
  // command empty.
  if (name_check(uaction.c_str(), false)) return;
  cls_key lines = cls_member_key(dialog, uaction.c_str());
  if (lines) (void)cls_deref(&lines, nullptr, nullptr, nullptr);
  char ctl[DLG_CTLNAME_SIZE] = "";
  const dlg_watch watch = dlg_watch_of(dialog);
  // The program runs first and the watch is asked afterwards. Either a failure or a closed dialog
  // discards whatever part of the command was already built.
  if (dlg_program_exec(buf, uaction.c_str(), lines, dialog, ctl, false) ||
      dlg_watch_closed(watch))
    buf[0] = '\0';
}

int dlg_set_title(cls_key dialog, cls_key page, const char *text) {
  int rc;
  // The label is stored before the window title changes, so a failure here leaves the title on
  // screen as it was.
  if (page)
    rc = cls_member_key(page, "label") ? dlg_set_str(page, "label", text) : 111;
  else
    rc = dlg_set_first_page_label(dialog, text);
  if (rc) return 111;
  const UiId hr = dlg_get_id(dialog, "_dlg_hwnd");
  if (hr && ui().dialog && ui().dialog->set_title) ui().dialog->set_title(hr, text);
  return 0;
}

// The first letter picks the case and strcmp settles the rest, so names are case-sensitive:
// "create" resolves and "Create" gives null. A new method must be added under its own initial, and
// an empty name falls to the default.
cls_handler dlg_class_method(const char *m) {
  switch (m[0]) {
    case 'C': return !strcmp(m, "Cancel") ? press<DLG_BTN_CANCEL> : nullptr;
    case 'E': return !strcmp(m, "Execute") ? dlg_execute : nullptr;
    case 'G': return !strcmp(m, "GetSubmit") ? dlg_getsubmit : nullptr;
    case 'O': return !strcmp(m, "Ok") ? press<DLG_BTN_OK> : nullptr;
    case 'R': return !strcmp(m, "Reset") ? press<DLG_BTN_RESET> : nullptr;
    case 'S': return !strcmp(m, "Submit") ? press<DLG_BTN_SUBMIT> : nullptr;
    case 'c': return !strcmp(m, "create") ? dlg_create : nullptr;
    // The constructor and destructor names resolve to a handler that does nothing, so calling them
    // succeeds.
    case 'd': return !strcmp(m, "destructor") ? nothing : nullptr;
    case 'n': return !strcmp(m, "new") ? nothing : nullptr;
    case 's':
      if (!strcmp(m, "setactive")) return dlg_setactive;
      if (!strcmp(m, "settitle")) return dlg_settitle;
      if (!strcmp(m, "settabtitle")) return dlg_settabtitle;
      return nullptr;
    default: return nullptr;
  }
}
