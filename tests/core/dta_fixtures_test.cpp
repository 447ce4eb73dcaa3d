// The dataset files beside the end-to-end do-files come from the byte-level
// generator: each one must equal what the generator makes of its content,
// so a fixture cannot drift from its description.  With NUVRA_WRITE_FIXTURES
// set, the files are written into the source tree instead of compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dta_fixture.h"
#include "support/fixture_files.h"

using dtafix::Content;
using dtafix::file_of;
using dtafix::miss;
using dtafix::num;
using dtafix::str;

namespace {

// One byte variable x holding values.
Content bytes_x(const std::vector<double> &values) {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", ""}};
  for (double v : values) c.rows.push_back({num(v)});
  return c;
}

// An int price with a value label, a variable label, a sort order, a
// dataset label and characteristics.
Content labelled_price() {
  Content c;
  c.vars = {{"price", 252, "%8.0g", "mylab", "Price"}};
  c.sort = {1};
  c.rows = {{num(1)}, {num(2)}, {num(3)}};
  c.labels = {{"mylab", {{1, "one"}}}};
  c.label = "Prices";
  c.chars = {{"_dta", "source", "a fixture"}, {"price", "unit", "dollars"}};
  return c;
}

Content f3() { return bytes_x({3, 1, 2}); }

Content f100() {
  std::vector<double> v;
  for (int i = 1; i <= 100; ++i) v.push_back(i);
  return bytes_x(v);
}

Content labelled(const std::string &label) {
  Content c = bytes_x({1});
  c.label = label;
  return c;
}

// x y z sorted by x and y.
Content fxyz() {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", ""}, {"y", 252, "%8.0g", "", ""}, {"z", 5, "%5s", "", ""}};
  c.sort = {1, 2};
  c.rows = {{num(1), num(10), str("a")}, {num(2), num(20), str("b")}};
  return c;
}

// x with ties and an identifier.
Content ties(const std::vector<double> &x) {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", ""}, {"id", 251, "%8.0g", "", ""}};
  for (size_t i = 0; i < x.size(); ++i) c.rows.push_back({num(x[i]), num((double)i + 1)});
  return c;
}

// Strings and missing values out of order.
Content values() {
  Content c;
  c.vars = {{"s", 3, "%3s", "", ""}, {"m", 254, "%9.0g", "", ""}};
  const char *texts[] = {"\xC0", "abc", "a", "B", "ab"};
  // .z and .a as a float holds them: 2^127 + k * 2^115.
  double vals[] = {0x1p127 + 26 * 0x1p115, 0x1p127 + 0x1p115, 2, 0, -1};
  for (int i = 0; i < 5; ++i)
    c.rows.push_back({str(texts[i]), i == 3 ? miss() : num(vals[i])});
  return c;
}

// Release 107: a double holding the old missing value, sorted or not.
Content old_double(bool sorted) {
  Content c;
  c.vars = {{"d", 255, "%10.0g", "", ""}};
  if (sorted) c.sort = {1};
  c.rows = {{num(1)}, {miss()}};
  return c;
}

// Release 106: dotted names and an old byte holding its missing code, 50
// and 120.
Content old_names() {
  Content c;
  c.vars = {{"a.b", 251, "%8.0g", "", ""}, {"a_b", 251, "%8.0g", "", ""}, {"w", 251, "%8.0g", "", ""}};
  c.rows = {{miss(), num(50), num(120)}, {num(50), miss(), num(1)}};
  return c;
}

// x and y, x with a variable label and characteristics, and a note of the
// dataset.
Content with_chars() {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", "the x label"}, {"y", 251, "%8.0g", "", ""}};
  c.chars = {{"_dta", "note1", "a note"}, {"x", "c1", "first"}, {"x", "c2", "second"}};
  c.rows = {{num(1), num(2)}};
  return c;
}

std::string with_byte(std::string b, size_t at, char c) {
  b[at] = c;
  return b;
}

// Three numeric variables, for variable lists with abbreviations, ranges
// and wildcards.
Content three_numbers() {
  Content c;
  c.vars = {{"price", 251, "%8.0g", "", ""}, {"weight", 251, "%8.0g", "", ""},
            {"pweight", 251, "%8.0g", "", ""}};
  c.rows = {{num(1), num(2), num(3)}};
  return c;
}

// x = 3, 1, 2 beside two str5 variables whose cells differ only after
// their first zero byte.
Content signed_strings() {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", ""}, {"s", 5, "%9s", "", ""}, {"t", 5, "%9s", "", ""}};
  const std::string after_zero("ab\0xy", 5);
  c.rows = {{num(3), str(after_zero), str("ab")}, {num(1), str("c"), str("c")},
            {num(2), str(std::string("\0\0\0zz", 5)), str("")}};
  return c;
}

// byte a and double b, three observations, labelled, sorted by a; the
// variables carry a value-label name and a variable label.
Content described(const std::string &label) {
  Content c;
  c.vars = {{"a", 251, "%8.0g", "", ""}, {"b", 255, "%10.0g", "lb", "the b values"}};
  c.label = label;
  c.sort = {1};
  c.rows = {{num(1), num(0.5)}, {num(2), num(1.5)}, {num(3), num(2.5)}};
  return c;
}

// a1 and a2, for patterns that match more than one name.
Content a1a2() {
  Content c;
  c.vars = {{"a1", 251, "%8.0g", "", ""}, {"a2", 251, "%8.0g", "", ""}};
  c.rows = {{num(1), num(2)}};
  return c;
}

// x and y with value labels xl and yl, and a third set zl that no
// variable uses.
Content labelled_sets() {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "xl", ""}, {"y", 251, "%8.0g", "yl", ""}};
  c.rows = {{num(1), num(1)}, {num(2), num(1)}};
  c.labels = {{"xl", {{1, "one"}, {2, "two"}}}, {"yl", {{-3, "minus drei"}, {1, "eins"}}},
              {"zl", {{5, "unused"}}}};
  return c;
}

