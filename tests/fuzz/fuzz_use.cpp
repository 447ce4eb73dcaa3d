// Fuzz target of the dataset-file reader: the input is the bytes of a file
// given to `use`, loaded whole and then as a selection of variables and
// observations, and as its first variable under an `if` (the subset, the
// condition and the block reader); a file that loads is described and
// listed, which reads every value, label and format it brought.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/datamem.h"

#include "tests/fuzz/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  fz_session_reset();
  fz_write_file("in.dta", data, size);
  fz_break_after(2000);
  std::string first;
  if (fz_exec("capture use in.dta, clear") == 0) {
    if (var_table.count > 0) first = var_table.names[0];
    (void)fz_exec("capture describe");
    (void)fz_exec("capture list if _n <= 20");
    (void)fz_exec("capture summarize");
  }
  if (!first.empty() && fz_exec("capture use " + first + " if _n > 1 using in.dta, clear") == 0)
    (void)fz_exec("capture list if _n <= 20");
  (void)fz_exec("capture use _all in 2/3 using in.dta, clear nolabel");
  fz_break_stop();
  fz_check_console("use");
  return 0;
}
