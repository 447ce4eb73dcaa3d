// Fuzz target of the Tovi compiler from source text: the input is Tovi
// source, run as a do-file holding a `tovi` block (its statements and
// definitions compiled and run one after another, an error ending the
// statement, not the block), on one thread and then on three, each time
// into a fresh session.  Tovi's functions and values are freed after each.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  std::string text = "tovi\n";
  text.append(reinterpret_cast<const char *>(data), size);
  text += "\nend\n";
  fz_write_file("in.do", reinterpret_cast<const uint8_t *>(text.data()), text.size());
  fz_break_after(2000);
  for (const int threads : {1, 3}) {
    fz_session_reset();
    fz_threads(threads);
    (void)fz_exec("capture do in.do");
    fz_check_console("tovi");
  }
  fz_break_stop();
  fz_threads(1);
  return 0;
}