// Two sets with a text over the longest a label may be, beside one that fits.
Content overlong_sets() {
  Content c = bytes_x({1});
  c.labels = {{"big1", {{1, std::string(32001, 'a')}}}, {"fine", {{1, "ok"}}},
              {"big2", {{2, "b"}, {3, std::string(40000, 'c')}}}};
  return c;
}

// x labelled by lx and y by ly, the sets in that order; with a third, a set
// lz after them.
Content two_sets(bool third) {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "lx", ""}, {"y", 251, "%8.0g", "ly", ""}};
  c.rows = {{num(1), num(2)}, {num(2), num(1)}};
  c.labels = {{"lx", {{1, "one"}, {2, "two"}}}, {"ly", {{1, "eins"}, {2, "zwei"}}}};
  if (third) c.labels.push_back({"lz", {{9, "neun"}}});
  return c;
}

// Where ly's table head begins: after lx's head (40 bytes) and its table.
size_t ly_head_at(const dtafix::Built &b) {
  const Content c = two_sets(false);
  size_t texts = 0;
  for (const auto &e : c.labels[0].entries) texts += e.second.size() + 1;
  return b.labels_at + 40 + 8 + 2 * 4 * 2 + texts;
}

// The files of two_sets cut inside ly's body (10 bytes short) or inside its
// head, and one whose ly says it holds 3 entries where its length has room
// for 2 (in either byte order); and the old form of release 105 cut in ly's
// texts.
std::string ly_cut_in_body() {
  const std::string b = file_of(two_sets(false));
  return b.substr(0, b.size() - 10);
}
std::string ly_cut_in_head() {
  const dtafix::Built b = dtafix::build(two_sets(false), 114, false);
  return b.bytes.substr(0, ly_head_at(b) + 20);
}
std::string ly_cut_old_form() {
  const std::string b = file_of(two_sets(false), 105);
  return b.substr(0, b.size() - 10);
}
std::string ly_count_off(bool hilo) {
  dtafix::Built b = dtafix::build(two_sets(true), 114, hilo);
  b.bytes[ly_head_at(b) + 40 + (hilo ? 3 : 0)] = 3;
  return b.bytes;
}

