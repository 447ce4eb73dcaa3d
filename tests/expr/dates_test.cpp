// Calendar arithmetic against the standard library's calendar over the whole
// range, the readers by format letter, tfmt_make, and the leap-second loader's
// limits, which no do-file reaches cheaply.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/objstore.h"
#include "engine/expr/clock.h"
#include "engine/expr/datefmt.h"
#include "engine/expr/dates.h"
#include "engine/interp/macros.h"
#include "tests/core/scratch_dir.h"
#include "tests/support/recorder.h"

using namespace std::chrono;

// Every day of the calendar splits, rebuilds and names its weekday and its
// day of the year as <chrono> does (day 0 is 01jan1960).
TEST(Calendar, EveryDayAgreesWithTheStandardCalendar) {
  const sys_days epoch = sys_days(year{1960} / January / 1);
  int bad = 0;
  for (int32_t d = DATE_FIRST; d <= DATE_LAST && bad < 5; d++) {
    const year_month_day ymd{epoch + days{d}};
    int32_t m, dd, y;
    const bool failed = date_split(d, &m, &dd, &y);
    const bool same = !failed && y == (int)ymd.year() && m == (int)(unsigned)ymd.month() &&
                      dd == (int)(unsigned)ymd.day();
    const int dow = (int)weekday{epoch + days{d}}.c_encoding();
    const int32_t jan1 = (int32_t)(sys_days(ymd.year() / January / 1) - epoch).count();
    if (!same || date_mdy_int(m, dd, y) != d || date_dow(d) != dow ||
        date_doy(d) != d - jan1 + 1) {
      ADD_FAILURE() << "day " << d;
      bad++;
    }
  }
  int32_t m, dd, y;
  EXPECT_TRUE(date_split(DATE_FIRST - 1, &m, &dd, &y));
  EXPECT_TRUE(date_split(DATE_LAST + 1, &m, &dd, &y));
  EXPECT_EQ(m, DATE_MARKER);
  // Day numbers far outside the calendar fail without overflowing.
  EXPECT_TRUE(date_split(2147483647.0, &m, &dd, &y));
  EXPECT_TRUE(date_split(-2147483648.0, &m, &dd, &y));
  EXPECT_EQ(date_dow(-2147483648.0), DATE_MARKER);
}

TEST(Calendar, ReadsByFormatLetter) {
  struct Case {
    char letter;
    const char *text;
    double want;
  } cases[] = {
      {'q', "2008q1", 192},  {'m', "2008m12", 587}, {'w', "2008w52", 2547},
      {'h', "2008h2", 97},   {'y', "2008", 2008},   {'d', "01jan1960", 0},
      {'d', "1 jan 2000", 14610}, {'x', "12.5", 12.5}, {'g', "-3", -3},
      {'q', "2008q5", sys_missing}, {'x', "abc", sys_missing}, {'d', "32jan2000", sys_missing},
  };
  for (const Case &c : cases) EXPECT_EQ(date_parse_by_letter(c.letter, c.text), c.want) << c.text;
}

TEST(DateFormats, MakeClampsTheWidth) {
  char out[16];
  EXPECT_STREQ(tfmt_make(out, 'd', 12), "%td012");
  EXPECT_STREQ(tfmt_make(out, 'c', 3), "%tc09");
  EXPECT_STREQ(tfmt_make(out, 'q', 500), "%tq079");
}

// A date format's element list holds 79 bytes: 39 literals and one code
// fit, 40 literals do not, in either code set.
TEST(DateFormats, ElementListIsBounded) {
  std::string fit = "%tq", over = "%tq";
  for (int i = 0; i < 39; i++) fit += "!x";
  over = fit + "!x";
  fit += "q";
  DateFormat rec;
  EXPECT_EQ(tfmt_parse(&rec, fit.c_str()), 0);
  EXPECT_EQ(rec.width, 40);
  EXPECT_NE(tfmt_parse(&rec, over.c_str()), 0);
}

class LeapTable : public ::testing::Test {
 protected:
  void SetUp() override {
    obj_delete_all();
    leap_reset();
  }
  void TearDown() override {
    leap_reset();
    obj_delete_all();
  }
  // Points the ado path at a folder holding text as the table.
  void use_table(const std::string &text) {
    ScratchDir::write(dir / "leapseconds.maint", text);
    ASSERT_EQ(macro_set("S_ADO", dir.path.c_str()), 0);
  }
  ScratchDir dir;
};

TEST_F(LeapTable, TheShippedTableHoldsTwentySevenDays) {
  const char *src = getenv("NUVRA_TEST_SRC");
  ASSERT_NE(src, nullptr);
  ASSERT_EQ(macro_set("S_ADO", (std::string(src) + "/ado/base").c_str()), 0);
  EXPECT_EQ(leap_day_count(), 27);
  EXPECT_TRUE(leap_is_leap_day(date_mdy(12, 31, 2016)));
  EXPECT_FALSE(leap_is_leap_day(date_mdy(12, 30, 2016)));
}

TEST_F(LeapTable, DatesBeyondTwoHundredAreDroppedWithOneMessageEach) {
  std::string text;
  for (int i = 0; i < 201; i++) text += "31dec" + std::to_string(1800 + i) + "\n";
  use_table(text);
  OutputRecorder out;
  EXPECT_EQ(leap_day_count(), LEAP_MAX);
  EXPECT_EQ(out.literal(), "system file leapseconds.maint too long");
}

TEST_F(LeapTable, RepeatedAndUnsortedDaysCountOnce) {
  use_table("31dec1998 30jun1972\n30jun1972\n");
  EXPECT_EQ(leap_day_count(), 2);
  const double t = date_mdy(1, 1, 1999) * 86400000.0;
  EXPECT_EQ(clock_add_leaps(t) - t, 2000);
  EXPECT_EQ(clock_remove_leaps(clock_add_leaps(t)), t);
}
