// Fuzz target of the dialog language: the input is the bytes of a dialog
// file fz.dlg on the ado path, up to a line "----" where there is one; what
// follows that line is the file fzinc.idlg that `INCLUDE fzinc` reads (with
// no such line the include file holds the whole input too, so that an
// include of itself is met).  The dialog is loaded with `_dialog create`
// and opened with `_dialog show` as a user would (plain, and with debug and
// a message), on one thread and then on three, each time into a fresh
// session on the fake back end of the window tests (w/uifake.h): its
// windows and controls are records that the dialog system reads and sets as
// it would the widgets, so that the controls' run-time code runs in batch
// too.  A dialog made runs what its controls and programs do at run time:
// every PROGRAM the file names is run, then, in the order of the file,
// every comment line "*! member call" is called on the dialog object
// (".main.ed.setvalue abc" as "*! main.ed.setvalue abc") and every comment
// line "*@ event" is sent to its windows as the widgets would report it:
//   *@ click PAGE.CTL        a click on the control (its button notice)
//   *@ choose PAGE.CTL N     item N of a list or combo box chosen
//   *@ dblclick PAGE.CTL     a double click on a list
//   *@ type PAGE.CTL TEXT    TEXT typed into the field, key by key
//   *@ key PAGE.CTL N        key N pressed in the control
//   *@ focus PAGE.CTL        the control takes the focus and loses it
//   *@ press ok|cancel|submit|N   the dialog's own button (N a command id)
//   *@ tab N                 tab N of the tab control selected
//   *@ close                 the close box
//   *@ move X Y              the window moved
// An event names the dialog made by the command, or with the prefix
// "child NAME " the child dialog of that object name.  Both thread counts
// give the same codes, the same commands and the same count of controls
// made.  Every dialog made is discarded again.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/controls/dlgctls.h"
#include "dialog/dlgtable.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/program/dlgprog.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "tests/fuzz/session.h"
#include "w/keyqueue.h"
#include "w/uifake.h"
#include "w/uifakectl.h"

namespace {

struct Create {
  const char *command;
  const char *object;  // the dialog object the command makes
};

// `_dialog create` loads the object alone; `_dialog show` also makes its
// windows and controls.
const Create COMMANDS[] = {
    {"_dialog create fz", "fz_dlg"},
    {"_dialog show fz", "fz_dlg"},
    {"_dialog show fz, debug __NAME(d1) __MESSAGE(-hello-)", "d1_dlg"},
};

// The names after PROGRAM at the start of a line, and the member calls of
// the "*!" lines and the events of the "*@" lines in file order (the first
// character '!' or '@').
struct Runs {
  std::vector<std::string> programs, acts;
};

Runs runs_of(const std::string &text) {
  Runs r;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t lead = line.find_first_not_of(" \t");
    if (lead == std::string::npos) continue;
    line.erase(0, lead);
    if (line.compare(0, 2, "*!") == 0 || line.compare(0, 2, "*@") == 0) {
      r.acts.push_back(line.substr(1));
    } else if (line.compare(0, 8, "PROGRAM ") == 0) {
      const size_t b = line.find_first_not_of(' ', 8);
      if (b == std::string::npos) continue;
      std::string name = line.substr(b, line.find_first_of(" \t,", b) - b);
      if (!name.empty() && name.size() <= 32) r.programs.push_back(name);
    }
  }
  return r;
}

cls_key deref_member(cls_key obj, const std::string &name) {
  cls_key k = obj ? cls_member_key(obj, name.c_str()) : 0;
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}

// The window of control PAGE.CTL of the dialog, 0 when there is none.
UiId control_window(cls_key dialog, const std::string &path) {
  const size_t dot = path.find('.');
  if (dot == std::string::npos) return 0;
  const cls_key page = deref_member(dialog, path.substr(0, dot));
  const cls_key ctl = deref_member(page, path.substr(dot + 1));
  return ctl ? dlg_get_id(ctl, "cwnd") : 0;
}

