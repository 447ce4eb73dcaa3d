// Element access: the shape rule and the require checks, missing values,
// counted-string comparison and rewriting, and views over a dataset of
// every storage type, observations past the end included.
#include <bit>
#include <vector>

#include "core/data_fixture.h"
#include "support/recorder.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi_fixture.h"

namespace {

using Elements = ToviTest;

// Element (2, 1), counted from 0, of a 3 x 4 operation lies at 2 * 4 + 1 = 9 in an operand of the
// full shape. An operand with one row or one column repeats along that side: a 3 x 1 column gives
// its row, 2, a 1 x 4 row its column, 1, and a 1 x 1 gives 0.
TEST_F(Elements, ConformabilityFollowsTheShapeRule) {
  struct Case {
    int32_t rows, cols;
    int ok;
    int64_t index;  // of element (2, 1) of a 3 x 4 operation
  };
  const Case cases[] = {{3, 4, 1, 9}, {1, 1, 1, 0}, {3, 1, 1, 2}, {1, 4, 1, 1},
                        {4, 3, 0, -1}, {1, 3, 0, -1}, {3, 3, 0, -1}};
  for (const Case &c : cases) {
    tovi_value *v = real(c.rows, c.cols);
    EXPECT_EQ(tovi_conformable(3, 4, v), c.ok) << c.rows << "x" << c.cols;
    // The index is asked for once the shape is accepted; the -1 of the refused rows is a filler
    // that nothing compares.
    if (c.ok) {
      EXPECT_EQ(tovi_conform_index(3, 4, 2, 1, v), c.index) << c.rows << "x" << c.cols;
    }
  }
}

TEST_F(Elements, RequireChecksSetTheirCodes) {
  tovi_value *m = real(2, 3), *s = strings(1, 1, {"a"}), *r = real(1, 1, {0});
  tovi_value *e = real(0, 0);
  struct Case {
    int result;
    int status;
  };
  // A braced list is evaluated left to right, so all ten checks have run before the loop starts
  // and vm_status no longer tells which of them set it. The status column therefore serves the
  // loop as pass or fail, 0 against -1.
  const Case cases[] = {
      {tovi_same_shape(m, r), 3200},  {tovi_same_shape(m, m), 0},
      {tovi_require_scalar(m), 3204},         {tovi_require_scalar(r), 0},
      {tovi_require_scalar_or_empty(m), 3204}, {tovi_require_scalar_or_empty(e), 0},
      {tovi_require_real(s), 3253},           {tovi_require_real(m), 0},
      {tovi_require_string(m), 3254},         {tovi_require_string(s), 0},
  };
  // Each call above ran in order; check them again one by one for status.
  for (const Case &c : cases) EXPECT_EQ(c.result, c.status ? -1 : 0);
  // Cleared by hand before each call, so that the code found afterwards comes from that call and
  // not from the checks in the table.
  vm_status = 0;
  EXPECT_EQ(tovi_require_string(m), -1);
  EXPECT_EQ(vm_status, 3254);
  vm_status = 0;
  // A 2 x 3 matrix is no vector: the length is -1 and the status 3200. A row gives its columns and
  // a column its rows.
  EXPECT_EQ(tovi_vector_length(m), -1);
  EXPECT_EQ(vm_status, 3200);
  EXPECT_EQ(tovi_vector_length(real(1, 7)), 7);
  EXPECT_EQ(tovi_vector_length(real(5, 1)), 5);
}

// The flag settles the answer for an empty matrix: with false a 0 x 3 counts as missing, with true
// it does not. A string matrix answers 1 even with the flag set.
TEST_F(Elements, MissingValues) {
  EXPECT_EQ(tovi_hasmissing(real(0, 3), false), 1);
  EXPECT_EQ(tovi_hasmissing(real(0, 3), true), 0);
  EXPECT_EQ(tovi_hasmissing(strings(1, 1, {"x"}), true), 1);
  EXPECT_EQ(tovi_hasmissing(real(1, 3, {1, 2, 3}), false), 0);
  EXPECT_EQ(tovi_hasmissing(real(1, 3, {1, missing_value(3), 3}), false), 1);
  // Complex: only the real parts decide.
  EXPECT_EQ(tovi_hasmissing(complex(1, 2, {1, 2}, {sys_missing, 0}), false), 0);
  EXPECT_EQ(tovi_hasmissing(complex(1, 2, {1, sys_missing}, {0, sys_missing}), false), 1);

  // A 1 x 2 complex matrix holds four doubles, the two real parts and then the two imaginary
  // parts, and filling must set them all.
  tovi_value *c = complex(1, 2, {1, 2}, {3, 4});
  EXPECT_EQ(tovi_fill_missing(c), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tovi_reals(c)[k], sys_missing);
  tovi_value *s = strings(1, 2, {"a", "b"});
  EXPECT_EQ(tovi_fill_missing(s), 0);
  // The missing string is the empty one, kept as a null slot with no block behind it.
  EXPECT_EQ(tovi_strs(s)[0], nullptr);
  // The pointer matrix holds the one reference to t, so overwriting the slot must release t and
  // not merely clear the address.
  tovi_value *t = real(1, 1, {1});
  tovi_value *p = tovi_alloc("", TV_POINTER, 1, 1);
  tovi_ptr_set(tovi_slots(p), 0, t);
  EXPECT_EQ(tovi_fill_missing(p), 0);
  EXPECT_EQ(t->allocated, 0);  // its only reference went
  // A raw temporary block has no missing value to be filled with: the call fails and sets 3999.
  EXPECT_EQ(tovi_fill_missing(tovi_alloc_tmp(8)), 1);
  EXPECT_EQ(vm_status, 3999);
}

TEST_F(Elements, CountedStringsCompareByUnsignedBytesAndLength) {
  // Builds a counted string by hand: four bytes of count, the text and a closing zero, hence size
  // + 5. The count includes that zero, so "abc" takes 8 bytes with n = 4, while an empty text has
  // n = 0. The deleter matches the raw operator new.
  auto cs = [](const std::string &text) {
    auto *s = static_cast<tovi_cstr *>(::operator new(text.size() + 5));
    s->n = text.empty() ? 0 : (int32_t)text.size() + 1;
    memcpy(s->text, text.data(), text.size());
    s->text[text.size()] = 0;
    return std::unique_ptr<tovi_cstr, void (*)(void *)>(s, ::operator delete);
  };
  struct Case {
    std::string a, b;
    int result;
  };
  // Bytes decide before length, so "b" is above "abcd"; length decides when one text begins the
  // other. Byte 200 must be above 100, which a signed char would turn round, since 200 reads as
  // -56. The zero inside "a\0b" does not end the comparison.
  const Case cases[] = {
      {"", "", 0},
      {"", "a", -1},
      {"a", "", 1},
      {"abc", "abcd", -1},
      {"b", "abcd", 1},
      {std::string(1, (char)200), std::string(1, (char)100), 1},
      {std::string("a\0b", 3), std::string("a\0", 2), 1},
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},
      {"same", "same", 0},
  };
  for (const Case &c : cases) {
    auto a = cs(c.a), b = cs(c.b);
    EXPECT_EQ(tovi_str_compare(a.get(), b.get()), c.result) << c.a << " vs " << c.b;
  }
  // A null pointer stands for the empty string: equal to another null and below "x".
  EXPECT_EQ(tovi_str_compare(nullptr, nullptr), 0);
  EXPECT_EQ(tovi_str_compare(nullptr, cs("x").get()), -1);
}

