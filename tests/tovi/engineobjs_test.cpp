// The engine-object built-ins where no command reaches: a refused
// allocation while a matrix is replaced leaves the old one and its names
// whole, a refused store is the call's failure, a kind the engine left
// without a name of its own reads by the table, and the stamp of cached
// lookups restarts before it would overflow.
#include <vector>

#include "builtin_fixture.h"
#include "engine/core/memory.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "support/recorder.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/system/engineobjs.h"

namespace {

using EngineObjs = Bi;

enum : int {
  NV_GLOBAL = 59, NV_NUMSCALAR = 60, NV_STRSCALAR = 61, NV_MATRIX = 62, NV_COLSTRIPE = 64,
  NV_REPLACEMATRIX = 125, _NUVRA = 148, NV_LASTEST = 416,
};

bool refuse_all(uint32_t) { return true; }

// The user matrix A as text, with its column names.
std::string user_matrix(EngineObjs &t) {
  std::string s = t.eval(NV_MATRIX, {Ops::s1("A")});
  s += " | " + t.eval(NV_COLSTRIPE, {Ops::s1("A")});
  return s;
}

TEST_F(EngineObjs, ARefusedReplacementKeepsTheOldMatrixAndItsNames) {
  OutputRecorder rec;
  ASSERT_EQ(eval(NV_MATRIX, {s1("A"), real(2, 2, {1, 2, 3, 4})}), "r0x0:");
  ASSERT_EQ(eval(NV_COLSTRIPE, {s1("A"), strings(2, 2, {"e", "a", "", "b"})}), "r0x0:");
  const std::string before = user_matrix(*this);
  EXPECT_EQ(before, "r2x2: 1 2 3 4 | s2x2: 'e' 'a' '' 'b'");
  struct Case {
    int op;
    tovi_value *x;
  };
  const Case cases[] = {
      {NV_MATRIX, real(1, 3, {7, 8, 9})},
      {NV_MATRIX, real(2, 2, {5, 6, 6, 5})},
      {NV_REPLACEMATRIX, real(2, 2, {5, 6, 7, 8})},
  };
  for (const Case &c : cases) {
    tovi_value *name = s1("A");
    mem_fail_hook = refuse_all;
    const std::string out = eval(c.op, {name, c.x});
    mem_fail_hook = nullptr;
    EXPECT_EQ(out, "!3900") << c.op;
    EXPECT_EQ(user_matrix(*this), before) << c.op;
    MatrixView v;
    mat_cur_type = MAT_USER_TYPE;
    mat_open("(tovi)", &v);
    EXPECT_EQ(v.hdr, nullptr) << "nothing is left under the scratch name";
  }
  // Allowed, the same calls take effect; the replacement keeps the names.
  EXPECT_EQ(eval(NV_REPLACEMATRIX, {s1("A"), real(2, 2, {5, 6, 7, 8})}), "r0x0:");
  EXPECT_EQ(user_matrix(*this), "r2x2: 5 6 7 8 | s2x2: 'e' 'a' '' 'b'");
  EXPECT_EQ(eval(NV_MATRIX, {s1("A"), real(1, 3, {7, 8, 9})}), "r0x0:");
  EXPECT_EQ(user_matrix(*this), "r1x3: 7 8 9 | s3x2: '' 'c1' '' 'c2' '' 'c3'");
  EXPECT_EQ(eval(NV_MATRIX, {s1("A"), empty(0, 0)}), "r0x0:");
  EXPECT_EQ(obj_lookup("A", MAT_USER_TYPE), nullptr);
}

TEST_F(EngineObjs, ARefusedStoreIsTheCallsFailure) {
  OutputRecorder rec;
  struct Case {
    int op;
    const char *name;
    tovi_value *x;
  };
  const Case cases[] = {
      {NV_GLOBAL, "g", s1("text")},        {NV_GLOBAL, "r(t)", s1("text")},
      {NV_GLOBAL, "e(t)", s1("text")},     {NV_GLOBAL, "s(t)", s1("text")},
      {NV_GLOBAL, "x1[lab]", s1("text")},  {NV_NUMSCALAR, "n", r1(1)},
      {NV_STRSCALAR, "t", s1("text")},
  };
  for (const Case &c : cases) {
    tovi_value *name = s1(c.name);
    mem_fail_hook = refuse_all;
    const std::string out = eval(c.op, {name, c.x});
    mem_fail_hook = nullptr;
    EXPECT_EQ(out, "!3900") << c.name;
  }
  EXPECT_EQ(macro_find("g"), nullptr);
}

TEST_F(EngineObjs, KindsReadByTheTable) {
  const int32_t kind = est_kind;
  const uint8_t tsop = est_tsop;
  struct Case {
    int32_t kind;
    uint8_t flag;
    const char *read;
  };
  const Case cases[] = {{11, 1, "s1x2: 'regress' 't'"}, {1, 0, "s1x2: 'regress' 'f'"},
                        {16, 1, "s1x2: '' 't'"},        {25, 0, "s1x2: 'manova' 'f'"},
                        {0, 1, "s1x2: '' ''"}};
  for (const Case &c : cases) {
    est_kind = c.kind;
    est_tsop = c.flag;
    EXPECT_EQ(eval(NV_LASTEST, {}), c.read) << c.kind;
  }
  est_kind = kind;
  est_tsop = tsop;
}

TEST_F(EngineObjs, TheLookupStampRestartsBeforeItOverflows) {
  std::vector<char> line((size_t)line_bufsize);
  char *const saved_line = cmd_line;
  cmd_line = line.data();
  const int32_t saved = tovi_stamp;
  const std::pair<int32_t, int32_t> cases[] = {
      {100, 101}, {2147483644, 2147483645}, {2147483645, 2}, {2147483646, 2}, {2147483647, 2}};
  for (auto [from, to] : cases) {
    tovi_stamp = from;
    EXPECT_EQ(eval(_NUVRA, {s1("* a comment")}), "r1x1: 0") << from;
    EXPECT_EQ(tovi_stamp, to) << from;
  }
  // A text of blanks runs nothing and leaves the stamp.
  tovi_stamp = 50;
  EXPECT_EQ(eval(_NUVRA, {s1("   ")}), "r1x1: 0");
  EXPECT_EQ(tovi_stamp, 50);
  tovi_stamp = saved;
  cmd_line = saved_line;
}

}  // namespace
