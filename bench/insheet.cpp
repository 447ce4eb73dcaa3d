// insheet through the dispatcher on 10^6 rows of 13 mixed columns (bytes,
// ints, longs, floats, doubles and short strings) under a names line; and
// insheet, infile and infix on one wide file of numbers (below).  The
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
constexpr uint32_t MEMORY = 600u << 20;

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

void floor_pass() { bench_split_pass(path); }

void BM_Insheet(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or file");
  bench_text_compare(state, "insheet using " + path + ", clear", floor_pass, ROWS, file_bytes);
  data_clear(true);
}

}  // namespace

BENCHMARK(BM_Insheet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The wide file: 10^6 rows of an id, ten numbers with six decimals, a
// three-valued string and an integer from 1 to 100 (about 109 MB), as a
// comma-separated file under a names line for insheet, the same without
// the names line for infile, and in fixed columns for infix.  Each floor
// reads its file once, splits the fields and converts the numbers with
// std::from_chars into columns.
namespace {

constexpr int WIDE_ROWS = 1000000;
constexpr int WIDE_NUMS = 12;  // the id, the ten numbers and the integer
std::string wide_csv, wide_raw, wide_fix;
double wide_bytes = 0;

bool wide_ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  std::string path;
  auto write = [](FILE *f, int form) {  // 0 names line, 1 none, 2 fixed columns
    static const char *levels[] = {"low", "mid", "high"};
    if (form == 0) fputs("id,x1,x2,x3,x4,x5,x6,x7,x8,x9,x10,s,k\n", f);
    uint64_t s = BENCH_SEED;
    for (int r = 1; r <= WIDE_ROWS; r++) {
      fprintf(f, form == 2 ? "%7d" : "%d", r);
      for (int k = 0; k < 10; k++)
        fprintf(f, form == 2 ? "%10.6f" : ",%.6f", (double)(bench_xorshift(s) % 20000000) / 1e6 - 5.0);
      const uint64_t a = bench_xorshift(s);
      fprintf(f, form == 2 ? "%-4s%3d\n" : ",%s,%d\n", levels[a % 3], (int)(a / 3 % 100) + 1);
    }
  };
  double bytes = 0;
  if (!bench_text_ready(MEMORY, "wide", ".csv", [&](FILE *f) { write(f, 0); }, &wide_csv, &wide_bytes) ||
      !bench_text_ready(MEMORY, "wide1", ".raw", [&](FILE *f) { write(f, 1); }, &wide_raw, &bytes) ||
      !bench_text_ready(MEMORY, "wide2", ".raw", [&](FILE *f) { write(f, 2); }, &wide_fix, &bytes))
    return false;
  state = 1;
  return true;
}

// The columns a floor fills.
struct WideColumns {
  std::vector<double> num[WIDE_NUMS];
  std::vector<char> str;
  void reserve() {
    for (auto &c : num) c.clear(), c.reserve(WIDE_ROWS);
    str.clear();
    str.reserve((size_t)WIDE_ROWS * 4);
  }
  void put(int col, const char *p, const char *e) {
    while (p < e && *p == ' ') ++p;
    if (col == 11) {
      str.insert(str.end(), p, e);
      str.resize((str.size() + 3) / 4 * 4, 0);
      return;
    }
    double x = 0;
    (void)std::from_chars(p, e, x);
    num[col < 11 ? col : 11].push_back(x);
  }
};

// Comma-separated: one read of the file, fields split at commas and line
// ends (the names line, when there is one, split and dropped).
void floor_csv(const std::string &file, bool names) {
  static WideColumns cols;
  cols.reserve();
  const int fd = open(file.c_str(), O_RDONLY);
  std::vector<char> buf(1 << 16);
  std::string carry;
  int col = 0;
  bool skip = names;
  ssize_t n;
  while ((n = read(fd, buf.data(), buf.size())) > 0) {
    const char *p = buf.data(), *e = p + n, *f = p;
    for (const char *q = p; q < e; ++q) {
      if (*q != ',' && *q != '\n') continue;
      const char *a = f, *z = q;
      if (!carry.empty()) {
        carry.append(f, q);
        a = carry.data(), z = a + carry.size();
      }
      if (!skip) cols.put(col, a, z);
      carry.clear();
      col = *q == '\n' ? 0 : col + 1;
      if (*q == '\n') skip = false;
      f = q + 1;
    }
    carry.append(f, e);
  }
  close(fd);
  benchmark::DoNotOptimize(cols.num[0].data());
}

// Fixed columns: one read of the file, each line cut at the same columns.
void floor_fix() {
  static WideColumns cols;
  cols.reserve();
  static const int cut[] = {0, 7, 17, 27, 37, 47, 57, 67, 77, 87, 97, 107, 111, 114};
  const int fd = open(wide_fix.c_str(), O_RDONLY);
  std::vector<char> buf(115 * 512);  // whole lines of 115 bytes
  ssize_t n;
  while ((n = read(fd, buf.data(), buf.size())) > 0) {
    for (const char *line = buf.data(); line + 115 <= buf.data() + n; line += 115)
      for (int c = 0; c < 13; c++) cols.put(c, line + cut[c], line + cut[c + 1]);
  }
  close(fd);
  benchmark::DoNotOptimize(cols.num[0].data());
}

void BM_InsheetWide(benchmark::State &state) {
  if (!wide_ready()) return state.SkipWithError("no data area or file");
  bench_text_compare(state, "insheet using " + wide_csv + ", clear", [] { floor_csv(wide_csv, true); },
                     WIDE_ROWS, wide_bytes);
  data_clear(true);
}

void BM_InfileWide(benchmark::State &state) {
  if (!wide_ready()) return state.SkipWithError("no data area or file");
  bench_text_compare(state, "infile id x1-x10 str4 s k using " + wide_raw + ", clear",
                     [] { floor_csv(wide_raw, false); }, WIDE_ROWS, wide_bytes);
  data_clear(true);
}

void BM_InfixWide(benchmark::State &state) {
  if (!wide_ready()) return state.SkipWithError("no data area or file");
  std::string spec = "infix id 1-7";
  for (int k = 1; k <= 10; k++)
    spec += " x" + std::to_string(k) + " " + std::to_string(8 + 10 * (k - 1)) + "-" + std::to_string(7 + 10 * k);
  bench_text_compare(state, spec + " str s 108-111 k 112-114 using " + wide_fix + ", clear", floor_fix, WIDE_ROWS,
                     wide_bytes);
  data_clear(true);
}

}  // namespace

