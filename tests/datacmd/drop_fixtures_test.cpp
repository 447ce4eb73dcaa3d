// The dataset files beside the do-files of drop, keep, describe, count,
// order and move come from the byte-level generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dta_fixture.h"
#include "support/fixture_files.h"

using dtafix::Content;
using dtafix::num;
using dtafix::str;

namespace {

// x = 1 .. n as a variable of the type and format.
Content counting(int n, int type, const char *format) {
  Content c;
  c.vars = {{"x", type, format, "", ""}};
  for (int i = 1; i <= n; ++i) c.rows.push_back({num(i)});
  return c;
}

// x = 1..6 and g = 0, 0, 0, 1, 1, 1, sorted by g.
Content grouped() {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", ""}, {"g", 251, "%8.0g", "", ""}};
  c.sort = {2};
  for (int i = 1; i <= 6; ++i) c.rows.push_back({num(i), num(i > 3)});
  return c;
}

// a b c d in one observation.
Content abcd() {
  Content c;
  c.vars = {{"a", 251, "%8.0g", "", ""}, {"b", 251, "%8.0g", "", ""},
            {"c", 251, "%8.0g", "", ""}, {"d", 251, "%8.0g", "", ""}};
  c.rows = {{num(1), num(2), num(3), num(4)}};
  return c;
}

// Labels, notes, long names and formats for the variable table; sorted by
// s and n.
Content described() {
  Content c;
  c.label = "a dataset label that runs past forty characters";
  c.vars = {{"n", 252, "%9.2fc", "yesno", "the number"},
            {"s", 12, "%-12s", "", ""},
            {"averyveryverylongname", 255, "%td", "alonglabelname",
             "a variable label that is long enough to be wrapped once"},
            {"d", 253, "%tcDDmonCCYY_HH:MM:SS", "", ""},
            {"w", 254, "%20.0gc", "", "wide"}};
  c.sort = {2, 1};
  c.chars = {{"_dta", "note0", "1"}, {"_dta", "note1", "a dataset note"},
             {"n", "note0", "1"}, {"n", "note1", "a variable note"}};
  c.labels = {{"yesno", {{0, "no"}, {1, "yes"}}}};
  c.rows = {{num(1), str("abc"), num(0), num(0), num(1.5)},
            {num(0), str("de"), num(1), num(1), num(2.5)}};
  return c;
}


const FixtureFile fixtures[] = {
    {"dropkeep.x10.dta", [] { return file_of(counting(10, 251, "%8.0g")); }},
    {"dropkeep.by.dta", [] { return file_of(grouped()); }},
    {"dropkeep.table.dta", [] { return file_of(described()); }},
    {"describe.x3.dta", [] { return file_of(counting(3, 254, "%9.0g")); }},
    {"describe.table.dta", [] { return file_of(described()); }},
    {"countorder.x10.dta", [] { return file_of(counting(10, 251, "%8.0g")); }},
    {"countorder.abcd.dta", [] { return file_of(abcd()); }},
};

TEST(DatacmdFixtures, FilesBesideTheDoFilesAreTheGeneratorsOwn) {
  check_fixture_files("tests/datacmd", fixtures);
}

}  // namespace
