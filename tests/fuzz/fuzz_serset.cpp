// Fuzz target of the graph-data file reader: the input is the bytes of a
// serset file, read with `file sersetread` as a user would, on one thread
// and then on three; both give the same code and the same data.  A serset
// that reads is queried as graph commands query it (its facts, values and
// the hit tests of the macro function), summarised, dumped, drawn with the
// series subcommands of gdi (graphics off, as in batch), smoothed into new
// sersets, loaded as the dataset, described and listed, sorted, and written
// again with `file sersetwrite`, which must succeed and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/core/serset.h"
#include "tests/fuzz/session.h"

namespace {

// What graph commands ask of the current serset, and the sersets they
// derive from it.
const char *const QUERIES[] = {
    "serset",
    "serset summarize",
    "serset summarize, detail",
    "serset dump",
    "local r : serset varnames",
    "local r : serset N",
    "local r : serset k",
    "local r : serset id",
    "local r : serset min 1",
    "local r : serset max 2",
    "local r : serset type 1",
    "local r : serset format 2",
    "local r : serset varnum 1",
    "local r : serset onpoints 0 1 1 1 1 1 0 0",
    "local r : serset onpoints 0 1 1e300 -1e300 1 1 1 1",
    "local r : serset onlines 0 1 1 1 1 1 0 0 0 1",
    "local r : serset onlines 0 1 1 1 1 1 1 1 1 4",
    "local r : serset onpclines 0 1 0 1 1 1 1 1 0 0",
    "local r : serset inarea 0 1 1 1 . 0 0 0",
    "local r : serset inarea 0 1 1 1 0 1 1 1",
    "local r : serset inrarea 0 1 1 1 1 0 0 0",
    "local r : serset inpolyarea 0 1 0 1 1 1 0 0 0",
    "display serset(1, 1) \" \" serset(2, 1) \" \" strserset(1, 1) \" \" serset(1, 1e9)",
};

// The series subcommands of gdi over serset id.
const char *const DRAWS[] = {
    "gdi scatter %d 1 2",
    "gdi scatterline %d 1 2",
    "gdi scatterline_connect_type = stairstep",
    "gdi scatterline_connect_missing = yes",
    "gdi scatterline %d 2 1",
    "gdi scattervalue %d 1 2 1",
    "gdi scattervalue %d 1 2 2 %%6.2f",
    "gdi scatterweight %d 1 2 1 1",
    "gdi pointcloud %d 0 1 0 0 100 100",
    "gdi gm_jitter = 4",
    "gdi jitterseed = 12345",
    "gdi scatter %d 2 1",
};

const char *const DERIVED[] = {
    "serset create_xmedians 1 2",
    "serset create_xmedians 1 2, bands(3) logx",
    "serset create_cspline 1 2",
    "serset create_cspline 1 2, n(7)",
};

void query_current() {
  for (const char *q : QUERIES) (void)fz_capture(q);
}

void draw(int32_t id) {
  (void)fz_exec("capture set graphics off");
  if (fz_capture("gdi init 6 4 255 255 255") != 0) return;
  char line[128];
  for (const char *d : DRAWS) {
    std::snprintf(line, sizeof line, d, (int)id);
    (void)fz_capture(line);
  }
  (void)fz_exec("capture gdi end");
}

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
    const int32_t id = serset_current_id();
    (void)fz_exec("capture serset dir");
    query_current();
    draw(id);
    for (const char *d : DERIVED) {
      if (fz_capture(d) == 0) query_current();
      (void)fz_capture("serset " + std::to_string(id));
    }
    (void)fz_exec("capture _describe");
    (void)fz_exec("capture summarize");
    (void)fz_exec("capture list if _n <= 20");
    (void)fz_exec("capture serset sort");
    (void)fz_exec("capture serset sort 2 1");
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