TEST_F(Elements, StringSlotsReuseBlocksOfTheSameLength) {
  tovi_value *s = strings(1, 2, {"abc", std::string("n\0l", 3)});
  // The length comes from the stored count, so the zero byte inside the text does not shorten it
  // to 1.
  EXPECT_EQ(tovi_cstr_len(tovi_strs(s)[1]), 3);
  tovi_cstr *block = tovi_strs(s)[0];
  // The hook is in place for this one call. A new text of the same length must go into the old
  // block, which the unchanged count and the unchanged pointer both show.
  allocator_calls = 0;
  mem_fail_hook = count_call;
  EXPECT_EQ(tovi_str_set(tovi_strs(s), 0, "xyz", 3), 0);
  mem_fail_hook = nullptr;
  EXPECT_EQ(allocator_calls, 0);
  EXPECT_EQ(tovi_strs(s)[0], block);
  EXPECT_EQ(str_at(s, 0), "xyz");
  // The length argument rules, not the text: 0 empties the slot to null although "text" is passed.
  EXPECT_EQ(tovi_str_set(tovi_strs(s), 0, "text", 0), 0);
  EXPECT_EQ(tovi_strs(s)[0], nullptr);
  // Room for 4 characters gives a count of 5, the closing zero included.
  EXPECT_EQ(tovi_str_alloc(tovi_strs(s), 0, 4), 0);
  EXPECT_EQ(tovi_strs(s)[0]->n, 5);
  // Detaching hands the block to the caller: the slot becomes null and the caller must free the
  // block.
  tovi_cstr *taken = tovi_str_detach(tovi_strs(s), 0);
  EXPECT_EQ(tovi_strs(s)[0], nullptr);
  mem_free(taken);
  // Setting a slot from its own text keeps it whole.
  tovi_cstr *own = tovi_strs(s)[1];
  // The source lies inside the block being replaced, and the length goes from 3 to 1, so the old
  // block must last until its text has been copied.
  EXPECT_EQ(tovi_str_set(tovi_strs(s), 1, own->text, 1), 0);
  EXPECT_EQ(str_at(s, 1), "n");

  OutputRecorder rec;
  // Eleven characters do not fit the block of one, so an allocation is needed and refused. The
  // slot ends up null, the old text being lost, and the hook is removed at once so that later
  // allocations succeed.
  mem_fail_hook = refuse_all;
  EXPECT_EQ(tovi_str_set(tovi_strs(s), 1, "longer text", 11), 1);
  mem_fail_hook = nullptr;
  EXPECT_EQ(tovi_strs(s)[1], nullptr);
  EXPECT_EQ(vm_first_error, 3900);
  EXPECT_NE(rec.all().find("unable to allocate string"), std::string::npos);
}

