// _merge on the worker pool and a Break: whenever the poll asks for it, at
// every thread count and in the walk the pool leaves some files to, the
// command answers 1 and the master data are as they were (no variable or
// observation added, every cell, updated ones too, back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/workpool.h"
#include "tests/interp/programs_fixture.h"
#include "w/console.h"
#include "w/pump.h"
#include "w/uibackend.h"

namespace {

constexpr int32_t MASTER = 1000003;

class MergeThreads : public ProgramsDataTest {
 protected:
  uint32_t area_bytes() const override { return 96u << 20; }
  void TearDown() override {
    pool_set_threads(0);
    ProgramsDataTest::TearDown();
  }
  // The master: id sorted, x with missing values that update fills.
  void master() {
    ASSERT_EQ(exec("quietly use \"" + (dir / "master") + "\", clear"), 0);
    ASSERT_EQ(exec("sort id"), 0);
  }
  // Every cell of the data in memory, row after row.
  static std::vector<double> cells() {
    std::vector<double> out;
    for (int32_t i = 1; i <= dataset.N; ++i)
      for (int v = 1; v <= var_table.count; ++v) out.push_back(data_getnum(v, i));
    return out;
  }
};

TEST_F(MergeThreads, ABreakAtAnyPollLeavesTheMaster) {
  ASSERT_EQ(run("quietly {\n"
                "set obs " + std::to_string(MASTER) + "\n"
                "generate long id = _n\n"
                "generate double x = mod(_n * 7919, 1000)\n"
                "replace x = . if mod(_n, 3) == 0\n"
                "save \"" + (dir / "master") + "\"\n"
                "keep if mod(id, 2) == 1 | id > 990000\n"
                "replace id = id + 2000 if id > 990000\n"
                "replace x = -x\n"
                "generate double w = id / 3\n"
                "sort id\n"
                "save \"" + (dir / "ids") + "\"\n"
                "expand 2 in l\n"
                "sort id\n"
                "save \"" + (dir / "idrep") + "\"\n"
                "}\n",
                true),
            0);
  // The console's drain asks for a Break at its n-th run; with polltime 0
  // every poll drains, the pool's between its ranges too.
  static int drains_left = 0;
  const UiBackend *saved = &ui();
  UiBackend breaking = *saved;
  breaking.drain = [] {
    if (--drains_left == 0) break_pending = 1;
  };
  const int32_t saved_time = polltime;
  polltime = 0;
  struct Case {
    const char *file;  // ids: on the pool; idrep (a key repeated): the walk
    const char *options;
  } const cases[] = {{"ids", ", update replace"}, {"ids", ", nokeep"}, {"idrep", ", update"}};
  int broken_on_pool = 0;
  for (int threads : {1, 16}) {
    pool_set_threads(threads);
    for (const Case &c : cases) {
      const std::string cmd = std::string("_merge id using \"") + (dir / c.file) + "\"" + c.options;
      // What the merge makes when nothing stops it.
      master();
      const std::vector<double> before = cells();
      const int nvar = var_table.count;
      ASSERT_EQ(exec(cmd), 0) << c.file << c.options;
      const std::vector<double> merged = cells();
      int broken = 0;
      for (int drains : {1, 3, 40, 1000}) {
        master();
        ui_set_backend(&breaking);
        drains_left = drains;
        const int rc = exec(cmd);
        ui_set_backend(saved);
        const bool broke = break_pending != 0;
        break_pending = 0;
        const std::string where = std::string(c.file) + c.options + ", " + std::to_string(threads) +
                                  " threads, drain " + std::to_string(drains);
        const std::vector<double> now = cells();
        // A Break that came after the command's last poll finds it done;
        // any other leaves the master as it was.
        if (now == merged && var_table.count == nvar + 2) continue;
        ++broken;
        EXPECT_EQ(rc, 1) << where;
        EXPECT_TRUE(broke) << where;
        EXPECT_EQ(dataset.N, MASTER) << where;
        EXPECT_EQ(var_table.count, nvar) << where;
        EXPECT_TRUE(now == before) << where;
      }
      // The walk polls every pollrate records: its first Breaks stop it
      // midway.  The pool polls between its ranges, which outnumber the
      // threads, but a loaded machine may let the workers take them all
      // first: midway there at least once in all.
      if (threads == 1) {
        EXPECT_GE(broken, 3) << c.file << c.options;
      }
      broken_on_pool += threads == 1 ? 0 : broken;
    }
  }
  EXPECT_GE(broken_on_pool, 1);
  polltime = saved_time;
}

}  // namespace
