// Fuzz target of infile and infix: the input is the bytes of a file read as
// a user would read it: as a dictionary of infile (its data after it, or in
// the file it names), as a dictionary of infix, as free-format data for a
// variable list, with byvariable() too, and as fixed-column data for infix
// column specifications, and each kind again over a range of observations
// (`in`).  Each runs on one thread and then on three; both give the same
// code and the same data.  A file that loads is listed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/session.h"

namespace {

const char *const COMMANDS[] = {
    "infile using in.dct",
    "infile using in.dct, automatic",
    "infix using in.dct",
    "infile a str8 b c using in.dct",
    "infile a b using in.dct, byvariable(3)",
    "infix str s 1-4 x 5-7 2: y 1-3 using in.dct",
    "infile using in.dct in 2/3",
    "infix using in.dct in 2/4",
    "infile a str8 b c using in.dct in 2/4",
    "infix str s 1-4 x 5-7 using in.dct in 3/5",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  fz_session_reset();
  fz_write_file("in.dct", data, size);
  fz_break_after(2000);
  for (const char *command : COMMANDS)
    if (fz_load_threads(command, 3) == 0) (void)fz_exec("capture list if _n <= 20");
  fz_break_stop();
  fz_threads(1);
  fz_check_console("infile");
  return 0;
}
