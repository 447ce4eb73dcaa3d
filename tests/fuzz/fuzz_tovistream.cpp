// Fuzz target of the Tovi matrix stream reader: the input is the bytes of
// one stream file.  What reads is written again and read back, which must
// succeed, and every value made is released.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/session.h"
#include "tovi/compiler/library/stream.h"
#include "tovi/compiler/values/tovivalue.h"

namespace {

// Reads the stream of file; the code, with *v the value on success.
int read_file(const std::string &file, tovi_value **v) {
  FILE *fp = std::fopen(file.c_str(), "rb");
  if (!fp) std::abort();
  char name[33];
  const int rc = tovi_stream_get(fp, v, name);
  std::fclose(fp);
  return rc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  tovi_value *v = nullptr;
  if (read_file(fz_write_file("in.stream", data, size), &v) != TOVI_STREAM_OK) return 0;
  const std::string out = fz_write_file("out.stream", nullptr, 0);
  FILE *fp = std::fopen(out.c_str(), "wb");
  if (!fp) std::abort();
  const int put = tovi_stream_put(fp, v);
  std::fclose(fp);
  tovi_free_value(v);
  if (put != TOVI_STREAM_OK) {
    std::fprintf(stderr, "fuzz_tovistream: a value read does not write: %d\n", put);
    std::abort();
  }
  tovi_value *back = nullptr;
  if (const int rc = read_file(out, &back); rc != TOVI_STREAM_OK) {
    std::fprintf(stderr, "fuzz_tovistream: a stream written does not read back: %d\n", rc);
    std::abort();
  }
  tovi_free_value(back);
  return 0;
}
