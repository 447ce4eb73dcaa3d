// Value-label sets and variable labels: sorted inserts and bisection, the
// entry limit, deletes that cut texts, the next code of encode, the saved
// "label define" lines per version, and labels that come and go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/scratch_dir.h"
#include "engine/core/checks.h"
#include "engine/core/cells.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

namespace {

constexpr int32_t kDot = CELL_LONG_MISSING;  // "." as a code; .a is one more

class Labels : public ::testing::Test {
 protected:
  // Label sets and variable labels live in one global object store, so each test has to start with
  // it empty; otherwise a set such as "yesno" would still be there from before.
  void SetUp() override {
    obj_delete_all();
    obj_reset();
  }
  void TearDown() override {
    // SaveWritesLabelDefineLinesForTheVersion changes this global, and a low version would alter
    // what later code does.
    version = 1000;
    obj_delete_all();
  }

  // A set built by inserts at the places lookup gives.
  static ValueLabelSet *build(const char *name,
                              const std::vector<std::pair<double, std::string>> &entries) {
    ValueLabelSet *set = vlab_create(name, 0, 0);
    for (auto &[x, text] : entries) {
      // For a code that is not there lookup gives -1 minus its place, so the place comes back as
      // -1 - at: a result of -3 means place 2. A result of 0 or more would mean that the entries
      // repeat a code.
      int32_t at = vlab_lookup(set, x, nullptr, 0);
      EXPECT_LT(at, 0);
      // Insert returns the set that holds the new entry, and the next lookup must work on that
      // one, not on the pointer passed in.
      set = vlab_insert(set, x, -1 - at, text.c_str());
      EXPECT_NE(set, nullptr);
    }
    return set;
  }

  // Code and text of every entry, in code order.
  static std::vector<std::pair<int32_t, std::string>> entries(const ValueLabelSet *set) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (int32_t i = 0; i < vlab_n(set); ++i) {
      const char *t;
      int32_t code;
      vlab_entry(set, i, &t, &code);
      out.push_back({code, t});
    }
    return out;
  }
};

TEST_F(Labels, InsertsKeepCodesSortedAndLookupGivesComplements) {
  // The entries are given out of order on purpose. Missing codes lie above the plain numbers, so
  // .b must end up last and -3 first, whatever the order of insertion.
  ValueLabelSet *set = build("yn", {{5, "five"}, {missing_value(2), "dot b"}, {-3, "minus"},
                                    {1, "one"}});
  ASSERT_EQ(vlab_find("yn"), set);
  EXPECT_EQ(vlab_count("yn"), 4);
  using E = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(entries(set), (E{{-3, "minus"}, {1, "one"}, {5, "five"}, {kDot + 2, "dot b"}}));
  EXPECT_TRUE(vlab_valid(set, obj_head(set)->size));

  char text[8];
  EXPECT_EQ(vlab_lookup(set, 5, text, sizeof text), 2);
  EXPECT_STREQ(text, "five");
  EXPECT_EQ(vlab_lookup(set, 3, text, sizeof text), -3);    // between 1 and 5: before index 2
  EXPECT_EQ(vlab_lookup(set, -10, text, sizeof text), -1);  // before everything
  EXPECT_EQ(vlab_lookup(set, missing_value(3), text, sizeof text), -5);  // above all: ~n
  EXPECT_EQ(vlab_lookup(set, 1, text, 3), 1);
  EXPECT_STREQ(text, "on");  // cut to size - 1
  EXPECT_TRUE(vlab_lookup_name("yn", missing_value(2), text, sizeof text));
  EXPECT_FALSE(vlab_lookup_name("yn", 5.5, text, sizeof text));  // a fraction is never labelled
  EXPECT_FALSE(vlab_lookup_name("nosuch", 5, text, sizeof text));

  double v = 0;
  // False means that the text was found. The value comes back as the missing value .b and not as
  // the plain number kDot + 2.
  EXPECT_FALSE(vlab_reverse(set, "dot b", &v));
  EXPECT_EQ(missing_code(v), 2);
  EXPECT_EQ(vlab_reverse_value(set, "one"), 1);
  // The whole text has to match: "on" is only the start of "one", so the result is the system
  // missing value.
  EXPECT_EQ(vlab_reverse_value(set, "on"), sys_missing);

  // The two readers differ on missing codes: vlab_entry_dbl gives the stored code as an ordinary
  // number, vlab_entry_chk turns it back into a missing value. The second also accepts an index
  // past the end, here 4 of 4 entries, and answers with system missing and an empty text.
  vlab_entry_dbl(set, 3, text, sizeof text, &v);
  EXPECT_EQ(v, (double)(kDot + 2));  // the code as a plain number
  vlab_entry_chk(set, 3, &v, text, sizeof text);
  EXPECT_EQ(missing_code(v), 2);
  vlab_entry_chk(set, 4, &v, text, sizeof text);
  EXPECT_EQ(v, sys_missing);
  EXPECT_STREQ(text, "");

  double lo, hi;
  int miss;
  int32_t n;
  // The lowest and highest values leave missing codes out, so the highest is 5 and not .b, while
  // the entry count of 4 includes it.
  vlab_range(set, &lo, &hi, &miss, &n);
  EXPECT_EQ(lo, -3);
  EXPECT_EQ(hi, 5);
  EXPECT_EQ(miss, 1);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(vlab_maxlen(set), 5);
}

