// Fuzz target of insheet: the input is the bytes of a text file, imported
// as a user would import it (the delimiter found, comma-separated without
// names in doubles, tab-separated into a variable list, with a delimiter of
// its own), first on one thread and then on three with the text cut into
// pieces of a length drawn from the input's size: a few bytes, so that the
// pooled readers meet a cut at every kind of place, or 64 bytes and more, so
// that the cutter's scan walks whole blocks of 64 (with and without quotes
// and line ends in them) and their tails.
// Both runs give the same code and the same data; a file that loads is
// listed and summarised.  Inputs run to 16 KiB (run.sh sets -max_len): a
// line of more fields than the 2,048 variables a dataset holds at first is
// longer than libFuzzer's default of 4,096 bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/datacmd/insheet.h"
#include "tests/fuzz/session.h"

namespace {

// The length of the pieces for an input of size bytes: half the sizes cut
// every 1 to 17 bytes, a quarter every 64 to 192, and a quarter into two or
// three pieces of many blocks each (a text shorter than two pieces is read
// whole).
int64_t cut_bytes(size_t size) {
  const int64_t n = (int64_t)size;
  switch (n % 4) {
    case 0:
    case 1: return 1 + n % 17;
    case 2: return 64 + n / 4 % 129;
    default: return n / 3 > 64 ? n / 3 : 64;
  }
}

const char *const COMMANDS[] = {
    "insheet using in.csv",
    "insheet using in.csv, comma nonames double",
    "insheet a b c using in.csv, tab",
    "insheet using in.csv, delimiter(\";\") names case",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  fz_session_reset();
  fz_write_file("in.csv", data, size);
  // The distance of the cuts a function of the input, so that the fuzzer
  // moves them.
  const int64_t chunk = cut_bytes(size);
  fz_break_after(2000);
  for (const char *command : COMMANDS) {
    const int rc =
        fz_load_threads(command, 3, [&](int threads) { insheet_set_chunk_bytes(threads > 1 ? chunk : 0); });
    if (rc == 0) {
      (void)fz_exec("capture list if _n <= 20");
      (void)fz_exec("capture summarize");
    }
  }
  fz_break_stop();
  fz_threads(1);
  insheet_set_chunk_bytes(0);
  fz_check_console("insheet");
  return 0;
}
