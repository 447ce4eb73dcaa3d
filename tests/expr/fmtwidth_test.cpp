// Display widths of formats of every kind, and the string format that
// shows a missing value's text in a field as wide as the format.
#include "engine/expr/fmtwidth.h"

#include <gtest/gtest.h>

namespace {

TEST(FmtWidth, WidthOfEveryKind) {
  struct {
    const char *format;
    int width;
  } cases[] = {
      {"%9.0g", 9}, {"%-12.2fc", 12}, {"%10,3f", 10}, {"%21x", 21}, {"%16H", 16},
      {"%-20s", 20}, {"%~15s", 15}, {"%~9.2f", 9},
      {"%244s", 244}, {"%245s", 9}, {"junk", 9},  {"%9.9f", 9}, {"", 9},
  };
  for (auto &c : cases) EXPECT_EQ(numfmt_width(c.format), c.width) << c.format;
  char out[8];
  EXPECT_STREQ(numfmt_strfmt("%-10.2f", out, 0), "%-10s");
  EXPECT_STREQ(numfmt_strfmt("%-10.2f", out, 1), "%10s");
  EXPECT_STREQ(numfmt_strfmt("%10.2f", out, -1), "%-10s");
  EXPECT_STREQ(numfmt_strfmt("bad", out, 0), "%9s");
}

}  // namespace