TEST_F(Labels, InsertOutOfOrderOrWithoutASetIsRefused) {
  ValueLabelSet *set = build("s", {{1, "a"}, {3, "c"}});
  // Insert checks the place it is given against the neighbouring codes: 2 at place 0 would stand
  // before 1. The calls below try a second 3 in front of the first, a place beyond the two
  // entries, and no set at all.
  EXPECT_EQ(vlab_insert(set, 2, 0, "b"), nullptr);  // would break the order
  EXPECT_EQ(vlab_status(), 9270);
  EXPECT_EQ(vlab_insert(set, 3, 1, "dup"), nullptr);  // a second 3
  EXPECT_EQ(vlab_insert(set, 2, 3, "b"), nullptr);
  EXPECT_EQ(vlab_insert(nullptr, 2, 0, "b"), nullptr);
  EXPECT_EQ(vlab_status(), 9270);
  EXPECT_EQ(vlab_find("s"), set);  // the old set is kept
  EXPECT_EQ(vlab_n(set), 2);
}

TEST_F(Labels, TheEntryLimitSetsTooManyValues) {
  ValueLabelSet *set = vlab_create("big", VLAB_MAX_ENTRIES, 1);
  ASSERT_NE(set, nullptr);
  // The arrays are filled directly, without going through insert. Behind a header of 8 bytes lie
  // the text offsets, then the codes, then the text area. The offsets are all 0 and share a single
  // empty text, which is the null byte written after the loop.
  auto *words = reinterpret_cast<int32_t *>(reinterpret_cast<char *>(set) + 8);
  for (int32_t i = 0; i < VLAB_MAX_ENTRIES; ++i) {
    words[i] = 0;
    words[VLAB_MAX_ENTRIES + i] = i;
  }
  reinterpret_cast<char *>(set)[8 + 8 * VLAB_MAX_ENTRIES] = 0;
  EXPECT_EQ(vlab_insert(set, 70000, VLAB_MAX_ENTRIES, "x"), nullptr);
  // The recorder starts after the failed insert and still catches the message, so it is
  // vlab_status that prints it and not the insert.
  OutputRecorder rec;
  EXPECT_EQ(vlab_status(), 134);
  EXPECT_NE(rec.all().find("too many values"), std::string::npos) << rec.all();
  EXPECT_EQ(vlab_find("big"), set);
  EXPECT_EQ(vlab_create("huge", VLAB_MAX_ENTRIES + 1, 0), nullptr);
  EXPECT_EQ(vlab_status(), 134);
}

