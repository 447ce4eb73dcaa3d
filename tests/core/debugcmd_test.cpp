// The debug command's sections whose text depends on the machine or the
// moment (addresses, the system's name), the store's self-check against a
// broken link, and the observation-map test against entries out of range.
#include "engine/core/debugcmd.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "data_fixture.h"
#include "engine/core/objcheck.h"
#include "engine/core/objstore.h"
#include "engine/output/output.h"
#include "support/command.h"
#include "support/recorder.h"

namespace {

// Runs the debug command and its helper checks on small object stores and a data area, then looks
// for expected text in what was recorded. The fixture sets up the data area first and takes it
// down last. The recorder keeps everything printed until it is cleared, so shows() searches all
// output since then, and a check that some text is absent covers that whole stretch. Tests that
// damage a link or a map entry put the old value back before the next check, which then starts
// from an intact structure.
struct DebugCommand : DataArea {
  OutputRecorder rec;
  std::vector<char> buffer;
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
  }
  void TearDown() override {
    achar_free();
    DataArea::TearDown();
  }
  int run(const char *command) { return run_command_line(buffer, command); }
  bool shows(const std::string &text) const { return rec.all().find(text) != std::string::npos; }
};

TEST_F(DebugCommand, BasicsNameTheLimitsPollAndSystem) {
  ASSERT_EQ(run("debug basics"), 0);
  EXPECT_TRUE(shows("\n" + std::string(72, '-') + " Basics\n"));
  EXPECT_TRUE(shows("             version = 1000\n"));
  EXPECT_TRUE(shows("               break = 0\n"));
  EXPECT_TRUE(shows("pollrate=100  polltime=10\n"));
  EXPECT_TRUE(shows("Running on "));
}

TEST_F(DebugCommand, MemoryGivesLineSizesAndAddressesUncut) {
  ASSERT_EQ(run("debug memory"), 0);
  EXPECT_TRUE(shows("conslen=165216 macrolen=165200\n"));
  EXPECT_TRUE(shows("maxmaxvar=2048 maxlrecl=24576\n"));
  char area[40];
  // The expected line is made from the live pointer because the address differs from run to run.
  // The width 8 is only a minimum, so an address with more hex digits must appear with all of
  // them.
  snprintf(area, sizeof area, "%8" PRIxPTR " begin_of_memory\n", (uintptr_t)dataset.area);
  EXPECT_TRUE(shows(area));
  EXPECT_TRUE(shows("matsize=200\n"));
  EXPECT_TRUE(shows("unfree "));
}

TEST_F(DebugCommand, AllRunsEverySectionButClassInOrder) {
  ASSERT_EQ(run("debug all"), 0);
  const std::string all = rec.all();
  size_t at = 0;
  for (const char *title : {"Basics", "Sizes", "Term", "Memory", "Map", "Obstest", "OS",
                            "Retvals", "Tovi"}) {
    // Each search starts where the previous title was found, so a title printed too early is not
    // found and the test fails with its name. The leading "- " matches the last dash of the title
    // rule and the space after it.
    const size_t found = all.find(std::string("- ") + title + "\n", at);
    ASSERT_NE(found, std::string::npos) << title;
    at = found;
  }
  EXPECT_EQ(all.find("- Class\n"), std::string::npos);
  EXPECT_TRUE(shows("(obsptrs checked)\n"));
  EXPECT_TRUE(shows("Stack pointer = 0x"));
}

TEST_F(DebugCommand, MapCountsBothViewsAlike) {
  ASSERT_NE(obj_create("alpha", 2, 3, 3), nullptr);
  ASSERT_NE(obj_create("beta", 2, 4, 4), nullptr);
  // The name alpha is used again under another type and must count as an object of its own. Type 2
  // then holds two objects and type 15 one, which gives the type summary below: 2 lists used,
  // lengths 1 to 2, and an average of 3 / 2 = 1.5.
  ASSERT_NE(obj_create("alpha", 15, 0, 8), nullptr);
  ASSERT_EQ(run("debug map"), 0);
  uint64_t capacity = 0;
  obj_totals(&capacity, nullptr);
  const std::string counts = "=3 total1=" + std::to_string(capacity) + "\n";
  EXPECT_TRUE(shows("n1" + counts));
  EXPECT_TRUE(shows("n2=3 total2=" + std::to_string(capacity) + "\n"));
  EXPECT_TRUE(shows("checking name back pointers\nchecking type back pointers\n"));
  EXPECT_FALSE(shows("failure"));
  EXPECT_FALSE(shows("totals not equal"));
  EXPECT_TRUE(shows("Queue summary:\n"));
  EXPECT_TRUE(shows("Type summary:\n      used = 2/4495 =  0.0004\n      min length = 1\n"
                    "      max length = 2\n      avg length =       1.5\n"));
  EXPECT_TRUE(shows("Map:\n{hline}\n    addr    typ    len   user  pos              name\n"));
  EXPECT_TRUE(shows("   2/ -1     4      4    0              beta\n"));
}

