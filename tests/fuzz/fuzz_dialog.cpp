// Fuzz target of the dialog language: the input is the bytes of a dialog
// file fz.dlg on the ado path, created with `_dialog create` as a user
// would (plain, and with debug and a message), on one thread and then on
// three, each time into a fresh session; both give the same code.  Every
// dialog made is discarded again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/session.h"

namespace {

const char *const COMMANDS[] = {
    "_dialog create fz",
    "_dialog create fz, debug __NAME(d1) __MESSAGE(-hello-)",
};

int create(const char *command, int threads) {
  fz_session_reset();
  fz_threads(threads);
  (void)fz_exec("global S_ADO \".\"");
  const int rc = fz_capture(command);
  (void)fz_exec("capture _dialog discard");
  return rc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  fz_write_file("fz.dlg", data, size);
  fz_break_after(2000);
  for (const char *command : COMMANDS) {
    const int rc1 = create(command, 1);
    const int rc = create(command, 3);
    if (!fz_break_fired()) fz_check_same(command, rc1, "", rc, "", 3);
  }
  fz_break_stop();
  fz_threads(1);
  fz_check_console("_dialog");
  return 0;
}
