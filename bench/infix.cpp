// infix through the dispatcher on 10^6 lines of 80 columns read as ten
// numeric fields and two strings.  The floor is one plain C++ pass over the
// same file that cuts the same columns out of each line and converts the
// numbers.
#include <fcntl.h>

#include <charconv>
#include <cstring>
#include <vector>

#include "bench/text_files.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int ROWS = 1000000;
constexpr uint32_t MEMORY = 300u << 20;

std::string path;
double file_bytes = 0;

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = bench_text_ready(MEMORY, "infix", ".raw", [](FILE *f) {
    uint64_t s = BENCH_SEED;
    for (int r = 1; r <= ROWS; r++) {
      const uint64_t a = bench_xorshift(s);
      // 10 numbers of 6 columns, then two strings of 10 columns: 80 columns.
      for (int k = 0; k < 10; k++) fprintf(f, "%6d", (int)((a >> (k * 5)) % 999999));
      fprintf(f, "%-10s%-10s\n", ("n" + std::to_string(r % 9999)).c_str(), "abcdefghij");
    }
  }, &path, &file_bytes) ? 1 : -1;
  return state > 0;
}

void floor_pass() {
  FILE *f = fopen(path.c_str(), "r");
  char line[256];
  double sum = 0;
  while (fgets(line, sizeof line, f)) {
    for (int k = 0; k < 10; k++) {
      const char *p = line + k * 6, *e = p + 6;
      while (p < e && *p == ' ') ++p;
      double x;
      if (std::from_chars(p, e, x).ec == std::errc()) sum += x;
    }
    benchmark::DoNotOptimize(line[60]);
  }
  fclose(f);
  benchmark::DoNotOptimize(sum);
}

void BM_Infix(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or file");
  bench_text_compare(state, "infix n1-n10 1-60 str s1 61-70 str s2 71-80 using " + path + ", clear",
                     floor_pass, ROWS, file_bytes);
  data_clear(true);
}

}  // namespace

BENCHMARK(BM_Infix)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
