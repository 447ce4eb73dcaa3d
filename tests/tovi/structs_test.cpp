// Structure instances built from definitions laid out here word by word:
// member types and shapes, nested and self-containing structures, missing
// or wrong definitions, and definitions whose word indices run outside
// their block.
#include "support/recorder.h"
#include "tovi/compiler/values/copies.h"
#include "tovi/compiler/values/structs.h"
#include "tovi_fixture.h"

namespace {

struct Member {
  int eltype;  // compile-time code: 1 real, 2 string, 3 complex, 5 pointer, 6 struct
  int org;     // 0 matrix, 1 scalar, 2 vector, 3 rowvector, 4 colvector
  std::string type_name;
};

// Words 0-4 a header with the member count in word 3, then one triple per
// member whose first word is the index of its type record (five words:
// element type and organisation in words 1 and 2, the name's index in 4),
// then the names.
std::vector<int32_t> layout(const std::vector<Member> &members) {
  const int32_t m = (int32_t)members.size();
  std::vector<int32_t> w(5 + 3 * (size_t)m, 0);
  w[0] = w[1] = 1000;
  w[3] = m;
  for (int32_t i = 0; i < m; ++i) {
    w[5 + 3 * (size_t)i] = (int32_t)w.size();
    w.insert(w.end(), {0, members[(size_t)i].eltype, members[(size_t)i].org, 0, 0});
  }
  for (int32_t i = 0; i < m; ++i) {
    const std::string &n = members[(size_t)i].type_name;
    if (n.empty()) continue;
    w[(size_t)w[5 + 3 * (size_t)i] + 4] = (int32_t)w.size();
    // Four bytes a word, the NUL and padding zero.
    for (size_t at = 0; at <= n.size(); at += 4) {
      uint32_t word = 0;
      for (size_t b = 0; b < 4 && at + b < n.size(); ++b)
        word |= (uint32_t)(unsigned char)n[at + b] << (8 * b);
      w.push_back((int32_t)word);
    }
  }
  return w;
}

tovi_value *define(const char *name, const std::vector<int32_t> &words, int32_t cols = -1) {
  tovi_value *f = tovi_function(name, (int32_t)(words.size() * 4));
  memcpy(f->data, words.data(), words.size() * 4);
  f->rows = (int32_t)words.size();
  f->cols = cols;
  return f;
}

using Structs = ToviTest;

TEST_F(Structs, MembersTakeTheirDeclaredTypesAndShapes) {
  tovi_value *empty = define("E", layout({}));
  tovi_value *inst = tovi_struct_new(empty);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->eltype, TV_POINTER);
  EXPECT_EQ(inst->rows, 0);
  EXPECT_EQ(inst->cols, 1);
  tovi_free_value(inst);

  tovi_value *def = define("T", layout({{1, 1, ""}, {1, 2, ""}, {2, 0, ""}, {3, 1, ""},
                                        {2, 1, ""}, {5, 1, ""}, {0, 4, ""}, {6, 0, "T"}}));
  inst = tovi_struct_new(def);
  ASSERT_NE(inst, nullptr);
  ASSERT_EQ(inst->rows, 8);
  struct Want {
    int16_t eltype;
    int32_t rows, cols;
  };
  const Want want[] = {{TV_REAL, 1, 1},    {TV_REAL, 1, 0},    {TV_STRING, 0, 0},
                       {TV_COMPLEX, 1, 1}, {TV_STRING, 1, 1},  {TV_POINTER, 1, 1},
                       {TV_REAL, 0, 1},    {TV_STRUCT, 0, 0}};
  for (int i = 0; i < 8; ++i) {
    const tovi_value *m = tovi_slots(inst)[i];
    ASSERT_NE(m, nullptr) << i;
    EXPECT_EQ(m->eltype, want[i].eltype) << i;
    EXPECT_EQ(m->rows, want[i].rows) << i;
    EXPECT_EQ(m->cols, want[i].cols) << i;
    EXPECT_EQ(m->refs, 1) << i;
  }
  EXPECT_EQ(tovi_reals(tovi_slots(inst)[0])[0], sys_missing);
  EXPECT_EQ(tovi_reals(tovi_slots(inst)[3])[1], sys_missing);
  EXPECT_EQ(tovi_slots(tovi_slots(inst)[4])[0], nullptr);
  EXPECT_EQ(tovi_slots(tovi_slots(inst)[5])[0], nullptr);
  tovi_free_value(inst);
  EXPECT_TRUE(live_values().empty());
}

TEST_F(Structs, ScalarStructMembersNestAndSelfContainmentStops) {
  define("Inner", layout({{1, 1, ""}}));
  tovi_value *outer = define("Outer", layout({{6, 1, "Inner"}}));
  tovi_value *inst = tovi_struct_new(outer);
  ASSERT_NE(inst, nullptr);
  const tovi_value *member = tovi_slots(inst)[0];
  ASSERT_EQ(member->eltype, TV_STRUCT);
  const tovi_value *nested = tovi_slots(member)[0];
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->refs, 1);
  EXPECT_EQ(tovi_reals(tovi_slots(nested)[0])[0], sys_missing);
  tovi_free_value(inst);
  EXPECT_TRUE(live_values().empty());

  tovi_value *self = define("Self", layout({{1, 1, ""}, {6, 1, "Self"}}));
  EXPECT_EQ(tovi_struct_new(self), nullptr);
  EXPECT_EQ(vm_status, 3304);
  EXPECT_TRUE(live_values().empty());
}