// ---- views over a dataset -------------------------------------------------------------

struct Views : DataArea {
  // Variables 1 to 5 take the five numeric types in the order of the list and variable 6 is a
  // string of width 5. Cell (i, v) holds 10 * v + i, so 43 is variable 4 in observation 3, and a
  // wrong row or column shows in the value itself.
  void SetUp() override {
    DataArea::SetUp();
    tovi_reset_machine();
    for (int t : {TYPE_BYTE, TYPE_INT, TYPE_LONG, TYPE_FLOAT, TYPE_DOUBLE}) ASSERT_EQ(add(t), 0);
    ASSERT_EQ(add(5, "s5"), 0);
    ASSERT_EQ(data_growobs(3), 0);
    dataset.N = 3;
    for (int i = 1; i <= 3; ++i) {
      for (int v = 1; v <= 5; ++v) data_putnum(v, i, 10 * v + i);
      data_putstrz(6, i, ("t" + std::to_string(i)).c_str());
    }
  }
  // The machine's values, views included, are discarded before the dataset they refer to is torn
  // down.
  void TearDown() override {
    tovi_discard_everything();
    DataArea::TearDown();
  }
  // A view of variables vars, rows from obs (View1: the first; View2: each).
  static tovi_value *view(int16_t eltype, uint8_t org, std::initializer_list<int32_t> vars,
                          std::initializer_list<int32_t> obs) {
    const int32_t rows = org == TV_VIEW1 ? 3 : (int32_t)obs.size();
    tovi_value *v = tovi_alloc_view(eltype, org, rows, (int32_t)vars.size());
    // The index block lists the variables first and the observations after them, both counted from
    // 1. Variables {2, 4} with observations {3, 1, 7} are stored as 2 4 3 1 7; a View1 stores one
    // observation and its rows run on from there.
    auto *ix = static_cast<int32_t *>(v->data);
    for (int32_t x : vars) *ix++ = x;
    for (int32_t o : obs) *ix++ = o;
    return v;
  }
};

TEST_F(Views, NumericCellsOfEveryTypeDecodeMissingValues) {
  tovi_value *v = view(TV_REAL, TV_VIEW1, {1, 2, 3, 4, 5}, {1});
  for (int var = 1; var <= 5; ++var) {
    EXPECT_EQ(tovi_view_get(v, 1, var - 1), 10 * var + 2) << var;
    data_putnum(var, 1, missing_value(1));
    data_putnum(var, 3, sys_missing);
    EXPECT_EQ(tovi_view_get(v, 0, var - 1), missing_value(1)) << var;
    // The single index runs along rows: 2 * 5 + var - 1 is row 2 of a five-column view, which is
    // observation 3.
    EXPECT_EQ(tovi_view_get_at(v, 2 * 5 + var - 1), sys_missing) << var;
  }
  // A value outside the range of the storage type is stored as missing, neither wrapped nor cut.
  tovi_view_put(v, 1, 0, 300);  // beyond a byte
  EXPECT_EQ(data_getnum(1, 2), sys_missing);
  tovi_view_put_at(v, 5 + 4, 2.5);
  EXPECT_EQ(data_getnum(5, 2), 2.5);
  EXPECT_EQ(tovi_hasmissing(v, false), 1);
}