TEST_F(Labels, WhichValuesMayCarryALabel) {
  struct Case {
    double x;
    int rc;
  };
  // Plain numbers are accepted from -2147483647 to 2147483620, and the next whole number at either
  // end is refused. Fractions are refused, and so is the system missing value, though .a and .z
  // may carry a label.
  for (const Case &c : {Case{2.5, 198}, {2147483621.0, 198}, {sys_missing, 198},
                        {missing_value(1), 0}, {missing_z, 0}, {-5, 0}, {2147483620.0, 0},
                        {-2147483647.0, 0}, {-2147483648.0, 198}})
    EXPECT_EQ(vlab_checkvalue(c.x, false), c.rc) << c.x;
  OutputRecorder rec;
  EXPECT_EQ(vlab_checkvalue(2.5, true), 198);
  EXPECT_EQ(rec.all(), "may not label 2.5\n");
  ASSERT_FALSE(rec.writes.empty());
  EXPECT_EQ(rec.writes[0].cls, OUT_ERROR);
}

TEST_F(Labels, DeletingAnEntryCutsItsTextAndKeepsTheOthers) {
  // Texts are appended in insertion order, so "middle" lies mid-area while
  // its code sorts last.
  ValueLabelSet *set = build("d", {{2, "first"}, {9, "middle"}, {1, "last text"}});
  // The texts take 6, 7 and 10 bytes with their nulls, 23 in all. Cutting "middle" removes 7 bytes
  // from between the others, so the offset of "last text" must fall from 13 to 6, or entry 1 would
  // show the wrong text.
  int32_t before = set->text_length;
  int32_t at = vlab_lookup(set, 9, nullptr, 0);
  ASSERT_EQ(at, 2);
  set = vlab_delete_entry(set, at);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(vlab_find("d"), set);
  EXPECT_EQ(set->text_length, before - 7);
  using E = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(entries(set), (E{{1, "last text"}, {2, "first"}}));
  EXPECT_TRUE(vlab_valid(set, obj_head(set)->size));
  // Two entries are left, so index 2 is just past the end and the delete is refused.
  EXPECT_EQ(vlab_delete_entry(set, 2), nullptr);
  EXPECT_EQ(vlab_status(), 9270);
  // After the inner delete the remaining entry moves to index 0, so the same index serves twice.
  // The outer call must take the pointer the inner one returned.
  set = vlab_delete_entry(vlab_delete_entry(set, 0), 0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(vlab_n(set), 0);
  EXPECT_EQ(set->text_length, 0);
}

// Regression: the next code of encode was "last value + 1", which after a
// missing code gave another missing code or an out-of-order entry.
TEST_F(Labels, AddNextTakesTheCodeAfterTheLargestNonMissingOne) {
  // A result of 0 is not an error by itself: with an empty set name nothing is added and the
  // status stays 0. Compare the full set "top" below, which also gives 0 but with status 134.
  EXPECT_EQ(vlab_add_next("", "x"), 0);
  EXPECT_EQ(vlab_status(), 0);
  EXPECT_EQ(vlab_add_next("new", "one"), 1);
  EXPECT_EQ(vlab_add_next("new", "two"), 2);

  // A set holding nothing but missing codes has no largest number to continue from, so numbering
  // starts at 1, as it does for a set that did not exist before.
  build("m", {{missing_value(1), "dot a"}});
  EXPECT_EQ(vlab_add_next("m", "first"), 1);
  // The largest plain number is 4, so the new code is 5, and it has to go in at index 1, ahead of
  // .a and .z, rather than at the end.
  build("mz", {{4, "four"}, {missing_value(1), "dot a"}, {missing_z, "dot z"}});
  EXPECT_EQ(vlab_add_next("mz", "five"), 5);
  using E = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(entries(vlab_find("mz")),
            (E{{4, "four"}, {5, "five"}, {kDot + 1, "dot a"}, {kDot + 26, "dot z"}}));
  EXPECT_EQ(vlab_lookup(vlab_find("mz"), 5, nullptr, 0), 1);

  // 2147483620 is the largest number that may be labelled, so there is no next code, and the set
  // keeps its single entry.
  build("top", {{2147483620.0, "top"}});
  EXPECT_EQ(vlab_add_next("top", "over"), 0);
  EXPECT_EQ(vlab_status(), 134);
  EXPECT_EQ(vlab_n(vlab_find("top")), 1);
}

TEST_F(Labels, FromArraysSkipsRepeatedValues) {
  const int16_t values[] = {3, 1, 3, -2};
  const char *texts[] = {"three", "one", "again", "minus"};
  // False means success. The value 3 comes twice, and the first text wins: "three" stays and
  // "again" is dropped, which leaves three entries from four pairs.
  ASSERT_FALSE(vlab_from_arrays("fa", 4, values, texts));
  using E = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(entries(vlab_find("fa")), (E{{-2, "minus"}, {1, "one"}, {3, "three"}}));
  const int32_t *codes;
  const char *area;
  const int32_t *offsets;
  // The results tell three cases apart: 0 with the pointers filled in, -1 when the set holds fewer
  // entries than the last argument asks for, and 1 when there is no such set.
  EXPECT_EQ(vlab_arrays("fa", &codes, &area, &offsets, 3), 0);
  EXPECT_EQ(codes[2], 3);
  EXPECT_STREQ(area + offsets[2], "three");
  EXPECT_EQ(vlab_arrays("fa", &codes, &area, &offsets, 4), -1);
  EXPECT_EQ(vlab_arrays("none", &codes, &area, &offsets, 0), 1);
  // -1 means that there is no set, which keeps it distinct from the 0 of a set without entries.
  EXPECT_EQ(vlab_count(""), -1);
  EXPECT_EQ(vlab_count("none"), -1);
}

TEST_F(Labels, ByteSwapAndTheCheckOfASetReadFromOutside) {
  ValueLabelSet *set = build("bs", {{1, "a"}, {300, "bb"}});
  uint32_t size = obj_head(set)->size;
  std::vector<char> copy((char *)set, (char *)set + size);
  // For two entries there are six 4-byte words to turn: two in the header, two offsets and two
  // codes. The texts behind them are single bytes and must stay as they are.
  for (size_t w = 0; w < 2 + 4; ++w) {  // header and arrays to the other order
    uint32_t v;
    memcpy(&v, copy.data() + 4 * w, 4);
    v = __builtin_bswap32(v);
    memcpy(copy.data() + 4 * w, &v, 4);
  }
  EXPECT_FALSE(vlab_valid(copy.data(), size));
  // True means refusal. The size is checked against the entry count first, and the copy must come
  // through this call unchanged, since the next call converts the same bytes and must reproduce
  // the set exactly.
  EXPECT_TRUE(vlab_byteswap(copy.data(), size + 4));  // count disagrees with size
  ASSERT_FALSE(vlab_byteswap(copy.data(), size));
  EXPECT_EQ(memcmp(copy.data(), set, size), 0);
  EXPECT_TRUE(vlab_valid(copy.data(), size));
  copy[size - 1] = 'x';  // last text unterminated
  EXPECT_FALSE(vlab_valid(copy.data(), size));
}

TEST_F(Labels, ListPrintsValueAndText) {
  ValueLabelSet *set = build("l", {{1, "Yes"}, {missing_value(1), "n/a"}});
  OutputRecorder rec;
  EXPECT_EQ(vlab_list(set), 0);
  // The code is set right-justified in 12 columns, followed by one blank and the text; a missing
  // code appears as .a and not as its number.
  EXPECT_EQ(rec.all(), "           1 Yes\n          .a n/a\n");
}

struct SaveCase {
  int32_t version;
  double value;
  const char *text;
  const char *line;
};

TEST_F(Labels, SaveWritesLabelDefineLinesForTheVersion) {
  // From version 600 the text stands in compound quotes, with a backslash before a left quote and
  // a dollar sign. Below 600 it stands in plain quotes, so inner double quotes become bars, and it
  // is cut to 8 characters: a "long" text is written as a |long|.
  const SaveCase cases[] = {
      {1000, 1, "Yes", "label define yesno 1 `\"Yes\"', modify\r\n"},
      {600, -2, "a `b' $c", "label define yesno -2 `\"a \\`b' \\$c\"', modify\r\n"},
      {1000, missing_value(1), "say \"no\"", "label define yesno .a `\"say \"no\"\"', modify\r\n"},
      {500, 1, "Yes", "label define yesno 1 \"Yes\", modify\r\n"},
      {599, 7, "a \"long\" text", "label define yesno 7 \"a |long|\", modify\r\n"},
  };
  ScratchDir dir;
  for (const SaveCase &c : cases) {
    // Every case uses the name "yesno" again, so the set from the case before must go first.
    obj_delete_all();
    obj_reset();
    ValueLabelSet *set = build("yesno", {{c.value, c.text}});
    version = c.version;
    std::string path = dir / "labels.do";
    int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(vlab_save_write(fd, set), 0);
    close(fd);
    EXPECT_EQ(ScratchDir::read(path), c.line) << c.version << " " << c.text;
    EXPECT_EQ(entries(set)[0].second, c.text);  // the set itself is not changed
  }
  file_write_reset();
}

TEST_F(Labels, VariableLabelsComeAndGo) {
  char names[2][VAR_NAME_SIZE] = {"price", "mpg"};
  // The table's name pointer is aimed at a local array for this test, so the saved table has to be
  // put back before the function returns, or the pointer would outlive the array.
  VariableTable saved = var_table;
  var_table.names = names;
  var_table.count = 2;
  char buf[64];
  EXPECT_STREQ(varlab_get(1, buf), "");
  dataset.vars_changed = false;
  ASSERT_EQ(varlab_set(1, "Price in dollars"), 0);
  EXPECT_TRUE(dataset.vars_changed);
  EXPECT_STREQ(varlab_get(1, buf), "Price in dollars");
  EXPECT_STREQ(varlab_get_n(1, buf, 6), "Price");
  EXPECT_STREQ(varlab_find("price"), "Price in dollars");
  // The stored object is 17 bytes long: the 16 characters of "Price in dollars" and the closing
  // null.
  EXPECT_EQ(obj_head((void *)varlab_find("price"))->attr1, 17);
  EXPECT_STREQ(varlab_get(2, buf), "");
  ASSERT_EQ(varlab_set(1, "Price"), 0);
  EXPECT_STREQ(varlab_get(1, buf), "Price");
  dataset.vars_changed = false;
  // Setting an empty text removes the label object altogether: varlab_find then gives null,
  // whereas varlab_get still gives an empty string. Removal counts as a change to the variables
  // too.
  ASSERT_EQ(varlab_set(1, ""), 0);
  EXPECT_TRUE(dataset.vars_changed);
  EXPECT_EQ(varlab_find("price"), nullptr);
  EXPECT_STREQ(varlab_get(1, buf), "");
  var_table = saved;
}

}  // namespace

namespace {

TEST_F(Labels, PrintValueShowsTheLabelOrTheNumberRightJustified) {
  ValueLabelSet *set = build("pv", {{1, "Domestic"}, {2, "Foreign"}});
  struct Case {
    double x;
    const ValueLabelSet *labels;
    int width;
    const char *shown;
  };
  // Labels are fitted to the field, padded on the left or cut at the right: "Domestic" in 4
  // columns is "Dome". Numbers are not cut: 2 under %9.0g takes 9 columns even in a field of 3.
  // Values without an entry, like 3, 2.5 and .a here, are shown as numbers.
  const Case cases[] = {
      // A number takes its format's width, then the field's.
      {1, set, 10, "  Domestic"},
      {1, set, 4, "Dome"},
      {3, set, 12, "           3"},
      {2.5, set, 12, "         2.5"},
      {2, nullptr, 3, "        2"},
      {missing_value(1), set, 10, "        .a"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    print_value("%9.0g", c.x, c.labels, c.width);
    EXPECT_EQ(rec.all(), c.shown) << c.x << " in " << c.width;
  }
}

}  // namespace
