// The compensated and plain sums against tools/tovi_sums_ref.py: the same
// recurrence in IEEE doubles bit for bit, the exact sum within 2 units in
// the last place where the vector is not ill-conditioned, and the plain
// forms against a plain loop; and views as arguments and as output.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "builtin_fixture.h"

namespace {

using Sums = Bi;

// Rebuilds each reference vector from its seed, kind and length, then runs the sum built-ins on it
// and compares the results with the file's hex doubles. The generator, vector_of and the reference
// lines have to agree draw for draw, since only the seed and shape of a vector are stored, not its
// elements. The last test leaves the reference file aside and passes views, functions and a view
// as output through the same built-ins.
enum { ROWSUM = 49, COLSUM = 50, SUM = 133, QUADROWSUM = 134, QUADCOLSUM = 135, QUADSUM = 136,
       RUNNINGSUM = 399, RUNNINGSUM_INTO = 400, QUADRUNNINGSUM = 401 };

// The reference script's generator.
struct Gen {
  // The state must not be 0, because shifts and xors keep a zero state at zero for good; vector_of
  // turns seed 0 into 1.
  uint64_t s;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Takes three draws in a fixed order: 53 mantissa bits, the exponent, then the sign. Scaling by
  // 2^(e-53) keeps the magnitude below 2^e, so value(-40, 40) stays under 2^40. Reordering the
  // draws would change every vector and break the match with the file.
  double value(int lo, int hi) {
    const double m = (double)(next() >> 11);
    const int e = lo + (int)(next() % (uint64_t)(hi - lo + 1));
    const double x = std::ldexp(m, e - 53);
    return next() & 1 ? -x : x;
  }
};

std::vector<double> vector_of(uint64_t seed, int kind, int n) {
  Gen g{seed ? seed : 1};
  std::vector<double> v;
  if (kind == 0) {
    for (int i = 0; i < n; ++i) v.push_back(g.value(-40, 40));
    return v;
  }
  if (kind == 1) {
    for (int i = 0; i < n; ++i) v.push_back(g.value(-990, 990));
    return v;
  }
  // Other kinds hide small terms among large ones that cancel. The first half is large, then come
  // its negatives from the last back, each followed by a small value while there is room. For n =
  // 4 that builds a, b, -b, s, -a, and the resize cuts -a, so part of the first half stays
  // uncancelled.
  const int h = n / 2;
  for (int i = 0; i < h; ++i) v.push_back(g.value(-20, 60));
  for (int i = h - 1; i >= 0; --i) {
    v.push_back(-v[(size_t)i]);
    if ((int)v.size() < n) v.push_back(g.value(-60, -20));
  }
  while ((int)v.size() < n) v.push_back(g.value(-60, -20));
  v.resize((size_t)n);
  return v;
}

// The last element is the whole sum for every op used here: the sums give a single element and a
// running sum ends on the total. It is read before vm_drop takes the result off the stack.
double result_of(Bi &t, int op, tovi_value *x) {
  const std::string s = t.call(op, {x});
  EXPECT_NE(s[0], '!') << op;
  const tovi_value *r = *vm_top;
  const double y = tovi_reals(r)[tovi_count(r) - 1];
  vm_drop();
  return y;
}

TEST_F(Sums, AgainstTheReferenceRecurrenceAndTheExactSums) {
  std::ifstream in(std::string(getenv("NUVRA_TEST_SRC")) + "/tests/tovi/tovi_sums_ref.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int vectors = 0, conditioned = 0;
  while (std::getline(in, line)) {
    if (line[0] == '#') continue;
    std::istringstream f(line);
    uint64_t seed;
    int kind, n;
    std::string plain_hex, quad_hex, exact_hex;
    double cond;
    // The sums are read as text and converted by strtod, which accepts hex floating-point notation
    // exactly.
    f >> seed >> kind >> n >> plain_hex >> quad_hex >> exact_hex >> cond;
    const double plain = std::strtod(plain_hex.c_str(), nullptr), quad = std::strtod(quad_hex.c_str(), nullptr),
                 exact = std::strtod(exact_hex.c_str(), nullptr);
    const std::vector<double> v = vector_of(seed, kind, n);
    double loop = 0;
    for (double x : v) loop += x;
    EXPECT_EQ(loop, plain) << seed;
    // Makes a new value for each call, as a row or a column, so that the row and column forms both
    // reduce to one total.
    auto as = [&](int32_t r, int32_t c) {
      tovi_value *x = tovi_alloc("", TV_REAL, r, c);
      std::copy(v.begin(), v.end(), tovi_reals(x));
      return x;
    };
    const int32_t m = (int32_t)v.size();
    for (int op : {QUADSUM, QUADROWSUM, QUADRUNNINGSUM}) EXPECT_EQ(result_of(*this, op, as(1, m)), quad) << seed << " " << op;
    EXPECT_EQ(result_of(*this, QUADCOLSUM, as(m, 1)), quad) << seed;
    for (int op : {SUM, ROWSUM, RUNNINGSUM}) EXPECT_EQ(result_of(*this, op, as(1, m)), plain) << seed << " " << op;
    EXPECT_EQ(result_of(*this, COLSUM, as(m, 1)), plain) << seed;
    if (cond < 1e14) {
      ++conditioned;
      // The allowance is twice the gap between |exact| and the next double above it.
      EXPECT_LE(std::fabs(quad - exact), 2 * (std::nextafter(std::fabs(exact), HUGE_VAL) - std::fabs(exact))) << seed;
    }
    ++vectors;
  }
  // These counts catch a reference file that is cut short or has too few well-conditioned vectors
  // to mean anything.
  EXPECT_EQ(vectors, 50);
  EXPECT_GE(conditioned, 40);
}

TEST_F(Sums, ViewsAsArgumentsAndAsOutput) {
  // Observations 2 to 4 of x2 (10, 0, 30): the fourth is past the last.
  tovi_value *beyond = view(TV_REAL, {2});
  static_cast<int32_t *>(beyond->data)[1] = 2;
  // The extra count keeps the view alive over the three calls that use it; tovi_unref gives it
  // back.
  ++beyond->refs;
  EXPECT_EQ(eval(SUM, {beyond}), "r1x1: 30");
  // A nonzero second argument lets the missing fourth observation make the sum missing; without it
  // that observation adds nothing.
  EXPECT_EQ(eval(SUM, {beyond, r1(1)}), "r1x1: .");
  EXPECT_EQ(eval(COLSUM, {view(TV_REAL, {1, 2})}), "r1x2: 6 40");
  EXPECT_EQ(eval(ROWSUM, {view(TV_STRING, {3})}), "!3251");
  EXPECT_EQ(eval(ROWSUM, {fn()}), "!3102");
  EXPECT_EQ(eval(ROWSUM, {r1(1), fn()}), "!3102");
  EXPECT_EQ(eval(RUNNINGSUM, {beyond}), "r3x1: 0 30 30");
  tovi_unref(beyond);
  // Into a view of a byte variable: stored through its type.
  ASSERT_EQ(DataArea::add(TYPE_BYTE, "b"), 0);
  tovi_value *out = view(TV_REAL, {4});
  // The running sums are 1.5, 3.5 and 203.5; the first two are cut to 1 and 3 on storing, not
  // rounded.
  EXPECT_EQ(eval(RUNNINGSUM_INTO, {out, col({1.5, 2, 200})}), "r0x0:");
  EXPECT_EQ(data_getnum(4, 1), 1);
  EXPECT_EQ(data_getnum(4, 2), 3);
  EXPECT_EQ(data_getnum(4, 3), sys_missing);  // 203.5 is beyond a byte
}

}  // namespace
