// Fuzz target of the dataset-file reader: the input is the bytes of a file
// given to `use`, loaded whole, then under an `if` that keeps some records
// and drops others (each record is tested where it is placed, after the
// last one kept: the condition compares it with that one), as a selection
// of its first variable under the same `if` (the subset, the condition and
// the block reader), and as a range of observations.  Each load runs on one
// thread and then on three; both give the same code and the same data.  On
// three threads the records are moved in blocks of a few bytes (a size
// drawn from the input's), so that a file of a few records reaches the
// pooled block reader, which otherwise starts above one block of a
// megabyte.  A file that loads is described and listed, which reads every
// value, label and format it brought.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/usesave.h"

#include "tests/fuzz/session.h"

namespace {

// The bytes of a block of records on the pool for an input of size bytes:
// 1 to 48, so that records of most widths make blocks of two records or of
// a few.
int64_t block_bytes(size_t size) { return 1 + (int64_t)(size % 48); }

// Notes, for a file of the other byte order that loaded records, the
// widths of the numbers its records were swapped in and the way it was
// loaded (every record, under an if, a subset of the variables).
void swapped(const uint8_t *data, size_t size, const char *how) {
  if (size < 2 || data[1] != 1 || dataset.N == 0) return;
  for (int32_t v = 0; v < var_table.count; ++v) {
    const int w = type_width(var_table.types[v]);
    if (!type_is_num(var_table.types[v]) || w < 2) continue;
    fz_reached(("dta_swap_records width " + std::to_string(w)).c_str());
    fz_reached((std::string("dta_swap_records ") + how).c_str());
  }
}

// Shows what a load brought.
void look() {
  (void)fz_exec("capture _describe");
  (void)fz_exec("capture list if _n <= 20");
  (void)fz_exec("capture summarize");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  fz_session_reset();
  fz_write_file("in.dta", data, size);
  const int64_t block = block_bytes(size);
  const auto blocks = [block](int threads) { dta_set_block_bytes(threads > 1 ? block : 0); };
  fz_break_after(2000);
  std::string first;
  if (fz_load_threads("use in.dta, clear", 3, blocks) == 0) {
    if (var_table.count > 0) first = var_table.names[0];
    swapped(data, size, "all");
    look();
  }
  if (!first.empty()) {
    // The first record is kept (there is none before it); a later one when
    // its first variable differs from the last kept.
    const std::string keep = " if _n == 1 | " + first + " != " + first + "[_n - 1]";
    if (fz_load_threads("use" + keep + " using in.dta, clear", 3, blocks) == 0) {
      swapped(data, size, "if");
      look();
    }
    if (fz_load_threads("use " + first + keep + " using in.dta, clear", 3, blocks) == 0) {
      swapped(data, size, "subset");
      look();
    }
  }
  if (fz_load_threads("use _all in 2/3 using in.dta, clear nolabel", 3, blocks) == 0) look();
  fz_break_stop();
  fz_threads(1);
  dta_set_block_bytes(0);
  fz_check_console("use");
  return 0;
}
