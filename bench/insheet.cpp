// insheet through the dispatcher on 10^6 rows of 13 mixed columns (bytes,
// ints, longs, floats, doubles and short strings) under a names line.  The
// floor is one plain C++ pass over the same file that splits the fields at
// the commas and converts the numeric ones; insheet reads the file in
// several passes (delimiter, size, types, store), so the ratio stays a
// small multiple of one pass.
#include <fcntl.h>

#include <charconv>
#include <cstring>
#include <vector>

#include "bench/text_files.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int ROWS = 1000000;
constexpr uint32_t MEMORY = 400u << 20;

std::string path;
double file_bytes = 0;

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = bench_text_ready(MEMORY, "insheet", ".csv", [](FILE *f) {
    fputs("id,b,i,l,f1,f2,d,s1,s2,n1,n2,n3,s3\n", f);
    uint64_t s = BENCH_SEED;
    for (int r = 1; r <= ROWS; r++) {
      const uint64_t a = bench_xorshift(s), b = bench_xorshift(s);
      fprintf(f, "%d,%d,%d,%d,%.3f,%.2f,%.9f,name%d,\"t, %d\",%d,%d,%.1f,x%d\n", r, (int)(a % 100),
              (int)(a % 30000), (int)(a % 2000000000), (double)(b % 100000) / 1000.0,
              (double)(b % 1000) / 100.0, (double)(a >> 11) / 9007199254740992.0, (int)(b % 1000),
              (int)(a % 77), (int)(b % 120), (int)(a % 7), (double)(b % 500) / 10.0, r % 13);
    }
  }, &path, &file_bytes) ? 1 : -1;
  return state > 0;
}

// One pass: fields split at commas outside quotes, numbers converted.
void floor_pass() {
  const int fd = open(path.c_str(), O_RDONLY);
  std::vector<char> buf(1 << 16);
  std::string field;
  double sum = 0;
  bool inside = false;
  ssize_t n;
  while ((n = read(fd, buf.data(), buf.size())) > 0) {
    for (ssize_t k = 0; k < n; k++) {
      const char c = buf[(size_t)k];
      if (c == '"') inside = !inside;
      else if (!inside && (c == ',' || c == '\n')) {
        double x;
        if (std::from_chars(field.data(), field.data() + field.size(), x).ec == std::errc()) sum += x;
        field.clear();
      } else field.push_back(c);
    }
  }
  close(fd);
  benchmark::DoNotOptimize(sum);
}

void BM_Insheet(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or file");
  bench_text_compare(state, "insheet using " + path + ", clear", floor_pass, ROWS, file_bytes);
  data_clear(true);
}

}  // namespace

BENCHMARK(BM_Insheet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