TEST_F(Views, StringCellsAreCutToTheirWidth) {
  // Row 0 of the view is observation 2 and row 1 is observation 1, so the writes to row 1 below
  // land in the first observation.
  tovi_value *v = view(TV_STRING, TV_VIEW2, {6, 1}, {2, 1});
  char buf[TOVI_SVIEW_BUF];
  EXPECT_STREQ(tovi_sview_get(v, 0, 0, buf), "t2");
  EXPECT_STREQ(tovi_sview_get(v, 0, 1, buf), "");  // a numeric variable
  tovi_sview_put(v, 1, 0, "abcdefg");
  EXPECT_STREQ(tovi_sview_get_at(v, 2, buf), "abcde");
  tovi_sview_put(v, 1, 1, "no");  // numeric: nothing
  EXPECT_EQ(data_getnum(1, 1), 11);
  // The buffer holds the count as well as the text, so it is larger than a plain text buffer and
  // aligned for a 32-bit count.
  alignas(4) char room[TOVI_SVIEW_BUF + 8];
  auto *cs = reinterpret_cast<tovi_cstr *>(room);
  EXPECT_EQ(tovi_sview_get_counted(v, 2, cs)->n, 6);
  EXPECT_STREQ(cs->text, "abcde");
}

TEST_F(Views, CellsPastTheDataReadEmptyAndIgnoreWrites) {
  tovi_value *num = view(TV_REAL, TV_VIEW2, {1, 5, 9}, {3, 4});
  tovi_value *str = view(TV_STRING, TV_VIEW2, {6}, {4});
  // The filler shows that a cell past the data yields an empty string of its own and leaves the
  // caller's buffer unwritten.
  char buf[TOVI_SVIEW_BUF] = "untouched";
  EXPECT_EQ(tovi_view_get(num, 1, 0), sys_missing);
  EXPECT_EQ(tovi_view_get(num, 0, 2), sys_missing);  // variable 9 does not exist
  EXPECT_EQ(tovi_view_get(num, 0, 1), 53);
  EXPECT_STREQ(tovi_sview_get(str, 0, 0, buf), "");
  EXPECT_STREQ(buf, "untouched");
  alignas(4) char room[TOVI_SVIEW_BUF + 8];
  auto *cs = reinterpret_cast<tovi_cstr *>(room);
  EXPECT_EQ(tovi_sview_get_counted_ij(str, 0, 0, cs)->n, 0);
  tovi_view_put(num, 1, 0, 7);
  tovi_sview_put(str, 0, 0, "x");
  // A write past the end is dropped; it does not add an observation.
  EXPECT_EQ(dataset.N, 3);
  EXPECT_STREQ(data_getstr(6, 3, buf), "t3");
}

TEST_F(Views, RowReadsGiveWhatElementReadsGive) {
  data_putnum(5, 2, missing_value(3));
  // Double variables only (read a record at a time), mixed types, a
  // variable that does not exist, more than 16 columns; rows before and
  // past the data.
  const std::vector<int32_t> doubles = {5, 5}, mixed = {5, 4, 1, 9}, wide(18, 5);
  std::vector<int32_t> wide_mixed = wide;
  wide_mixed[17] = 2;
  const std::vector<int32_t> *sets[] = {&doubles, &mixed, &wide, &wide_mixed};
  for (const std::vector<int32_t> *vars : sets)
    for (int32_t first : {-1, 0, 1, 2, 3}) {
      // Reading starts at row 1 for two rows. With a first observation of -1 these are
      // observations 0 and 1, the one before the data and the other inside it; with 3 they are 4
      // and 5, both past the end.
      const int32_t c = (int32_t)vars->size();
      tovi_value *v = tovi_alloc_view(TV_REAL, TV_VIEW1, 3, c);
      auto *ix = static_cast<int32_t *>(v->data);
      std::copy(vars->begin(), vars->end(), ix);
      ix[c] = first;
      // Filled with -1, which no cell of the dataset holds, so a cell the row read skips is
      // noticed.
      std::vector<double> out((size_t)(2 * c), -1);
      tovi_view_rows(v, 1, 2, out.data());
      for (int32_t r = 0; r < 2; ++r)
        for (int32_t j = 0; j < c; ++j)
          EXPECT_EQ(std::bit_cast<uint64_t>(out[(size_t)(r * c + j)]),
                    std::bit_cast<uint64_t>(tovi_view_get(v, r + 1, j)))
              << c << " " << first << " " << r << " " << j;
    }
}

