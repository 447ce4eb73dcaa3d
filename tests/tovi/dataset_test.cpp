// The dataset built-ins where no command reaches: a refused allocation
// wherever it lands in a string read (nothing leaks, the arguments stay),
// names with blanks, control bytes or a zero byte refused, the count of new
// observations refused before the data area is asked, the counter's wrap,
// the command's range kept across the operated path's failures, and a
// contiguous view's size whatever its length.
#include "builtin_fixture.h"
#include "engine/core/colmoves.h"
#include "engine/interp/cmdparse.h"
#include "support/recorder.h"
#include "tovi/system/dataset.h"

namespace {

using Dataset = Bi;

enum : int {
  NV_DATA = 87, NV_SDATA = 114, NV_VIEW = 122, NV_ADDOBS = 243, NV_ADDVAR = 245, _NV_ADDVAR = 246,
  NV_UPDATA = 255,
};

// Lets `allowed` allocations through, then refuses every one.
int allowed = 0;
bool refuse_after(uint32_t) { return allowed-- <= 0; }

TEST_F(Dataset, RefusedAllocationInAStringReadLeavesNothingBehind) {
  OutputRecorder rec;
  bool succeeded = false;
  int refusals = 0;
  for (int k = 0; k < 12 && !succeeded; ++k) {
    tovi_value *i = r1(sys_missing), *j = row({3, 3});
    ++i->refs;
    ++j->refs;
    allowed = k;
    mem_fail_hook = refuse_after;
    const std::string out = call(NV_SDATA, {i, j});
    mem_fail_hook = nullptr;
    succeeded = out[0] != '!';
    if (succeeded) {
      EXPECT_EQ(out, "s3x2: 'ab' 'ab' 'c' 'c' '' ''");
      vm_drop();
    } else {
      EXPECT_TRUE(out == "!3900" || out == "!10001") << k << out;
      ++refusals;
    }
    EXPECT_EQ(i->refs, 1);
    EXPECT_EQ(j->refs, 1);
    tovi_unref(i);
    tovi_unref(j);
    vm_first_error = 0;
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GE(refusals, 3);  // the work list, the result, and a text
}

TEST_F(Dataset, NewNamesWithBlanksOrControlBytesAreInvalid) {
  OutputRecorder rec;
  const int32_t k = var_table.count, changes = data_change_count;
  for (const std::string &name : {std::string("a b"), std::string("a\tb"), std::string("a\x01"),
                                 std::string("ab\0c", 4), std::string("\x01a")}) {
    EXPECT_EQ(eval(NV_ADDVAR, {s1("double"), s1(name)}), "!198") << name;
    EXPECT_EQ(eval(_NV_ADDVAR, {s1("double"), s1(name)}), "r1x1: 198") << name;
    EXPECT_EQ(var_table.count, k);
    EXPECT_EQ(data_change_count, changes);
  }
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "invalid name", rec.all());
  // Byte 127 passes as it does for every command.
  EXPECT_EQ(eval(NV_ADDVAR, {s1("double"), s1("a\x7f")}), "r1x1: 4");
}

TEST_F(Dataset, NewObservationsAreCountedInSixtyFourBitsFirst) {
  OutputRecorder rec;
  const int32_t n = dataset.N, room = dataset.maxobs;
  // N + k + 1 beyond the largest int32: refused before anything is asked.
  EXPECT_EQ(eval(NV_ADDOBS, {r1((double)INT32_MAX - n)}), "!3300");
  EXPECT_EQ(eval(NV_ADDOBS, {r1((double)INT32_MAX - n + 0.4)}), "!3300");
  EXPECT_EQ(dataset.maxobs, room);
  // One fewer fits the count; the data area cannot give it.
  const std::string out = eval(NV_ADDOBS, {r1((double)INT32_MAX - n - 1)});
  EXPECT_EQ(out[0], '!');
  EXPECT_NE(out, "!3300");
  EXPECT_EQ(dataset.N, n);
}

TEST_F(Dataset, CounterWrapsToOneAfterItsLargestValue) {
  data_change_count = 32766;
  EXPECT_EQ(eval(NV_UPDATA, {r1(1)}), "r0x0:");
  EXPECT_EQ(eval(NV_UPDATA, {}), "r1x1: 1");
  EXPECT_EQ(eval(NV_UPDATA, {r1(0)}), "r0x0:");
  EXPECT_EQ(eval(NV_UPDATA, {}), "r1x1: 0");
  EXPECT_TRUE(data_refresh_requested);
}

TEST_F(Dataset, OperatedPathRestoresTheCommandsRangeOnFailure) {
  OutputRecorder rec;
  obs_range.first = 2;
  obs_range.last = 2;
  // No time variable; an operator that does not parse; a variable not found.
  EXPECT_EQ(eval(NV_DATA, {r1(sys_missing), s1("L.x1")}), "!3598");
  EXPECT_EQ(eval(NV_DATA, {r1(sys_missing), s1("Q.x1")}), "!3598");
  EXPECT_EQ(eval(NV_DATA, {r1(sys_missing), strings(1, 2, {"L.x1", "zz"})}), "!3500");
  EXPECT_EQ(obs_range.first, 2);
  EXPECT_EQ(obs_range.last, 2);
  obs_range = {};
}

TEST_F(Dataset, ContiguousViewHoldsOneObservationNumber) {
  tovi_value *v = r1(0);
  ++v->refs;
  EXPECT_EQ(eval(NV_VIEW, {v, r1(sys_missing), row({1, 2})}), "r0x0:");
  EXPECT_EQ(v->org, TV_VIEW1);
  EXPECT_EQ(v->rows, 3);
  EXPECT_EQ(v->size, 12);
  EXPECT_EQ(show(v), "r3x2: 1 10 2 0 3 30");
  // Two rows of the selector list their observations.
  EXPECT_EQ(eval(NV_VIEW, {v, col({3, 1}), row({2})}), "r0x0:");
  EXPECT_EQ(v->org, TV_VIEW2);
  EXPECT_EQ(v->size, 12);
  EXPECT_EQ(show(v), "r2x1: 30 10");
  tovi_unref(v);
}

}  // namespace
