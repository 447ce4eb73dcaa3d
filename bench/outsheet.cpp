// outsheet and insheet through the dispatcher on 10^6 observations of 13
// mixed columns (a long id, three doubles, three floats, a long, an int, a
// byte and three short strings), the comma-separated file outsheet writes
// read back by insheet, double.  The floor of outsheet writes the same
// bytes to a file in the same large blocks; the floor of insheet reads
// them once, splits the fields at the commas outside quotes and converts
// the numeric ones.
#include <fcntl.h>

#include <cstring>
#include <vector>

#include "bench/text_files.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int ROWS = 1000000;
constexpr uint32_t MEMORY = 700u << 20;

const char *const MAKE_DATA[] = {
    "set seed 146",
    "set obs 1000000",
    "generate long id = _n",
    "generate double d1 = uniform()*1000",
    "generate double d2 = invnorm(uniform())",
    "generate double d3 = round(uniform()*100, 0.01)",
    "generate float f1 = uniform()",
    "generate float f2 = invnorm(uniform())*100",
    "generate float f3 = floor(uniform()*50)/4",
    "generate long l1 = floor(uniform()*2000000000)",
    "generate int i1 = floor(uniform()*30000)",
    "generate byte b1 = floor(uniform()*100)",
    "generate str8 s1 = \"name\" + string(floor(uniform()*1000))",
    "generate str12 s2 = \"t, \" + string(floor(uniform()*77))",
    "generate str3 s3 = \"x\" + string(mod(_n,13))",
    "replace d2 = . in 5",
    "replace f1 = .a in 7",
};

std::string path;
std::vector<char> bytes;  // the file outsheet writes, for the floors

// The dataset in memory, and the file outsheet writes of it read back
// once; false when anything is refused.
bool make_data() {
  if (!bench_engine(MEMORY)) return false;
  data_clear(true);
  for (const char *line : MAKE_DATA)
    if (bench_exec(line) != 0) return false;
  return true;
}

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  path = bench_text_path("outsheet") + ".csv";
  if (!make_data() || bench_exec("outsheet using " + path + ", comma replace") != 0) return false;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<char> block(1 << 20);
  for (size_t n; (n = fread(block.data(), 1, block.size(), f)) > 0;) bytes.insert(bytes.end(), block.data(), block.data() + n);
  fclose(f);
  atexit([] { unlink(path.c_str()); });
  state = 1;
  return true;
}

// The same bytes into a file of their own, in blocks of 1 MB.
void write_floor() {
  const std::string to = path + ".floor";
  const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (size_t at = 0; at < bytes.size(); at += 1 << 20) {
    const size_t n = std::min(bytes.size() - at, size_t(1) << 20);
    if (write(fd, bytes.data() + at, n) != (ssize_t)n) break;
  }
  close(fd);
  unlink(to.c_str());
}

void read_floor() { bench_split_pass(path); }

void BM_Outsheet(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  bench_text_compare(state, "outsheet using " + path + ", comma replace", write_floor, ROWS,
                     (double)bytes.size());
}

void BM_InsheetOfOutsheet(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data area or data");
  bench_text_compare(state, "insheet using " + path + ", comma double clear", read_floor, ROWS,
                     (double)bytes.size());
  // The next outsheet needs its data again.
  if (!make_data()) state.SkipWithError("the data could not be made again");
}

}  // namespace

BENCHMARK(BM_Outsheet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InsheetOfOutsheet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