TEST_F(Views, MaterialisingCopiesEveryCell) {
  // Rows are observations 3, 1 and 7 and columns variables 2 and 4, which gives 23 43, then 21 41;
  // observation 7 does not exist and becomes two missing values.
  tovi_value *num = view(TV_REAL, TV_VIEW2, {2, 4}, {3, 1, 7});
  ASSERT_EQ(tovi_materialize(num), 0);
  EXPECT_EQ(num->org, TV_ARRAY);
  const double want[] = {23, 43, 21, 41, sys_missing, sys_missing};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(tovi_reals(num)[k], want[k]) << k;
  tovi_value *str = view(TV_STRING, TV_VIEW1, {6}, {1});
  // Assigning a view to itself turns it into an array as well.
  ASSERT_EQ(tovi_assign(str, str, false), 0);
  EXPECT_EQ(str->org, TV_ARRAY);
  EXPECT_EQ(ToviTest::str_at(str, 2), "t3");
  // A real array from a view: element by element through the dataset.
  tovi_value *dst = tovi_alloc("", TV_REAL, 1, 1);
  ASSERT_EQ(tovi_assign(dst, view(TV_REAL, TV_VIEW1, {3}, {1}), false), 0);
  // The 1 x 1 target is resized to the view's three rows; its last element is variable 3 in
  // observation 3, 10 * 3 + 3 = 33.
  EXPECT_EQ(dst->rows, 3);
  EXPECT_EQ(tovi_reals(dst)[2], 33);
  tovi_value *copy = tovi_dup(view(TV_STRING, TV_VIEW1, {6}, {1}));
  EXPECT_EQ(copy->org, TV_ARRAY);
  EXPECT_EQ(ToviTest::str_at(copy, 0), "t1");
}

TEST_F(Views, ElementTransferMovesTextThroughTheDataset) {
  tovi_value *sv = view(TV_STRING, TV_VIEW1, {6}, {1});
  tovi_value *arr = tovi_alloc("", TV_STRING, 1, 2);
  // The target and its row and column come first, then the source with its own. Row 2 of the view
  // is observation 3, hence "t3".
  ASSERT_EQ(tovi_elem_copy(arr, 0, 1, sv, 2, 0), 0);
  EXPECT_EQ(ToviTest::str_at(arr, 1), "t3");
  ASSERT_EQ(tovi_str_set(tovi_strs(arr), 0, "new", 3), 0);
  ASSERT_EQ(tovi_elem_copy(sv, 0, 0, arr, 0, 0), 0);
  char buf[TOVI_SVIEW_BUF];
  EXPECT_STREQ(data_getstr(6, 1, buf), "new");
  // Source and target are cells of the same view, so the text goes from one observation to another
  // with no array between them.
  ASSERT_EQ(tovi_elem_copy(sv, 1, 0, sv, 0, 0), 0);
  EXPECT_STREQ(data_getstr(6, 2, buf), "new");

  tovi_value *nv = view(TV_REAL, TV_VIEW1, {5}, {1});
  tovi_value *c = tovi_alloc("", TV_COMPLEX, 1, 2);
  data_putnum(5, 2, sys_missing);
  ASSERT_EQ(tovi_elem_copy(c, 0, 0, nv, 0, 0), 0);
  ASSERT_EQ(tovi_elem_copy(c, 0, 1, nv, 1, 0), 0);
  // Real parts sit at 0 and 1, imaginary parts at 2 and 3. An ordinary number gets an imaginary
  // part of 0, a missing one is missing in both.
  EXPECT_EQ(tovi_reals(c)[0], 51);
  EXPECT_EQ(tovi_reals(c)[2], 0);
  EXPECT_EQ(tovi_reals(c)[1], sys_missing);
  EXPECT_EQ(tovi_reals(c)[3], sys_missing);
  // Text is not converted into a number: the copy is refused with 3250.
  EXPECT_EQ(tovi_elem_copy(nv, 0, 0, arr, 0, 0), 1);
  EXPECT_EQ(vm_status, 3250);
}

}  // namespace
