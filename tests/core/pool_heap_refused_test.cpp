// The pooled kernels when the heap refuses every allocation made on a
// worker: what the workers throw stops their runs, and each kernel gives
// one thread's output, files and data, its chunk buffers, piece readers and
// per-thread tables given up for its one-thread way.
//
// The heap refuses through the program's operator new (heap_seam.h), which
// is not replaced under AddressSanitizer: there the test is left out.
#include "heap_seam.h"
#ifdef HEAP_SEAM
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/workpool.h"
#include "engine/datacmd/insheet.h"
#include "engine/tables/tabcount.h"
#include "tests/interp/programs_fixture.h"
#include "tests/support/recorder.h"

namespace {

class PoolHeapRefused : public ProgramsDataTest {
 protected:
  uint32_t area_bytes() const override { return 64u << 20; }
  void TearDown() override {
    heap_refuse_on_workers = false;
    pool_set_threads(0);
    insheet_set_chunk_bytes(0);
    tabcount_grain = 0;
    ProgramsDataTest::TearDown();
  }
  // The output of the do-file and the bytes of the files it wrote.
  std::string outcome(int threads, bool refuse) {
    pool_set_threads(threads);
    insheet_set_chunk_bytes(1 << 14);  // the text in many pieces
    tabcount_grain = 4096;             // the tables' pass in many ranges
    const std::string d = dir.path;
    const std::string body =
        "drop _all\n"
        "set obs 120000\n"
        "generate double x = _n / 7\n"
        "generate int y = mod(_n, 500)\n"
        "generate str5 s = string(mod(_n * 7, 977))\n"
        "replace x = . if mod(_n, 101) == 0\n"
        "save \"" + d + "/u\", replace\n"
        "sort s y x\n"
        "save \"" + d + "/sorted\", replace\n"
        "outsheet x y s using \"" + d + "/a.csv\", comma replace\n"
        "outfile x y s using \"" + d + "/a.raw\", replace\n"
        "outsheet using \"" + d + "/b.csv\" if y < 250, replace\n"
        "tabulate y if y < 20\n"
        "tabulate s if y < 100 & s < \"2\"\n"
        "tabulate y s if y < 3 & s < \"101\"\n"
        "summarize\n"
        "_datasignature\n"
        "drop _all\n"
        "insheet using \"" + d + "/a.csv\"\n"
        "_datasignature\n"
        "_merge using \"" + d + "/u\"\n"
        "_datasignature\n"
        "drop _merge\n"
        "append using \"" + d + "/u\"\n"
        "_datasignature\n"
        "use \"" + d + "/sorted\", clear\n"
        "_datasignature\n"
        "list in 1/3\n";
    for (const char *f : {"u.dta", "sorted.dta", "a.csv", "a.raw", "b.csv"}) std::remove((dir / f).c_str());
    OutputRecorder rec;
    heap_refuse_on_workers = refuse;
    const int rc = run(body);
    heap_refuse_on_workers = false;
    std::string o = "rc " + std::to_string(rc) + "\n" + rec.all();
    for (const char *f : {"u.dta", "sorted.dta", "a.csv", "a.raw", "b.csv"}) {
      std::string bytes = ScratchDir::read(dir / f);
      // The time a dataset was saved, in its header, may differ by a minute.
      static const std::regex stamp("[0-9 ][0-9] [A-Z][a-z][a-z] [0-9]{4} [0-9][0-9]:[0-9][0-9]");
      const size_t head = std::min<size_t>(bytes.size(), 200);
      bytes = std::regex_replace(bytes.substr(0, head), stamp, "(saved)") + bytes.substr(head);
      o += std::string("\n== ") + f + "\n" + bytes;
    }
    return o;
  }
};

TEST_F(PoolHeapRefused, EveryKernelGivesTheOneThreadResult) {
  const std::string one = outcome(1, false);
  ASSERT_NE(one.find("rc 0\n"), std::string::npos) << one.substr(0, 2000);
  for (int threads : {2, 4, 16}) {
    const std::string got = outcome(threads, true);
    EXPECT_EQ(got.size(), one.size()) << threads;
    if (got != one) {
      size_t at = 0;
      while (at < got.size() && at < one.size() && got[at] == one[at]) ++at;
      // Where the output parts: the first line that differs, with the
      // lines before it.
      const size_t line = one.rfind('\n', at > 0 ? at - 1 : 0);
      const size_t from = line == std::string::npos || line < 400 ? 0 : line - 400;
      const size_t got_rc = got.find("\nr(");
      ADD_FAILURE() << threads << " threads differ at byte " << at << ":\n"
                    << one.substr(from, 800) << "\n---- got ----\n" << got.substr(from, 800)
                    << "\n---- the first failure ----\n"
                    << (got_rc == std::string::npos ? std::string("none")
                                                    : got.substr(got_rc > 600 ? got_rc - 600 : 0, 700));
    }
  }
}

}  // namespace

#endif  // HEAP_SEAM
