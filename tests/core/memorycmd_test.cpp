// The memory, _repart and showpoint commands run through the dispatcher:
// the report's lines, the results it leaves, repartitions by hand with
// their refusals, and the observation map.
#include "engine/core/memorycmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "support/command.h"
#include "support/recorder.h"

namespace {

// Passes command lines as text to run_command_line and checks what each leaves behind: its return
// code, the output caught by rec, and the state read from dataset or memory_result. The tests
// start at a width of 200 with room for 5140 observations, and the later expected numbers follow
// from that start. Expected amounts are built with the same number formatter and live totals, so
// they need no fixed sizes.
struct MemoryCommands : DataArea {
  OutputRecorder rec;
  std::vector<char> buffer;
  int run(const char *command) { return run_command_line(buffer, command); }
  static std::string amount(uint64_t v) {
    char text[32];
    return numfmt_uint_commas(text, (uint32_t)v, 16);
  }
};

// Raising the threshold silences the report, yet the command must still store its results. The
// threshold goes back to 0 before the checks.
TEST_F(MemoryCommands, QuietlyLeavesTheResultsAndPrintsNothing) {
  out_threshold = OUT_ERROR;  // as under quietly
  ASSERT_EQ(run("memory"), 0);
  out_threshold = 0;
  EXPECT_EQ(rec.all(), "");
  struct Want {
    const char *name;
    double value;
  } wants[] = {{"N_cur", 5140}, {"N_curmax", 5140}, {"k_cur", 200},   {"w_cur", 200},
               {"size_ptr", 4}, {"M_dyn", 0},       {"k", 0},         {"width", 0},
               {"n_repart", 0}, {"n_shift", 0},     {"matsize", 200}, {"adosize", 500}};
  for (const Want &w : wants) EXPECT_EQ(memory_result(w.name), w.value) << w.name;
  EXPECT_EQ(memory_result("M_total"), (double)data_memstats().total);
  EXPECT_EQ(memory_result("M_data"), (double)data_memstats().total);
  EXPECT_EQ(memory_result("M_oh"), (double)mem_fixed_total);
  EXPECT_GT(mem_fixed_total, 0u);
  EXPECT_EQ(memory_result("M_matsize"), 8.0 * 200 * 211);
}

TEST_F(MemoryCommands, ReportFromBytesToGrandTotal) {
  ASSERT_EQ(run("memory"), 0);
  const uint64_t total = data_memstats().total;
  uint64_t objects = 0;
  // The first total is the capacity of the stored objects, not the size in use, which can be
  // smaller after an object is recreated in place.
  obj_totals(&objects, nullptr);
  const uint64_t other = mem_fixed_total + 8 * 200 * 211 + objects;
  const std::string zero = amount(0) + "        0.00%\n";
  // With no variables and no observations, data and overhead are zero and the free line takes the
  // full 100 percent.
  const std::string all = amount(total) + "      100.00%\n";
  std::string want =
      "{col 51}bytes\n{hline 68}\nDetails of {cmd:set memory} usage\n"
      "    overhead (pointers){col 40}" +
      zero + "    data{col 40}" + zero +
      "{col 41}{hline 28}\n"
      "    data + overhead{col 40}" +
      zero + "    free{col 40}" + all +
      "{col 41}{hline 28}\n"
      "    Total allocated{col 40}" +
      all +
      "{hline 68}\nOther memory usage\n"
      "    system overhead{col 40}" +
      amount(mem_fixed_total) + "\n" + "    {cmd:set matsize} usage{col 40}" +
      amount(8 * 200 * 211) + "\n" + "    programs, saved results, etc.{col 40}" + amount(objects) +
      "\n" +
      "{col 41}{hline 15}\n"
      "    Total{col 40}" +
      amount(other) + "\n" +
      "{hline 55}\n"
      "Grand total{col 40}" +
      amount(other + total) + "\n";
  EXPECT_EQ(rec.all(), want);
  // The amounts are results, the labels text.
  bool result_seen = false;
  // Only a write whose whole text is the amount counts, and the last such write decides. If there
  // is none, the flag stays false and the test fails.
  for (const RecordedWrite &w : rec.writes)
    if (w.text == amount(total)) result_seen = w.cls == OUT_RESULT;
  EXPECT_TRUE(result_seen);
}

TEST_F(MemoryCommands, SharesOfTheObservationsInUse) {
  ASSERT_EQ(add(TYPE_DOUBLE), 0);
  ASSERT_EQ(add(TYPE_LONG), 0);
  dataset.N = 1000;
  ASSERT_EQ(run("memory"), 0);
  const double total = (double)data_memstats().total;
  char share[32];
  // A double and a long take 8 + 4 = 12 bytes, so 1000 observations hold 12000. The overhead adds
  // one 4-byte pointer each, giving the 16000 below.
  snprintf(share, sizeof share, "  %10.2f%%", 12000 / total * 100);
  EXPECT_NE(rec.all().find("    data{col 40}" + amount(12000) + share + "\n"), std::string::npos);
  snprintf(share, sizeof share, "  %10.2f%%", 16000 / total * 100);
  EXPECT_NE(rec.all().find("    data + overhead{col 40}" + amount(16000) + share + "\n"),
            std::string::npos);
  EXPECT_EQ(memory_result("width"), 12);
  EXPECT_EQ(memory_result("k"), 2);
}

TEST_F(MemoryCommands, NothingMayFollowMemory) { EXPECT_EQ(run("memory junk"), 198); }

// The expected sizes fit rows of the width plus a 4-byte pointer: 5140 x 204 = 1048560, 2595 x 404
// = 1048380 and 5190 x 202 = 1048380, each just under 1048576.
TEST_F(MemoryCommands, RepartitionsByHand) {
  ASSERT_EQ(run("_repart width 400"), 0);
  // This test never runs memory, so the results must be stored by hand before memory_result can
  // show the new partition.
  memory_store_results();
  EXPECT_EQ(memory_result("w_cur"), 400);
  EXPECT_EQ(memory_result("N_cur"), 2595);
  EXPECT_EQ(memory_result("n_repart"), 1);
  ASSERT_EQ(run("_repart width - 200"), 0);
  EXPECT_EQ(dataset.width, 200);
  // This asks for 5150 observations. The width drops to 198, which in turn leaves room for 5190,
  // more than was asked.
  ASSERT_EQ(run("_repart obs + 10"), 0);
  EXPECT_EQ(dataset.width, 198);
  EXPECT_EQ(dataset.maxobs, 5190);
  ASSERT_EQ(run("_repart obs 2595"), 0);
  EXPECT_EQ(dataset.width, 400);
  // The width is already 400, so the counter stays at the four repartitions made above.
  ASSERT_EQ(run("_repart width 400"), 0);  // no change
  EXPECT_EQ(dataset.n_repart, 4);
  EXPECT_EQ(rec.all(), "");
}

TEST_F(MemoryCommands, RefusedRepartitionsReportTheirCode) {
  EXPECT_EQ(run("_repart width 1"), 901);
  EXPECT_NE(rec.all().find("no room to add more observations"), std::string::npos);
  EXPECT_EQ(dataset.width, 200);
  // Cleared so that the next message is looked for in the second refusal's output alone.
  rec.clear();
  EXPECT_EQ(run("_repart width 30000"), 1010);
  EXPECT_NE(rec.all().find("system limit exceeded -- width shortage"), std::string::npos);
  EXPECT_EQ(dataset.width, 200);
  for (const char *line : {"_repart foo", "_repart width", "_repart obs +", "_repart width 400 x",
                           "_repart", "_repart width x", "_repart obs 1.5"}) {
    EXPECT_EQ(run(line), 198) << line;
    EXPECT_EQ(dataset.width, 200) << line;
  }
}

TEST_F(MemoryCommands, ObservationMapInCompressedForm) {
  ASSERT_EQ(run("showpoint"), 0);
  EXPECT_EQ(rec.all(),
            "SHOWPOINTERS maxobs=5140 tmaxobs=5140\n     0 ->      0\n  5139 ->   5139\n");
  rec.clear();
  // Observations count from 1 here but from 0 in the map, so the swap shows as 0 -> 1 and 1 -> 0.
  // An unbroken run prints just its ends: 2 and 5139 stand for everything between.
  data_swapobs(1, 2);
  ASSERT_EQ(run("showpoint"), 0);
  EXPECT_EQ(rec.all(),
            "SHOWPOINTERS maxobs=5140 tmaxobs=5140\n     0 ->      1\n     1 ->      0\n"
            "     2 ->      2\n  5139 ->   5139\n");
}

}  // namespace
