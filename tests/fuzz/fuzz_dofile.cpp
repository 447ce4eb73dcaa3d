// Fuzz target of the do-file reader, the tokenizer and the line pipeline:
// the input is one do-file, run under capture with nostop so that every
// line is read and executed whatever the lines before it returned.  The
// dataset files of the end-to-end tests lie beside it, under the names
// their do-files use.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  fz_session_reset();
  fz_fixtures_write();
  fz_write_file("in.do", data, size);
  fz_break_after(1000);
  (void)fz_exec("capture do in.do, nostop");
  fz_break_stop();
  fz_check_console("do");
  return 0;
}
