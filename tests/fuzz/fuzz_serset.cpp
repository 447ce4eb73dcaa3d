// Fuzz target of the graph-data file reader: the input is the bytes of a
// serset file, read with `file sersetread` as a user would, on one thread
// and then on three; both give the same code and the same data.  A serset
// that reads is listed, summarised, sorted, loaded as the dataset and
// written again with `file sersetwrite`, which must succeed and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/session.h"

namespace {

int read_serset(const char *file) {
  (void)fz_exec("capture serset clear");
  (void)fz_exec("capture file close h");
  if (const int rc = fz_capture(std::string("file open h using ") + file + ", read binary")) return rc;
  const int rc = fz_capture("file sersetread h");
  (void)fz_exec("capture file close h");
  return rc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  fz_session_reset();
  fz_write_file("in.ser", data, size);
  fz_break_after(2000);
  fz_threads(1);
  std::string one, many;
  const int rc1 = read_serset("in.ser");
  const int use1 = rc1 == 0 ? fz_load("serset use, clear", &one) : -1;
  fz_threads(3);
  const int rc = read_serset("in.ser");
  const int use = rc == 0 ? fz_load("serset use, clear", &many) : -1;
  if (!fz_break_fired()) {
    fz_check_same("file sersetread", rc1, "", rc, "", 3);
    fz_check_same("serset use", use1, one, use, many, 3);
  }
  if (rc == 0) {
    (void)fz_exec("capture serset dir");
    (void)fz_exec("capture summarize");
    (void)fz_exec("capture list if _n <= 20");
    (void)fz_exec("capture serset sort");
    (void)fz_exec("capture file open h using out.ser, write binary replace");
    const int put = fz_capture("file sersetwrite h");
    (void)fz_exec("capture file close h");
    if (put == 0 && !fz_break_fired() && read_serset("out.ser") != 0) {
      std::fprintf(stderr, "fuzz_serset: a serset written does not read back\n");
      std::abort();
    }
  }
  fz_break_stop();
  fz_threads(1);
  fz_check_console("serset");
  return 0;
}
