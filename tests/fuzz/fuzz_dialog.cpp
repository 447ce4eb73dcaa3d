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
// every PROGRAM the file names is run, and every comment line
// "*! member call" is called on the dialog object (".main.ed.setvalue abc"
// as "*! main.ed.setvalue abc").  Both thread counts give the same codes,
// the same commands and the same count of controls made.  Every dialog
// made is discarded again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/dlgtable.h"
#include "dialog/program/dlgprog.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clspath.h"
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
// the "*!" lines.
struct Runs {
  std::vector<std::string> programs, calls;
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
    if (line.compare(0, 2, "*!") == 0) {
      r.calls.push_back(line.substr(2));
    } else if (line.compare(0, 8, "PROGRAM ") == 0) {
      const size_t b = line.find_first_not_of(' ', 8);
      if (b == std::string::npos) continue;
      std::string name = line.substr(b, line.find_first_of(" \t,", b) - b);
      if (!name.empty() && name.size() <= 32) r.programs.push_back(name);
    }
  }
  return r;
}

// Creates the dialog at the thread count and runs its programs and member
// calls; the codes and the commands the programs made, as one text.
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
    for (const std::string &call : runs.calls) {
      const cls_key dialog = cls_find_key(c.object);
      if (!dialog) break;
      state += "call " + std::to_string(dlg_run_method(call.c_str(), dialog)) + "\n";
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