// Sends one "*@" event to the dialog object named `object` (or to the child
// that the event names); what happened, as a line of the state.
std::string send_event(const char *object, std::string ev) {
  std::string name = object;
  ev.erase(0, std::min(ev.size(), ev.find_first_not_of(' ')));
  if (ev.compare(0, 6, "child ") == 0) {
    const size_t end = ev.find(' ', 6);
    if (end == std::string::npos) return "event ?\n";
    name = ev.substr(6, end - 6);
    ev.erase(0, end + 1);
  }
  cls_key dialog = cls_find_key(name.c_str());
  if (dialog) (void)cls_deref(&dialog, nullptr, nullptr, nullptr);
  if (!dialog) return "event none\n";
  if (name != object && !is_missing(dlg_get_num(dialog, "_dlg_isChild")) &&
      dlg_get_num(dialog, "_dlg_isChild") != 0)
    fz_reached("child dialog");
  const UiId window = dlg_get_id(dialog, "_dlg_hwnd");
  std::vector<std::string> w;
  for (size_t at = 0; at < ev.size();) {
    const size_t b = ev.find_first_not_of(' ', at);
    if (b == std::string::npos) break;
    size_t e = ev.find(' ', b);
    if (e == std::string::npos) e = ev.size();
    w.push_back(ev.substr(b, e - b));
    at = e;
  }
  if (w.empty() || !window || !dlg_is_dialog_window(window)) return "event -\n";
  const auto number = [&](size_t i) { return i < w.size() ? std::atoi(w[i].c_str()) : 0; };
  const std::string &what = w[0];
  if (what == "press") {
    const std::string b = w.size() > 1 ? w[1] : "";
    const int id = b == "ok" ? DLG_ID_OK : b == "cancel" ? DLG_ID_CANCEL
                 : b == "submit" ? DLG_ID_SUBMIT : number(1);
    dlg_window_command(window, id, 0);
    fz_reached("dialog button");
  } else if (what == "tab") {
    dlg_window_tab_changed(window, number(1));
  } else if (what == "close") {
    dlg_window_close_box(window);
  } else if (what == "move") {
    dlg_window_moved(window, number(1), number(2));
  } else {
    const UiId ctl = w.size() > 1 ? control_window(dialog, w[1]) : 0;
    if (!ctl) return "event " + what + " -\n";
    fz_reached("control event");
    bool r = false;
    if (what == "click") {
      r = dlg_page_command(ctl, DLG_BN_CLICKED);
    } else if (what == "choose" || what == "dblclick") {
      if (what == "choose") ui_fake_list_click(ctl, number(2));
      r = dlg_page_command(ctl, what == "choose" ? DLG_LBN_SELCHANGE : DLG_LBN_DBLCLK);
    } else if (what == "type") {
      const std::string text = w.size() > 2 ? ev.substr(ev.find(w[1]) + w[1].size() + 1) : "";
      for (char c : text) {
        if (dlg_control_event(ctl, DLG_EV_CHAR, (unsigned char)c, false, 0)) continue;
        // The page may have closed the dialog on the key before.
        if (!dlg_is_dialog_window(window)) break;
        if (ui_fake_type_char(ctl, c)) r = dlg_page_command(ctl, DLG_EN_CHANGE) || r;
      }
    } else if (what == "key") {
      r = dlg_control_event(ctl, DLG_EV_KEY_DOWN, number(2), false, 0);
    } else if (what == "focus") {
      r = dlg_control_event(ctl, DLG_EV_FOCUS_IN, 0, false, 0);
      r = dlg_control_event(ctl, DLG_EV_FOCUS_OUT, 0, false, 0) || r;
    } else {
      return "event " + what + " ?\n";
    }
    return "event " + what + " " + std::to_string(r) + "\n";
  }
  return "event " + what + "\n";
}

// Creates the dialog at the thread count and runs its programs, member
// calls and events; the codes and the commands the programs made, as one
// text.
std::string create(const Create &c, const Runs &runs, int threads) {
  fz_session_reset();
  fz_threads(threads);
  // A main window of 800 x 600 at the origin, in a work area of that size.
  ui_fake_install(true);
  UiFake &fake = ui_fake();
  fake.windows[fake.main].cx = 800;
  fake.windows[fake.main].cy = 600;
  keyq_reset();
  dlgtab_clear();
  dlg_placement = dlg_placement_state{};
  (void)fz_exec("global S_ADO \".\"");
  const int rc = fz_capture(c.command);
  std::string state = "create " + std::to_string(rc) + "\n";
  if (rc == 0) {
    std::vector<char> command(DLG_CMD_SIZE), control(DLG_CTLNAME_SIZE);
    for (const std::string &name : runs.programs) {
      // The object is looked up again each time: a program may close the
      // dialog or a call drop it.
      const cls_key dialog = cls_find_key(c.object);
      if (!dialog) break;
      int closed = 0;
      const int prc = dlg_program_run(dialog, name.c_str(), command.data(), &closed, control.data());
      state += "program " + name + " " + std::to_string(prc) + " " + std::to_string(closed) + " [" +
               command.data() + "] [" + control.data() + "]\n";
    }
    for (const std::string &act : runs.acts) {
      if (act[0] == '@') {
        state += send_event(c.object, act.substr(1));
        continue;
      }
      const cls_key dialog = cls_find_key(c.object);
      if (!dialog) break;
      state += "call " + std::to_string(dlg_run_method(act.c_str() + 1, dialog)) + "\n";
    }
  }
  state += "controls " + std::to_string(ui_fake_controls().size()) + "\n";
  (void)fz_exec("capture _dialog discard");
  keyq_reset();
  dlgtab_clear();
  ui_fake_remove();
  fz_check_console(c.command);
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  const std::string text(reinterpret_cast<const char *>(data), size);
  const size_t cut = text.find("\n----\n");
  const std::string main = cut == std::string::npos ? text : text.substr(0, cut + 1);
  const std::string inc = cut == std::string::npos ? text : text.substr(cut + 6);
  fz_write_file("fz.dlg", reinterpret_cast<const uint8_t *>(main.data()), main.size());
  fz_write_file("fzinc.idlg", reinterpret_cast<const uint8_t *>(inc.data()), inc.size());
  const Runs runs = runs_of(text);
  fz_break_after(2000);
  for (const Create &c : COMMANDS) {
    const std::string one = create(c, runs, 1);
    const std::string many = create(c, runs, 3);
    if (!fz_break_fired()) fz_check_same(c.command, 0, one, 0, many, 3);
  }
  fz_break_stop();
  fz_threads(1);
  fz_check_console("_dialog");
  return 0;
}
