// Tests of the Haver layer that no log shows: the period codes and the
// frequency table, the daily step over a weekend, and the markup of the
// link that haver describe's dataset line carries.
#include "engine/interchange/haver/haver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/expr/dates.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/version.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "tests/support/command.h"
#include "tests/support/files.h"
#include "tests/support/recorder.h"

namespace {

// Codes count years from 1900 and put the period in the low digits: quarterly 1051 splits into 105
// and 1, giving 2005q1, which is 45 * 4 = 180 quarters after 1960q1. Monthly codes keep two digits
// for the month, daily and weekly codes four for month and day, and annual codes none, so -5 is
// 1895. Periods before 1960 give negative dates, except annual ones, where the date is the year
// itself.
TEST(HaverCodes, PeriodCodesAndDates) {
  struct Case {
    int32_t code, freq;
    int32_t date;
  } cases[] = {
      {1051, 30, (2005 - 1960) * 4},                   // 2005q1
      {594, 30, -1},                                   // 1959q4
      {10512, 40, (2005 - 1960) * 12 + 11},            // 2005m12
      {1050115, 60, date_mdy_int(1, 15, 2005)},        // 15jan2005
      {1050115, 53, date_mdy_int(1, 15, 2005)},        // weekly codes are days
      {105, 10, 2005},                                 // 2005
      {-5, 10, 1895},
      {581, 30, -8},                                   // 1958q1
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " of " + std::to_string(c.freq));
    EXPECT_EQ(haver_period_date(c.code, c.freq), (double)c.date);
    // The same rows run backwards, so both directions must agree on one code for each date.
    EXPECT_EQ(haver_date_period(c.date, c.freq), c.code);
  }
  // An unknown frequency yields 0.
  EXPECT_EQ(haver_period_date(1051, 99), 0);
}

// 57 and 58 sit on either side of the upper end of the weekly range. Unknown codes still get a
// usable format, %td.
TEST(HaverCodes, FrequencyNamesAndFormats) {
  struct Case {
    int32_t code;
    const char *name, *format;
  } cases[] = {
      {10, "Annual", "%ty"},  {30, "Quarterly", "%tq"}, {40, "Monthly", "%tm"}, {51, "Weekly", "%td"},
      {57, "Weekly", "%td"},  {60, "Daily", "%td"},     {99, "UNKNOWN", "%td"}, {58, "UNKNOWN", "%td"},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(haver_freq_name(c.code), c.name) << c.code;
    EXPECT_STREQ(haver_freq_format(c.code), c.format) << c.code;
  }
  // Weekly codes that differ in their last digit count as one frequency.
  EXPECT_TRUE(haver_same_freq(51, 57));
  EXPECT_FALSE(haver_same_freq(30, 40));
}

TEST(HaverCodes, DailyStepsSkipTheWeekend) {
  const double friday = date_mdy_int(1, 7, 2005), monday = date_mdy_int(1, 10, 2005);
  EXPECT_EQ(haver_next_date(friday, 60), monday);
  EXPECT_EQ(haver_prev_date(monday, 60), friday);
  // A weekly step is seven days, with no weekend rule; an annual step adds one to the year.
  EXPECT_EQ(haver_next_date(friday, 51), friday + 7);
  EXPECT_EQ(haver_next_date(2005, 10), 2006);
}

// Each test starts from empty engine memory, with haver_dll naming the test library and a fresh
// temporary directory holding a two-series text database.
struct HaverDescribeTest : ::testing::Test {
  std::vector<char> line;
  std::string db;
  void SetUp() override {
    obj_delete_all();
    mem_defaults();
    ASSERT_EQ(mem_init(), 0);
    version = 1000;
    executing = 1;
    snprintf(haver_dll, sizeof haver_dll, "%s", HAVER_TEST_LIBRARY);
    char dir[] = "/tmp/havertestXXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    db = std::string(dir) + "/db.txt";
    // The value counts match the spans: 901 to 1054 is 1990q1 to 2005q4, 16 * 4 = 64 quarters, and
    // 951 to 1054 is 11 * 4 = 44.
    test_write_file(db,
                    "GDP | 30 | 901 | 1054 | 20050115 | 0 | 0 | 0 | 0 | D | G | S | Output | 0 | seq 64\n"
                    "CPI | 30 | 951 | 1054 | 20050115 | 0 | 0 | 0 | 0 | D | G | S | Prices | 0 | seq 44\n");
  }
  void TearDown() override {
    std::remove(db.c_str());
    // Dropping the 7 characters of "/db.txt" leaves the directory, which can be removed only once
    // the file is gone.
    std::remove(db.substr(0, db.size() - 7).c_str());
    obj_delete_all();
    mem_free_data();
    mem_free_tables();
    dataset = {};
    mem_defaults();
  }
};

// The link must repeat the request as a haver use command: the path alone for a whole database,
// the series names and using when some were picked. Compound quotes enclose it because the path
// carries its own quotes.
TEST_F(HaverDescribeTest, DatasetLineLinksTheMatchingUse) {
  OutputRecorder rec;
  ASSERT_EQ(run_command_line(line, "haver describe \"" + db + "\""), 0);
  EXPECT_NE(rec.all().find("Dataset:      {result:" + db + "} ({nuvra `\"haver use \"" + db +
                           "\", clear\"':use})"),
            std::string::npos)
      << rec.all();
  // Cleared so that the next search sees only the second command's output.
  rec.clear();
  ASSERT_EQ(run_command_line(line, "haver describe GDP CPI using \"" + db + "\""), 0);
  EXPECT_NE(rec.all().find("({nuvra `\"haver use GDP CPI using \"" + db + "\", clear\"':use})"),
            std::string::npos)
      << rec.all();
}

}  // namespace