TEST_F(DebugCommand, EmptyStoreShowsZeroCountsAndTheMapTitleAlone) {
  obj_delete_all();
  ASSERT_EQ(obj_check(), 0);
  // Comparing the whole output, not parts of it, also proves that nothing follows the Map title:
  // no rule and no column heads. With no list in use the average stays blank, while the minimum
  // and maximum print as 0.
  EXPECT_EQ(rec.all(),
            "n1=0 total1=0\nn2=0 total2=0\nchecking name back pointers\n"
            "checking type back pointers\nQueue summary:\n      used = 0/1009 =  0.0000\n"
            "      min length = 0\n      max length = 0\n      avg length = \n"
            "Type summary:\n      used = 0/4495 =  0.0000\n      min length = 0\n"
            "      max length = 0\n      avg length = \nMap:\n");
}

TEST_F(DebugCommand, BrokenBackLinksAreReported) {
  void *a = obj_create("first", 2, 1, 1);
  void *b = obj_create("second", 2, 1, 1);
  ASSERT_TRUE(a && b);
  // The type list holds the newest first: b, then a, whose back link now
  // points nowhere.
  NamedObject *older = obj_head(a);
  NamedObject *saved = older->tprev;
  older->tprev = nullptr;
  // The check returns 0 even when it finds a broken link, so the fault shows only in the printed
  // text. Failure 2 is an object further down the list whose back link does not name the one
  // before it.
  ASSERT_EQ(obj_check(), 0);
  older->tprev = saved;
  EXPECT_TRUE(shows("checking type back pointers\nfailure 2\n"));
  rec.clear();
  NamedObject *head = obj_head(b);
  // The newest object heads its type list and must have a null back link; any other value there is
  // failure 1.
  head->tprev = older;
  ASSERT_EQ(obj_check(), 0);
  head->tprev = nullptr;
  EXPECT_TRUE(shows("checking type back pointers\nfailure 1\n"));
}

TEST_F(DebugCommand, ObstestRefusesEntriesOutsideTheirPart) {
  ASSERT_GT(dataset.tmaxobs, dataset.maxobs - 1);
  ASSERT_EQ(debug_obstest(), 0);
  const int32_t saved = dataset.map[0];
  // Record numbers run from 0 to tmaxobs - 1, so tmaxobs is the first value out of range.
  dataset.map[0] = dataset.tmaxobs;
  EXPECT_EQ(debug_obstest(), 9998);
  dataset.map[0] = saved;
  if (dataset.tmaxobs > dataset.maxobs) {
    const int32_t spare = dataset.map[dataset.maxobs];
    // Entries from maxobs on are the spare part, and record 0 belongs to the observations, so this
    // gives the other code, 9997.
    dataset.map[dataset.maxobs] = 0;
    EXPECT_EQ(debug_obstest(), 9997);
    dataset.map[dataset.maxobs] = spare;
  }
  // A record of the observations' part found among the spare ones.
  std::swap(dataset.map[1], dataset.map[dataset.tmaxobs - 1]);
  // With spare entries the swap puts a wrong record in both parts, and the code for the
  // observations' part is the one returned. Without them both entries lie in the same part, where
  // order does not matter, so the result is 0.
  const int want = dataset.tmaxobs > dataset.maxobs ? 9998 : 0;
  EXPECT_EQ(debug_obstest(), want);
  std::swap(dataset.map[1], dataset.map[dataset.tmaxobs - 1]);
  EXPECT_FALSE(shows("failure"));
}

}  // namespace
