// The dataset files beside the summary do-files come from the byte-level
// generator of tests/core: each must equal what the generator makes of its
// content.  With NUVRA_WRITE_FIXTURES set, they are written instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dta_fixture.h"
#include "support/fixture_files.h"

using dtafix::Content;
using dtafix::file_of;
using dtafix::miss;
using dtafix::num;
using dtafix::str;
using dtafix::Var;

namespace {

// x = 1, 2, 3 with weights w = 1, 2, 3, w2 = 2 each, a = 0.5 each, and a
// string s.
Content x3() {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", ""},   {"w", 251, "%8.0g", "", ""},
            {"w2", 251, "%8.0g", "", ""},  {"a", 254, "%9.0g", "", ""},
            {"s", 3, "%3s", "", ""},       {"price", 255, "%9.2f", "", ""}};
  for (int i = 1; i <= 3; ++i)
    c.rows.push_back({num(i), num(i), num(2), num(0.5), str(std::string((size_t)i, 'a')),
                      num(i * 1.25)});
  return c;
}

// A negative weight on the observation whose value is missing.
Content negw() {
  Content c;
  c.vars = {{"x", 254, "%9.0g", "", ""}, {"w", 251, "%8.0g", "", ""}};
  c.rows = {{miss(), num(-1)}, {num(2), num(1)}};
  return c;
}

// A sum that loses its small term without compensation, and one whose two
// largest-but-not-missing terms add up past the largest value.
Content sums() {
  Content c;
  c.vars = {{"d", 255, "%10.0g", "", ""}, {"e", 255, "%10.0g", "", ""}};
  c.rows = {{num(1e16), num(8e307)}, {num(1), num(8e307)}, {num(-1e16), miss()}};
  return c;
}

// x = 1 .. n (byte), the long one with a label longer than a line of the
// detail block.
Content ramp(int n, const std::string &label) {
  Content c;
  c.vars = {Var{"x", 251, "%8.0g", "", label}};
  for (int i = 1; i <= n; ++i) c.rows.push_back({num(i)});
  return c;
}

// A time series of four: t 1..4 set as the time variable and sorted,
// y = t squared.
Content squares() {
  Content c;
  c.vars = {{"t", 251, "%8.0g", "", ""}, {"y", 254, "%9.0g", "", ""}};
  c.sort = {1};
  c.chars = {{"_dta", "_TStvar", "t"}};
  for (int i = 1; i <= 4; ++i) c.rows.push_back({num(i), num(i * i)});
  return c;
}

const FixtureFile fixtures[] = {
    {"summarize.x3.dta", [] { return file_of(x3()); }},
    {"summarize.negw.dta", [] { return file_of(negw()); }},
    {"summarize.sums.dta", [] { return file_of(sums()); }},
    {"summarize.ts.dta", [] { return file_of(squares()); }},
    {"summdetail.x3.dta", [] { return file_of(x3()); }},
    {"summdetail.x5.dta", [] { return file_of(ramp(5, "")); }},
    {"summdetail.x100.dta", [] {
       return file_of(ramp(100, "the numbers from one to one hundred, each of them once, in order"));
     }},
};

TEST(TablesFixtures, FilesBesideTheDoFilesAreTheGeneratorsOwn) {
  check_fixture_files("tests/tables", fixtures);
}

}  // namespace
