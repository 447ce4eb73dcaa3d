// chebyeval() against tools/tovi_cheby_ref.py, the traces against exact
// integer arithmetic, uniform() against the command language's draws after
// the same seed, and the views that none of these may read as numbers.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "builtin_fixture.h"
#include "engine/expr/random.h"

namespace {

using TracesUniform = Bi;

// Checks numeric built-ins against answers worked out another way: a reference file, integer
// loops, or the language's own generator. Results are read either as text from eval or as doubles
// from the stack top after call, which leaves the result there until vm_drop. The last test passes
// views to the same built-ins and expects an error from all but RELDIF.
enum { UNIFORM = 16, CHEBYEVAL = 41, RELDIF = 107, UNIFORMSEED = 109, TRACE_AVBV = 361,
       TRACE_ABBAV = 363 };

double hex(const std::string &s) { return std::strtod(s.c_str(), nullptr); }

TEST_F(TracesUniform, ChebyshevSeriesAgainstThirtyDigits) {
  std::ifstream in(std::string(getenv("NUVRA_TEST_SRC")) + "/tests/tovi/tovi_cheby_ref.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int series = 0;
  // Each line holds the interval ends a and b, the count m, m coefficients, and then pairs of a
  // point and its expected value up to the end of the line.
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string a, b, t;
    int m;
    f >> a >> b >> m;
    tovi_value *c = tovi_alloc("", TV_REAL, 1, m);
    double scale = 0;
    for (int k = 0; k < m; ++k) {
      f >> t;
      tovi_reals(c)[k] = hex(t);
      // A Chebyshev polynomial is at most 1 in absolute value on its interval, so the sum of |c_k|
      // bounds the series there. The tolerance scales with it rather than with the result, which
      // may be close to zero through cancellation.
      scale += std::fabs(hex(t));
    }
    std::vector<double> xs, want;
    while (f >> t) {
      xs.push_back(hex(t));
      f >> t;
      want.push_back(hex(t));
    }
    tovi_value *x = tovi_alloc("", TV_REAL, 1, (int32_t)xs.size());
    std::copy(xs.begin(), xs.end(), tovi_reals(x));
    ASSERT_NE(call(CHEBYEVAL, {c, r1(hex(a)), r1(hex(b)), x})[0], '!');
    for (size_t k = 0; k < xs.size(); ++k)
      EXPECT_LE(std::fabs(tovi_reals(*vm_top)[k] - want[k]), 1e-14 * scale) << series << " " << k;
    vm_drop();
    ++series;
  }
  EXPECT_EQ(series, 20);
}

// Entries lie in -9..9 and n is 6, so an element of BA is at most 486 and the full ABBAV trace at
// most 76,527,504. That is far below 2^53, so doubles hold every step exactly and the results can
// be compared as text.
TEST_F(TracesUniform, TracesOfIntegerMatricesAreExact) {
  std::mt19937 g(67);
  std::uniform_int_distribution<int> d(-9, 9);
  for (int round = 0; round < 10; ++round) {
    const int n = 6;
    int64_t A[n][n], B[n][n], v[n];
    tovi_value *a = tovi_alloc("", TV_REAL, n, n), *b = tovi_alloc("", TV_REAL, n, n),
               *w = tovi_alloc("", TV_REAL, n, 1);
    for (int i = 0; i < n; ++i) {
      v[i] = d(g);
      tovi_reals(w)[i] = (double)v[i];
      for (int j = 0; j < n; ++j) {
        A[i][j] = d(g);
        B[i][j] = d(g);
        tovi_reals(a)[i * n + j] = (double)A[i][j];
        tovi_reals(b)[i * n + j] = (double)B[i][j];
      }
    }
    int64_t abbav = 0, avbv = 0;
    for (int i = 0; i < n; ++i) {
      int64_t column = 0;
      for (int j = 0; j < n; ++j) {
        int64_t h = 0;
        // h is element (j, i) of BA; the trace is the sum of its squares over each column i,
        // weighted by v[i].
        for (int k = 0; k < n; ++k) h += B[j][k] * A[k][i];
        column += h * h;
      }
      abbav += column * v[i];
      // Only elements below the diagonal enter, each counted twice; the diagonal is left out.
      for (int j = i + 1; j < n; ++j) avbv += 2 * A[j][i] * B[j][i] * v[i] * v[j];
    }
    // One count held here keeps the three matrices alive through both calls.
    a->refs = b->refs = w->refs = 1;
    EXPECT_EQ(eval(TRACE_ABBAV, {a, b, w}), "r1x1: " + std::to_string(abbav));
    EXPECT_EQ(eval(TRACE_AVBV, {a, b, w}), "r1x1: " + std::to_string(avbv));
    for (tovi_value *m : {a, b, w}) tovi_unref(m);
  }
}

TEST_F(TracesUniform, OneStreamWithTheLanguage) {
  ASSERT_EQ(set_seed_text("123"), 0);
  double language[5];
  for (double &x : language) x = rng_uniform();
  // All three seeds give the stream of 123: the sign is ignored and 122.6 is rounded, where
  // cutting it would give 122.
  for (double seed : {123.0, -123.0, 122.6}) {
    EXPECT_EQ(eval(UNIFORMSEED, {r1(seed)}), "r0x0:");
    ASSERT_EQ(call(UNIFORM, {r1(1), r1(5)}).substr(0, 5), "r1x5:");
    for (int k = 0; k < 5; ++k) EXPECT_EQ(tovi_reals(*vm_top)[k], language[k]) << seed;
    vm_drop();
  }
  // No draw for an empty result; the state text sets the stream back.
  char before[RNG_STATE_SIZE], after[RNG_STATE_SIZE];
  rng_state_string(before);
  EXPECT_EQ(eval(UNIFORM, {r1(0), r1(5)}), "r0x5:");
  EXPECT_STREQ(rng_state_string(after), before);
  EXPECT_EQ(call(UNIFORMSEED, {}), "s1x1: '" + std::string(before) + "'");
  tovi_value *state = *vm_top;
  // The state text is held before the drop, since it is needed again after the next draw.
  ++state->refs;
  vm_drop();
  const double next = rng_uniform();
  EXPECT_EQ(eval(UNIFORMSEED, {state}), "r0x0:");
  // Restoring the state undoes the draw above, so the same number comes out again.
  EXPECT_EQ(rng_uniform(), next);
  tovi_unref(state);
}

TEST_F(TracesUniform, ViewsAreNotReadAsNumbers) {
  struct Case {
    int op;
    std::vector<tovi_value *> args;
    std::string expect;
  };
  // Where a function and a view are both wrong, as in the third case, the function's 3102 is
  // reported.
  const Case cases[] = {
      {CHEBYEVAL, {row({1, 2}), r1(0), r1(1), view(TV_REAL, {1})}, "!3103"},
      {CHEBYEVAL, {view(TV_REAL, {1, 2}), r1(0), r1(1), r1(0.5)}, "!3103"},
      {CHEBYEVAL, {fn(), view(TV_REAL, {1}), r1(1), r1(0.5)}, "!3102"},
      {TRACE_ABBAV, {view(TV_REAL, {1}), real(1, 1, {1}), col({1})}, "!3103"},
      {TRACE_AVBV, {real(1, 1, {1}), real(1, 1, {1}), view(TV_REAL, {1})}, "!3103"},
      {UNIFORM, {view(TV_REAL, {1}), r1(1)}, "!3103"},
      {UNIFORMSEED, {view(TV_REAL, {1})}, "!3103"},
      {RELDIF, {view(TV_REAL, {1}), col({1, 1, 1})}, "r3x1: 0 0.5 1"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval_list(c.op, c.args), c.expect) << c.op;
}

}  // namespace
