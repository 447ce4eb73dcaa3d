// manova internals no command line shows: a Break during the pass over the
// observations.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/command_data.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "tests/support/recorder.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

struct Manova : CommandData {
  OutputRecorder rec;
  uint32_t area_bytes() const override { return 96u << 20; }
  void TearDown() override {
    eret_clear();
    CommandData::TearDown();
  }
};

// Sends SIGINT every millisecond until stopped.
struct BreakSoon {
  std::thread t;
  volatile bool stop = false;
  BreakSoon() {
    break_install_handlers();
    t = std::thread([this] {
      while (!stop) {
        kill(getpid(), SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~BreakSoon() {
    stop = true;
    t.join();
  }
};

TEST_F(Manova, BreakDuringTheFitEndsWithOneAndLeavesNoPartOfAnyFit) {
  ASSERT_EQ(run("set obs 1000000"), 0);
  ASSERT_EQ(run("generate a = 1 + mod(_n, 10)"), 0);
  ASSERT_EQ(run("generate b = 1 + mod(_n, 5)"), 0);
  ASSERT_EQ(run("generate y1 = mod(_n * 7919, 1000)"), 0);
  ASSERT_EQ(run("generate y2 = mod(_n * 104729, 997)"), 0);
  ASSERT_EQ(run("quietly manova y1 y2 = a in 1/100"), 0) << rec.all();
  ASSERT_EQ(est_kind, 25);
  int rc = 0;
  {
    BreakSoon brk;
    rc = run("quietly manova y1 y2 = a b a*b");
  }
  EXPECT_EQ(rc, 1);
  // Either the Break came before the fit was posted, which leaves nothing,
  // or after its last look, which leaves the whole new fit.
  if (est_kind == 0) {
    EXPECT_EQ(res_find(RES_E, "N"), RES_ABSENT);
  } else {
    EXPECT_EQ(est_kind, 25);
    EXPECT_EQ(eret_getnum("N"), 1000000.0);
    EXPECT_EQ(eret_getnum("df_m"), 49.0);
  }
  break_pending = 0;
}

}  // namespace
