// The data sort, its stable form and the index sort; the index sorts of
// other commands; characteristics and notes; renaming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/core/chars.h"
#include "engine/core/indexsort.h"
#include "engine/core/rename.h"
#include "engine/core/sortcmd.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/charstage.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/shuffle.h"
#include "engine/interp/tokenizer.h"
#include "support/recorder.h"

namespace {

// Builds small datasets in the fixture's data area, sorts or edits them, and checks what comes
// out. An id variable holding the starting observation number travels with its record, so reading
// it back in the new order shows where each observation went. Expected orders are either written
// out by hand or taken from a second run that sorts in the records. Such paired runs need the same
// data, map and generator seed before each sort, because the shuffle decides the order of ties.
// The later tests turn to the texts and names attached to variables.
struct Sorts : DataArea {
  // Needs a dataset without variables: x must become variable 1 and id variable 2, since the loop
  // here, ids() and the callers' keys use those numbers.
  void fill(std::vector<double> x) {
    ASSERT_EQ(var_add("x", TYPE_DOUBLE), 0);
    ASSERT_EQ(var_add("id", TYPE_LONG), 0);
    ASSERT_EQ(data_growobs((int64_t)x.size()), 0);
    dataset.N = (int)x.size();
    for (int i = 1; i <= dataset.N; ++i) {
      data_putnum(1, i, x[(size_t)i - 1]);
      data_putnum(2, i, i);
    }
  }
  // Element p is the starting number of the observation now at position p + 1. This holds while
  // variable 2 carries those numbers, so tests that give variable 2 another use read their results
  // another way.
  static std::vector<int> ids() {
    std::vector<int> r;
    for (int i = 1; i <= dataset.N; ++i) r.push_back((int)data_getnum(2, i));
    return r;
  }
};

TEST_F(Sorts, OrdersTiesReversalAndStability) {
  fill({3, 1, 2});
  int key = 1;
  ASSERT_EQ(sort_cmd_stable(&key, 1, 1, 3, false), 0);
  // The value 1 came from observation 2, 2 from observation 3 and 3 from observation 1. No keys
  // tie, so the shuffle cannot affect this result.
  EXPECT_EQ(ids(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(var_table.sort_list[0], 1);
  // The list of sort variables ends with a zero, so this checks that x is its sole entry.
  EXPECT_EQ(var_table.sort_list[1], 0);
}

TEST_F(Sorts, DescendingIsReversedAndStableKeepsOrder) {
  fill({2, 2, 1, 1});
  int key = 1;
  ASSERT_EQ(sort_cmd_stable(&key, 1, 1, 4, false), 0);
  // The neighbours compare as equal, greater, equal. With no ascending pair the whole range is
  // turned round, which reverses the ties too: 4 comes before 3 and 2 before 1.
  EXPECT_EQ(ids(), (std::vector<int>{4, 3, 2, 1}));
  // The first sort moved the records, so both variables are written again by present position,
  // giving 2, 2, 1, 1 with ids 1 to 4.
  for (int i = 1; i <= 4; ++i) data_putnum(2, i, i), data_putnum(1, i, i <= 2 ? 2 : 1);
  ASSERT_EQ(sort_cmd_stable(&key, 1, 1, 4, true), 0);
  // With the stable form ties keep their order, so 3 stays before 4 and 1 before 2, where the
  // plain sort above gave 4, 3, 2, 1.
  EXPECT_EQ(ids(), (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(var_table.count, 2);  // the scratch key is gone
}

TEST_F(Sorts, ConstantKeysAndSubranges) {
  fill({5, 5, 5, 5});
  // Start from a list naming another variable, so that the change to variable 1 below can be seen.
  var_table.sort_list[0] = 2, var_table.sort_list[1] = 0;
  int key = 1;
  ASSERT_EQ(sort_cmd_stable(&key, 1, 1, 4, false), 0);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4}));
  // Nothing moves, and the data are known to be sorted by the constant key.
  EXPECT_EQ(var_table.sort_list[0], 1);
  EXPECT_EQ(var_table.sort_list[1], 0);
  // The keys become 4, 3, 2, 1. Sorting positions 2 to 4 turns 3, 2, 1 round and leaves the 4 in
  // front.
  for (int i = 1; i <= 4; ++i) data_putnum(1, i, 5 - i);
  ASSERT_EQ(sort_cmd_stable(&key, 1, 2, 4, false), 0);
  EXPECT_EQ(ids(), (std::vector<int>{1, 4, 3, 2}));
  // The list is emptied although it named the key before: a sorted part says nothing about the
  // whole, and here the keys now run 4, 1, 2, 3.
  EXPECT_EQ(var_table.sort_list[0], 0);
}

TEST_F(Sorts, ValueOrderOfStringsAndMissingValues) {
  ASSERT_EQ(var_add("s", 3), 0);
  ASSERT_EQ(var_add("m", TYPE_FLOAT), 0);
  const char *texts[] = {"\xC0", "abc", "a", "B", "ab"};
  double vals[] = {missing_value(26), missing_value(1), 2, sys_missing, -1};
  ASSERT_EQ(data_growobs(5), 0);
  dataset.N = 5;
  for (int i = 1; i <= 5; ++i) data_putstrz(1, i, texts[i - 1]), data_putnum(2, i, vals[i - 1]);
  int key = 1;
  ASSERT_EQ(sort_cmd_stable(&key, 1, 1, 5, false), 0);
  std::vector<std::string> got;
  // Three bytes of text and the closing zero; "abc" fills the full width of the variable.
  char buf[4];
  for (int i = 1; i <= 5; ++i) got.push_back(data_getstr(1, i, buf));
  // Bytes compare as unsigned values: "B" (0x42) precedes "a" (0x61), and 0xC0 comes last, where a
  // signed comparison would put it first. A text that is the beginning of another precedes it.
  EXPECT_EQ(got, (std::vector<std::string>{"B", "a", "ab", "abc", "\xC0"}));
  key = 2;
  ASSERT_EQ(sort_cmd_stable(&key, 1, 1, 5, false), 0);
  EXPECT_EQ(data_getnum(2, 1), -1);
  EXPECT_EQ(data_getnum(2, 2), 2);
  // Missing values follow all the numbers and are ordered among themselves by code: 0, 1, 26.
  EXPECT_EQ(missing_code(data_getnum(2, 3)), 0);
  EXPECT_EQ(missing_code(data_getnum(2, 4)), 1);
  EXPECT_EQ(missing_code(data_getnum(2, 5)), 26);
}

TEST_F(Sorts, DeepAdversarialInputSortsWithoutDeepRecursion) {
  // Many equal runs and a sawtooth: a plain recursion on both sides would
  // go as deep as the data is long on some shuffles; the result is checked.
  const int n = 4000;
  ASSERT_EQ(var_add("x", TYPE_LONG), 0);
  ASSERT_EQ(data_growobs(n), 0);
  dataset.N = n;
  // 7919 has no factor in common with 1000, so each block of 1000 observations meets every
  // remainder once. Odd i give the odd values 1 to 999 and even i the even values 500 to 1498, so
  // each of 1000 values occurs four times.
  for (int i = 1; i <= n; ++i) data_putnum(1, i, (i * 7919) % 1000 + (i % 2 ? 0 : 500));
  int key = 1;
  ASSERT_EQ(sort_cmd_stable(&key, 1, 1, n, false), 0);
  for (int i = 2; i <= n; ++i) ASSERT_LE(data_getnum(1, i - 1), data_getnum(1, i));
}

TEST_F(Sorts, CopiedKeysGiveTheOrderOfTheRecordsThemselves) {
  // The quicksort over copied key rows must make the very comparisons and
  // exchanges of the sort in the records: ties (many here) come out alike.
  const int n = 3000;
  ASSERT_EQ(var_add("f", TYPE_FLOAT), 0);
  ASSERT_EQ(var_add("s", 4), 0);
  ASSERT_EQ(var_add("id", TYPE_LONG), 0);
  ASSERT_EQ(data_growobs(n), 0);
  dataset.N = n;
  const char *texts[] = {"b", "ab", "abc", "À", "B"};
  // Puts the map back to the identity before writing, so that both runs start with the same
  // records in the same places, not with the permutation the last sort left.
  auto refill = [&texts] {
    for (int i = 1; i <= n; ++i) dataset.map[i - 1] = i - 1;
    for (int i = 1; i <= n; ++i) {
      // Observations 1 and 6 both get 0.5 here and the same text below. Leaving out multiples of
      // 7, about 500 observations tie on both keys for each remainder of i by 5. Observation 7
      // gets missing code 1.
      data_putnum(1, i, i % 7 == 0 ? missing_value(i % 3) : (i * 31) % 5 * 0.5);
      data_putstrz(2, i, texts[(i * 13) % 5]);
      data_putnum(3, i, i);
    }
  };
  auto order = [] {
    std::vector<int> r;
    for (int i = 1; i <= n; ++i) r.push_back((int)data_getnum(3, i));
    return r;
  };
  int keys[] = {1, 2};
  int64_t saved_max = sort_key_rows_max;
  std::vector<int> got[2];
  for (int direct = 0; direct < 2; ++direct) {
    refill();
    // The order of ties depends on the generator's draws, so each run must start from the same
    // seed for the orders to be comparable.
    rand_seed_set(1001);
    // A limit of 0 rules out copied rows, so the second run sorts in the records.
    sort_key_rows_max = direct ? 0 : saved_max;
    ASSERT_EQ(sort_cmd_stable(keys, 2, 1, n, false), 0);
    got[direct] = order();
    EXPECT_TRUE(map_is_permutation());
  }
  sort_key_rows_max = saved_max;
  EXPECT_EQ(got[0], got[1]);
  // Equal results could both be wrong, so the order itself is checked too, by comparing neighbours
  // in the records.
  for (int i = 2; i <= n; ++i) ASSERT_LE(sort_cmp_keys(keys, 2, i - 1, i), 0);
}

TEST_F(Sorts, IntegerKeysOfFewLevelsComeOutAsInTheRecords) {
  // One byte, int or long key, tie-heavy, of narrow and wide ranges, with
  // and without missing values: the rows the sort copies out of the records
  // must give the order of the sort in the records, and leave the shuffle
  // generator where that sort leaves it.
  struct Case {
    const char *what;
    int type;
    int n, levels;
    int64_t low;    // the smallest level
    // 64 bits, because level times step can pass the 32-bit range: in the last case 3 * 1000000000
    // is 3000000000, though the key itself comes to 1000000000.
    int64_t step;   // between levels
    int first, last;  // 0: the whole range
    bool missing;     // every 11th observation missing
  };
  // Two cases sit on either side of a 32-bit row. With 8192 observations the map entries run to
  // 8191 and need 13 bits. A largest key of 2^19 - 1 needs 19 more, 32 in all, while 2^19 needs 20
  // and makes it 33.
  const Case cases[] = {
      {"byte, 100 levels", TYPE_BYTE, 5000, 100, -20, 1, 0, 0, true},
      {"byte, 3 levels, in range", TYPE_BYTE, 4000, 3, 0, 1, 7, 3990, true},
      {"int, 500 levels", TYPE_INT, 6000, 500, -32000, 128, 0, 0, true},
      {"long, 1000 levels", TYPE_LONG, 8000, 1000, -5000, 7, 0, 0, false},
      {"long, 1000 levels and missing", TYPE_LONG, 8000, 1000, -5000, 7, 0, 0, true},
      {"long, range fills 32 bits", TYPE_LONG, 8192, 2, 0, (1 << 19) - 1, 0, 0, false},
      {"long, range beyond 32 bits", TYPE_LONG, 8192, 2, 0, 1 << 19, 0, 0, false},
      {"long, wide range", TYPE_LONG, 3000, 4, -2000000000, 1000000000, 0, 0, true},
  };
  const int64_t saved_max = sort_key_rows_max;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own key type, so the variables are made afresh and k is variable 1 again.
    data_clear(true);
    ASSERT_EQ(var_add("k", c.type), 0);
    ASSERT_EQ(var_add("id", TYPE_LONG), 0);
    ASSERT_EQ(data_growobs(c.n), 0);
    dataset.N = c.n;
    const int first = c.first ? c.first : 1, last = c.last ? c.last : c.n;
    auto refill = [&c] {
      for (int i = 1; i <= c.n; ++i) dataset.map[i - 1] = i - 1;
      for (int i = 1; i <= c.n; ++i) {
        const int level = (int)(((int64_t)i * 7919) % c.levels);
        // Takes missing codes from both ends: observation 11 gets code 0 and observation 33 code
        // 26. In the first case, observation 1 has level 19 and so the key -20 + 19 = -1.
        data_putnum(1, i, c.missing && i % 11 == 0 ? missing_value(i % 3 ? 0 : 26) : (double)(c.low + level * c.step));
        data_putnum(2, i, i);
      }
    };
    std::vector<int> got[2];
    int32_t state[2];
    for (int direct = 0; direct < 2; ++direct) {
      refill();
      rand_seed_set(4242);
      sort_key_rows_max = direct ? 0 : saved_max;
      int key = 1;
      ASSERT_EQ(sort_cmd_stable(&key, 1, first, last, false), 0);
      for (int i = 1; i <= c.n; ++i) got[direct].push_back((int)data_getnum(2, i));
      // The state is compared as well as the order: a differing number of draws would change the
      // ties of later sorts even if this one agreed.
      state[direct] = rand_seed_get();
      EXPECT_TRUE(map_is_permutation());
    }
    sort_key_rows_max = saved_max;
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(state[0], state[1]);
    int key = 1;
    // Starts at first + 1 so that both neighbours lie inside the sorted range; observations
    // outside it need not be in order.
    for (int i = first + 1; i <= last; ++i) ASSERT_LE(sort_cmp_keys(&key, 1, i - 1, i), 0);
  }
}

TEST_F(Sorts, IndexRestoresAnEarlierOrder) {
  fill({2, 1, 2, 1});
  char idx[12];
  // The index records the present order, and its variable's name is written to idx for the next
  // call.
  ASSERT_EQ(sort_make_index(idx), 0);
  int key = 1;
  ASSERT_EQ(sort_by_index(&key, 1, idx, true), 0);
  // Ties follow the index: observations 2 and 4 hold 1, observations 1 and 3 hold 2, and each pair
  // keeps its earlier order.
  EXPECT_EQ(ids(), (std::vector<int>{2, 4, 1, 3}));
  EXPECT_EQ(var_table.sort_list[0], 1);
  EXPECT_EQ(var_table.sort_list[1], 0);
  OutputRecorder rec;
  EXPECT_EQ(sort_by_index(&key, 1, "nosuch", true), 111);
  EXPECT_EQ(rec.all(), "variable nosuch not found\n");
}

TEST_F(Sorts, IndexSorts) {
  fill({3, 3, 3, 3, 3});
  ASSERT_EQ(var_add("ix", TYPE_LONG), 0);
  auto set_index = [](std::vector<int> v) {
    for (size_t p = 0; p < v.size(); ++p) data_putlong(3, (int)p + 1, v[p]);
  };
  auto index = [] {
    std::vector<int> r;
    for (int p = 1; p <= dataset.N; ++p) r.push_back(data_getlong(3, p));
    return r;
  };
  // All keys are equal, so the index must stay as it was whatever the seed; a shuffle would show
  // up as a changed order.
  for (int32_t seed : {1001, 7, 123456}) {
    rand_seed_set(seed);
    set_index({5, 3, 1, 2, 4});
    ASSERT_EQ(sort_index_byvar(1, 3, 1, 5), 0);
    EXPECT_EQ(index(), (std::vector<int>{5, 3, 1, 2, 4}));
  }
  // The keys are 9, 8, 7, 6, 5, so the ascending index is 5, 4, 3, 2, 1.
  for (int i = 1; i <= 5; ++i) data_putnum(1, i, 10 - i);  // descending in observation order
  set_index({1, 2, 3, 4, 5});
  ASSERT_EQ(sort_index_byvar(1, 3, 1, 5), 0);
  EXPECT_EQ(index(), (std::vector<int>{5, 4, 3, 2, 1}));
  ASSERT_EQ(sort_index_byvar(1, 3, 1, 5), 0);  // now ascending: untouched
  EXPECT_EQ(index(), (std::vector<int>{5, 4, 3, 2, 1}));
  set_index({2, 5, 1, 4, 3});
  // The list of keys ends with a zero, as no count is passed.
  int keys[] = {1, 0};
  ASSERT_EQ(sort_index_byvars(keys, 3, 1, 5, false), 0);
  EXPECT_EQ(index(), (std::vector<int>{5, 4, 3, 2, 1}));
  // Sorted by the key: nothing happens, from any start.
  var_table.sort_list[0] = 1, var_table.sort_list[1] = 0;
  // The sort list now claims an order by x that the data do not have. An unchanged index therefore
  // shows that both calls go by the list without comparing keys.
  set_index({3, 1, 2, 5, 4});
  ASSERT_EQ(sort_index_byvar(1, 3, 2, 5), 0);
  ASSERT_EQ(sort_index_byvars(keys, 3, 2, 5, true), 0);
  EXPECT_EQ(index(), (std::vector<int>{3, 1, 2, 5, 4}));
  var_table.sort_list[0] = 0;
  // Observations missing in the test variable go after the selected ones.
  data_putnum(2, 2, sys_missing);
  data_putnum(2, 4, missing_value(3));
  ASSERT_EQ(sort_index_if(1, 3, 1, 5, 2), 0);
  // The selected observations 5, 3, 1 have x of 5, 7, 9. Then come 4 and 2 with x of 6 and 8, so
  // each group is in key order.
  EXPECT_EQ(index(), (std::vector<int>{5, 3, 1, 4, 2}));
}

TEST_F(Sorts, CharacteristicsAndNotes) {
  std::string big(70000, 'z');
  ASSERT_EQ(char_set("_dta", "c", big.c_str()), 0);
  // A text that is too long is cut to 67783 bytes, and the call still returns 0.
  EXPECT_EQ(std::string(char_text("_dta", "c")).size(), 67783u);
  // Setting an empty text removes the characteristic, so the lookup below gives null.
  ASSERT_EQ(char_set("_dta", "c", ""), 0);
  EXPECT_EQ(char_text("_dta", "c"), nullptr);
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  ASSERT_EQ(var_add("y", TYPE_BYTE), 0);
  ASSERT_EQ(char_set("x", "note1", "from x"), 0);
  ASSERT_EQ(char_set("x", "other", "o"), 0);
  ASSERT_EQ(char_set("y", "note1", "on y"), 0);
  OutputRecorder rec;
  // Without the replace flag a name already used by the target stops the call with 110, and x
  // still has its other characteristic.
  EXPECT_EQ(char_rename("x", "y", false), 110);
  EXPECT_EQ(rec.all(), "characteristic y[note1] already exists\n");
  EXPECT_STREQ(char_text("x", "other"), "o");
  EXPECT_EQ(char_rename("x", "y", true), 0);
  EXPECT_STREQ(char_text("y", "note1"), "from x");
  EXPECT_EQ(char_text("x", "other"), nullptr);

  // Staged notes "a" and "b" merged into an owner whose note is "b".
  ASSERT_EQ(char_set("_dta", "note1", "b"), 0);
  ASSERT_EQ(char_set("_dta", "note0", "1"), 0);
  ASSERT_EQ(staged_note_set("_dta", "note0", "2"), 0);
  ASSERT_EQ(staged_note_set("_dta", "note1", "a"), 0);
  ASSERT_EQ(staged_note_set("_dta", "note2", "b"), 0);
  ASSERT_EQ(staged_char_set("_dta", "kept", "k"), 0);
  // Note "b" is already there and is not added twice, while "a" takes the next number, 2. The
  // count in note0 ends at 2, and the staged notes are gone afterwards.
  char_merge_staged(false, true);
  EXPECT_STREQ(char_text("_dta", "note1"), "b");
  EXPECT_STREQ(char_text("_dta", "note2"), "a");
  EXPECT_STREQ(char_text("_dta", "note0"), "2");
  EXPECT_STREQ(char_text("_dta", "kept"), "k");
  EXPECT_EQ(staged_note_find("_dta", "note1"), nullptr);
  // The name needs one to four digits after "note" and nothing behind them.
  EXPECT_TRUE(note_name_check("note9999"));
  EXPECT_FALSE(note_name_check("note10000"));
  EXPECT_FALSE(note_name_check("note"));
  EXPECT_FALSE(note_name_check("note1a"));
}

TEST_F(Sorts, CharacteristicReferences) {
  ASSERT_EQ(var_add("price", TYPE_DOUBLE), 0);
  // Among the cases, "pri" finds price by abbreviation, and blanks around the owner, the brackets
  // and the name are skipped.
  struct Case {
    const char *line;
    bool empty_ok, empty_brackets;
    int rc;
    const char *owner, *name, *message;
  } cases[] = {
      {"price[note1]", false, false, 0, "price", "note1", ""},
      {" _dta [ nm ] rest", false, false, 0, "_dta", "nm", ""},
      {"pri[nm]", false, false, 0, "price", "nm", ""},
      {"price[]", false, true, 0, "price", "", ""},
      {"price[]", false, false, 198, "", "", "invalid syntax\n"},
      {"", true, false, 0, "", "", ""},
      {"", false, false, 198, "", "", "invalid syntax\n"},
      {"price note1", false, false, 198, "", "", "invalid syntax\n"},
      {"price[note1", false, false, 198, "", "", "invalid syntax\n"},
      {"price[1x]", false, false, 198, "", "", "1x invalid name\n"},
      {"cost[nm]", false, false, 111, "", "", "variable cost not found\n"},
  };
  char owner[CHAR_NAME_SIZE], name[CHAR_NAME_SIZE];
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    tok_set(c.line);
    // A new recorder for each case, so that one case's message is not counted in the next.
    OutputRecorder rec;
    EXPECT_EQ(char_parse_ref(owner, name, c.empty_ok, c.empty_brackets), c.rc);
    EXPECT_EQ(rec.all(), c.message);
    // The two buffers are compared after success alone; failing cases promise nothing about their
    // contents.
    if (c.rc == 0) {
      EXPECT_STREQ(owner, c.owner);
      EXPECT_STREQ(name, c.name);
    }
  }
  tok_set("price[nm] rest");
  ASSERT_EQ(char_parse_ref(owner, name, false, false), 0);
  EXPECT_STREQ(tok_next(tok_chars_std), "rest");  // left after the "]"
}

TEST_F(Sorts, RenameCarriesLabelAndCharacteristics) {
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  ASSERT_EQ(var_add("y", TYPE_BYTE), 0);
  ASSERT_EQ(varlab_set(1, "the x"), 0);
  ASSERT_EQ(char_set("x", "c", "t"), 0);
  data_change_count = 0;
  OutputRecorder rec;
  // The name is taken, so the call answers 110 and x keeps its name for the next rename.
  EXPECT_EQ(var_rename(1, "y"), 110);
  EXPECT_EQ(rec.all(), "y already defined\n");
  ASSERT_EQ(var_rename(1, "z"), 0);
  EXPECT_STREQ(var_table.names[0], "z");
  EXPECT_EQ(var_table.count, 2);
  char lab[82];
  EXPECT_STREQ(varlab_get(1, lab), "the x");
  // Characteristics are looked up by the owner's name, so they must move from x to z with the
  // rename; the label is read by variable number.
  EXPECT_STREQ(char_text("z", "c"), "t");
  EXPECT_EQ(char_text("x", "c"), nullptr);
  EXPECT_NE(data_change_count, 0);
}

}  // namespace