BENCHMARK(BM_InsheetWide)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InfileWide)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InfixWide)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Two lines of 160,000 one-letter fields (640 KB), refused with r(103) once
// counted: a line far longer than the reader's block, whose fields each
// cost their bytes once rather than a walk to the block's end.  The floor
// is the plain pass over the same file.
namespace {

std::string long_csv;
double long_bytes = 0;

bool long_ready() {
  static int state = 0;
  if (state) return state > 0;
  state = bench_text_ready(MEMORY, "insheet_long", ".csv", [](FILE *f) {
    for (int line = 0; line < 2; ++line) {
      for (int i = 0; i < 160000; ++i) fputs(i ? ",x" : "x", f);
      fputc('\n', f);
    }
  }, &long_csv, &long_bytes) ? 1 : -1;
  return state > 0;
}

void BM_InsheetLongLine(benchmark::State &state) {
  if (!long_ready()) return state.SkipWithError("no data area or file");
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec("insheet using " + long_csv + ", clear"); }));
    if (rc != 103) return state.SkipWithError("the command did not answer r(103)");
    best_floor = std::min(best_floor, bench_seconds([] { bench_split_pass(long_csv); }));
  }
  state.counters["command_ms"] = best_cmd * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["ratio"] = best_cmd / best_floor;
  state.counters["MB_per_s"] = long_bytes / 1e6 / best_cmd;
  data_clear(true);
}

}  // namespace

BENCHMARK(BM_InsheetLongLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
