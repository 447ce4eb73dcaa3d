// The dataset files beside the list do-files come from the byte-level
// generator; each must equal what the generator makes of its content.  With
// NUVRA_WRITE_FIXTURES set they are written into the source tree instead.
#include <gtest/gtest.h>

#include <string>

#include "core/dta_fixture.h"
#include "support/fixture_files.h"

using dtafix::Content;
using dtafix::num;
using dtafix::str;

namespace {

// Three observations: x 1..3; c constant; s a str20 with a full-length
// value; z wider than its %1.0f format; m with .z (byte code 127); g
// labelled by grp; a long name.
Content listing() {
  Content c;
  c.vars = {{"x", 254, "%9.0g", "", ""},
            {"c", 251, "%8.0g", "", ""},
            {"s", 20, "%20s", "", ""},
            {"z", 252, "%1.0f", "", ""},
            {"m", 251, "%8.0g", "", ""},
            {"g", 251, "%8.0g", "grp", ""},
            {"longvariablename", 254, "%9.0g", "", ""}};
  c.chars = {{"x", "varname", "the x"}};
  c.rows = {{num(1), num(7), str("abcdefghijklmnopqrst"), num(10), num(1), num(1), num(1)},
            {num(2), num(7), str("short"), num(2), num(127), num(1), num(20)},
            {num(3), num(7), str("a medium text"), num(3), num(3), num(2), num(300)}};
  c.labels = {{"grp", {{1, "one"}, {2, "two"}}}};
  return c;
}

// A time series: t 1..3 set as the time variable and sorted, y beside it.
Content series() {
  Content c;
  c.vars = {{"t", 251, "%8.0g", "", ""}, {"y", 254, "%9.0g", "", ""}};
  c.sort = {1};
  c.chars = {{"_dta", "_TStvar", "t"}};
  c.rows = {{num(1), num(10)}, {num(2), num(20)}, {num(3), num(40)}};
  return c;
}

const FixtureFile fixtures[] = {
    {"list.data.dta", [] { return dtafix::file_of(listing()); }},
    {"list_errors.data.dta", [] { return dtafix::file_of(listing()); }},
    {"list_display.data.dta", [] { return dtafix::file_of(listing()); }},
    {"list.ts.dta", [] { return dtafix::file_of(series()); }},
};

TEST(ListFixtures, FilesBesideTheDoFilesAreTheGeneratorsOwn) {
  check_fixture_files("tests/datacmd", fixtures);
}

}  // namespace