const FixtureFile fixtures[] = {
    {"usesave.f3.dta", [] { return file_of(f3()); }},
    {"usesave.f100.dta", [] { return file_of(f100()); }},
    {"use.f3.dta", [] { return file_of(f3()); }},
    {"use.f100.dta", [] { return file_of(f100()); }},
    {"use.lab.dta", [] { return file_of(labelled("my data")); }},
    {"use.lab81.dta", [] { return file_of(labelled(std::string(40, 'a') + std::string(41, 'b'))); }},
    {"use.fxyz.dta", [] { return file_of(fxyz()); }},
    {"use.b109.dta", [] { return with_byte(file_of(f3()), 0, 109); }},
    {"use.b115.dta", [] { return with_byte(file_of(f3()), 0, 115); }},
    {"use.bxp.dta", [] { return with_byte(file_of(f3()), 2, 2); }},
    {"use.cut.dta", [] {
       std::string b = file_of(f3());
       return b.substr(0, b.size() - 1);
     }},
    {"use.r107s.dta", [] { return file_of(old_double(true), 107); }},
    {"use.r107u.dta", [] { return file_of(old_double(false), 107, true); }},
    {"use.r106.dta", [] { return file_of(old_names(), 106); }},
    {"rename.xy.dta", [] { return file_of(with_chars()); }},
    {"sort.f3.dta", [] { return file_of(f3()); }},
    {"sort.ties.dta", [] { return file_of(ties({2, 2, 1, 1})); }},
    {"sort.down.dta", [] { return file_of(ties({5, 4, 3, 2, 1})); }},
    {"sort.const.dta", [] { return file_of(ties({7, 7, 7})); }},
    {"sort.values.dta", [] { return file_of(values()); }},
    {"preserve.f3.dta", [] { return file_of(f3()); }},
    {"describeusing.f.dta", [] { return file_of(described("my data")); }},
    {"describeusing.long.dta", [] {
       return file_of(described("a label of the dataset that runs to more than thirty-one columns"));
     }},
    {"describeusing.r105.dta", [] { return file_of(described("old"), 105); }},
    {"describeusing.a12.dta", [] { return file_of(a1a2()); }},
    {"../datacmd/vlsection.lohi.dta", [] { return file_of(labelled_sets()); }},
    {"../datacmd/vlsection.hilo.dta", [] { return file_of(labelled_sets(), 114, true); }},
    {"../datacmd/vlsection.long.dta", [] { return file_of(overlong_sets()); }},
    {"../datacmd/vlsection_cut.body.dta", ly_cut_in_body},
    {"../datacmd/vlsection_cut.head.dta", ly_cut_in_head},
    {"../datacmd/vlsection_cut.count.dta", [] { return ly_count_off(false); }},
    {"../datacmd/vlsection_cut.counthi.dta", [] { return ly_count_off(true); }},
    {"../datacmd/vlsection_cut.r105.dta", ly_cut_old_form},
    {"../datacmd/datasignature.dta", [] { return file_of(signed_strings()); }},
    // Fixtures of other folders, named from this one.
    {"../interp/assert_cmd.dta", [] { return file_of(bytes_x({-1, 2, 3, 4, -5, 6, 7, 8, 9, 10})); }},
    {"../interp/control_lists.dta", [] { return file_of(three_numbers()); }},
    {"../interp/macextfn_attrs.dta", [] { return file_of(labelled_price()); }},
};

TEST(DtaFixtures, FilesBesideTheDoFilesAreTheGeneratorsOwn) {
  check_fixture_files("tests/core", fixtures);
}

}  // namespace