TEST_F(Structs, MissingOrWrongDefinitionsAreReported) {
  OutputRecorder rec;
  tovi_value *def = define("A", layout({{6, 1, "Nowhere"}}));
  EXPECT_EQ(tovi_struct_new(def), nullptr);
  EXPECT_EQ(vm_first_error, 3499);
  EXPECT_NE(rec.all().find("struct Nowhere not found"), std::string::npos) << rec.all();
  EXPECT_TRUE(live_values().empty());

  vm_status = vm_first_error = 0;
  rec.clear();
  define("notdef", layout({}), 1);
  tovi_value *b = define("B", layout({{6, 1, "notdef"}}));
  EXPECT_EQ(tovi_struct_new(b), nullptr);
  EXPECT_NE(rec.all().find("notdef() not struct definition"), std::string::npos) << rec.all();
  EXPECT_EQ(vm_first_error, 3499);
  EXPECT_TRUE(live_values().empty());

  vm_status = 0;
  tovi_value *bad_type = define("C", layout({{9, 1, ""}}));
  EXPECT_EQ(tovi_struct_new(bad_type), nullptr);
  EXPECT_EQ(vm_status, 3999);
  EXPECT_TRUE(live_values().empty());
}

TEST_F(Structs, IndicesOutsideTheBlockMakeNothing) {
  const std::vector<int32_t> good = layout({{1, 1, ""}, {6, 1, "X"}});
  struct Case {
    const char *what;
    size_t word;
    int32_t value;
  };
  const Case cases[] = {
      {"member count past the block", 3, 1000},
      {"negative member count", 3, -1},
      {"type record past the block", 5, 100000},
      {"negative type record", 8, -3},
      {"name index past the block", 0, 100000},  // word filled in below
  };
  for (const Case &c : cases) {
    std::vector<int32_t> w = good;
    const size_t at = c.word ? c.word : (size_t)w[8] + 4;
    w[at] = c.value;
    tovi_value *def = define("D", w);
    vm_status = 0;
    EXPECT_EQ(tovi_struct_new(def), nullptr) << c.what;
    EXPECT_EQ(vm_status, 3999) << c.what;
    EXPECT_TRUE(live_values().empty()) << c.what;
    tovi_free_function(def);
  }
  // A name that runs to the end of the block without its NUL.
  std::vector<int32_t> w = good;
  w.resize((size_t)w[(size_t)w[8] + 4] + 1);
  memcpy(&w.back(), "XXXX", 4);
  vm_status = 0;
  EXPECT_EQ(tovi_struct_new(define("D", w)), nullptr);
  EXPECT_EQ(vm_status, 3999);
}

TEST_F(Structs, CopiesAreDeep) {
  tovi_value *def = define("P", layout({{1, 1, ""}, {2, 1, ""}}));
  tovi_value *s = tovi_alloc("", TV_STRUCT, 1, 2);
  for (int k = 0; k < 2; ++k) tovi_ptr_set(tovi_slots(s), k, tovi_struct_new(def));
  tovi_reals(tovi_slots(tovi_slots(s)[0])[0])[0] = 4.5;
  tovi_value *copy = tovi_dup(s);
  ASSERT_NE(copy, nullptr);
  const tovi_value *a = tovi_slots(s)[0], *b = tovi_slots(copy)[0];
  ASSERT_NE(a, b);
  ASSERT_NE(tovi_slots(a)[0], tovi_slots(b)[0]);
  EXPECT_EQ(tovi_reals(tovi_slots(b)[0])[0], 4.5);
  tovi_reals(tovi_slots(b)[0])[0] = -1;
  EXPECT_EQ(tovi_reals(tovi_slots(a)[0])[0], 4.5);
  // Copying again over the copy reuses its member blocks.
  ASSERT_FALSE(tovi_copy_struct_rect(copy, 0, 0, s, 0, 1, 1, 1));
  EXPECT_EQ(tovi_slots(copy)[0]->rows, 2);
  // A null source element empties the destination's.
  tovi_value *none = tovi_alloc("", TV_STRUCT, 1, 1);
  ASSERT_FALSE(tovi_copy_struct_rect(copy, 0, 1, none, 0, 0, 1, 1));
  EXPECT_EQ(tovi_slots(copy)[1], nullptr);
  // The instance the slot already holds is left as it is.
  ASSERT_FALSE(tovi_copy_struct_rect(s, 0, 0, s, 0, 0, 1, 1));
  EXPECT_EQ(tovi_reals(tovi_slots(tovi_slots(s)[0])[0])[0], 4.5);
  tovi_free_value(s);
  tovi_free_value(copy);
  tovi_free_value(none);
  EXPECT_TRUE(live_values().empty());
}

}  // namespace
