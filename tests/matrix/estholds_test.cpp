// Held estimates when memory runs out: a copying hold refused at any one of
// its allocations fails with 950, leaves its slot free, makes no variable
// and keeps the results in force; the slot table and its names.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/memory.h"
#include "engine/core/variables.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/matrix/estholds.h"
#include "engine/matrix/estimation.h"
#include "engine/session/settings.h"
#include "tests/matrix/matrix_fixture.h"
#include "tests/support/recorder.h"

namespace {

int allocations_left = 0;
// Each call spends one unit and refuses once none is left. With allocations_left at 2, the calls
// see 2, 1 and 0: two pass, the third is refused, and so are later ones, since the count goes on
// below zero.
bool fail_when_spent(uint32_t) { return allocations_left-- <= 0; }

struct EstHolds : EstimationData {
  void SetUp() override {
    EstimationData::SetUp();
    est_dropall();
    auto_restore = 0;
  }
  void TearDown() override {
    // The hook goes first, so that dropping the holds and the base cleanup run without refused
    // allocations.
    mem_fail_hook = nullptr;
    est_dropall();
    EstimationData::TearDown();
  }
  // Posts from six observations with touse 0 in the first and 1 in the others. obs(6) fixes e(N)
  // at 6, which the tests use to recognise these results.
  void post() {
    for (const char *line :
         {"set obs 6", "generate x = _n", "generate byte touse = _n > 1", "global ML_samp touse",
          "global ML_n 1", "global ML_x1 x", "scalar lnf = 0", "mlvecsum lnf b = x, eq(1)",
          "mlmatsum lnf V = 1, eq(1)", "ereturn post b V, obs(6) esample(touse)"})
      ASSERT_EQ(run(line), 0) << line;
  }
};

TEST_F(EstHolds, RefusedCopyLeavesTheSlotFree) {
  post();
  ASSERT_EQ(run("ereturn scalar"), 152);  // e() values only from e-class programs
  int failures = 0;
  // k is the number of allocations granted, so each pass moves the refusal one allocation later
  // until the hold succeeds and the loop ends.
  for (int k = 0; k < 40; ++k) {
    allocations_left = k;
    mem_fail_hook = fail_when_spent;
    const int rc = run("_estimates hold h, copy");
    mem_fail_hook = nullptr;
    ASSERT_TRUE(rc == 0 || rc == 950) << k << " " << rc;
    // These two checks hold for both outcomes: a refused hold must not disturb the results, and a
    // successful one only copies them.
    EXPECT_EQ(eret_getnum("N"), 6) << k;
    EXPECT_NE(est_kind, 0) << k;
    if (rc == 950) {
      ++failures;
      EXPECT_STREQ(held_name(0), "") << k;
      EXPECT_EQ(var_index("h"), 0) << k;
    } else {
      EXPECT_STREQ(held_name(0), "h");
      EXPECT_NE(var_index("h"), 0);
      ASSERT_EQ(run("_estimates drop h"), 0);
      EXPECT_EQ(var_index("h"), 0);
      break;
    }
  }
  EXPECT_GT(failures, 2);  // refused at the variable label and at the copies
}

TEST_F(EstHolds, SlotsRecordTheirHold) {
  post();
  ASSERT_EQ(run("_estimates hold a, estimates varname(m)"), 0);
  const HeldSlot *s = held_slot(0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, "a");
  EXPECT_STREQ(s->varname, "m");
  EXPECT_EQ(s->from_store, 1);
  EXPECT_EQ(s->made_var, 1);
  EXPECT_NE(s->kind, 0);
  EXPECT_EQ(est_kind, 0);
  // No results are in force by now, so nullok is what lets this hold succeed. It records kind -1
  // and makes no variable.
  EXPECT_EQ(run("_estimates hold n, nullok estsystem restore"), 0);
  EXPECT_EQ(held_slot(EST_HOLD_SYSTEM_SLOT)->kind, -1);
  // auto_restore is the slot index plus one, which leaves 0 free to mean that nothing is pending.
  EXPECT_EQ(auto_restore, EST_HOLD_SYSTEM_SLOT + 1);
  EXPECT_EQ(held_slot(EST_HOLD_SYSTEM_SLOT)->made_var, 0);
  EXPECT_STREQ(held_name(-1), "");
  EXPECT_STREQ(held_name(EST_HOLD_SLOTS), "");
  est_slot_restore(EST_HOLD_SYSTEM_SLOT);
  EXPECT_EQ(auto_restore, 0);
  EXPECT_EQ(est_kind, 0);
  // The marker goes back under its internal name: m disappears and "(e)" is found again.
  est_slot_restore(0);
  EXPECT_NE(est_kind, 0);
  EXPECT_EQ(var_index("m"), 0);
  EXPECT_NE(var_index_last("(e)"), 0);
  EXPECT_STREQ(held_name(0), "");
}

}  // namespace
