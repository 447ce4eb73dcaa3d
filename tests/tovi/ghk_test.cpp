// _ghk() and ghalton() against tools/ghk_ref.py: probabilities and
// derivatives over Halton, Hammersley-type with antithetic pairs and
// supplied draws, the derivatives by the limits against central
// differences under the same draws, Halton points equal to the exact
// sequence rounded once, the statuses, and a Break at every poll.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "engine/expr/distrib.h"

namespace {

using Ghk = Bi;

constexpr int GHK = 297, GHALTON = 322;

std::string fixture(const char *name) {
  return std::string(getenv("NUVRA_TEST_SRC")) + "/tests/tovi/panel/" + name;
}

struct ref_case {
  int m = 0, method = 0, N = 0, h = 0, anti = 0;
  std::vector<double> x, V, U, order, dx, dL;
  double p = 0, g = 0;
};

std::vector<double> numbers(std::istringstream &in) {
  std::vector<double> v;
  for (double d; in >> d;) v.push_back(d);
  return v;
}

std::vector<ref_case> read_cases() {
  std::ifstream in(fixture("ghk_ref.txt"));
  std::vector<ref_case> cases;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "case") {
      cases.emplace_back();
      ref_case &c = cases.back();
      s >> c.m >> c.method >> c.N >> c.h >> c.anti;
      continue;
    }
    ref_case &c = cases.back();
    if (key == "p") s >> c.p >> c.g;
    else if (key == "x") c.x = numbers(s);
    else if (key == "V") c.V = numbers(s);
    else if (key == "U") c.U = numbers(s);
    else if (key == "order") c.order = numbers(s);
    else if (key == "dx") c.dx = numbers(s);
    else if (key == "dL") c.dL = numbers(s);
  }
  return cases;
}

tovi_value *matrix(int32_t r, int32_t c, const std::vector<double> &v) {
  tovi_value *m = tovi_alloc("", TV_REAL, r, c);
  std::copy(v.begin(), v.end(), tovi_reals(m));
  return m;
}

// The results of one call: element k of the pointer vector, or empty.
struct ghk_out {
  int status = 0;
  std::vector<std::vector<double>> el;
  std::vector<int32_t> rows;
};

ghk_out run_ghk(const std::vector<tovi_value *> &args) {
  ghk_out o;
  vm_status = 0;
  for (tovi_value *a : args) EXPECT_TRUE(vm_push(a));
  vm_dispatch(OP_LAST + GHK, (int)args.size());
  o.status = vm_status;
  if (vm_status) {
    vm_status = 0;
    vm_drop_n((int)args.size());
    return o;
  }
  const tovi_value *r = *vm_top;
  EXPECT_EQ(r->eltype, TV_POINTER);
  for (int32_t k = 0; k < r->cols; ++k) {
    const tovi_value *e = tovi_slots(r)[k];
    o.el.emplace_back(tovi_reals(e), tovi_reals(e) + tovi_count(e));
    o.rows.push_back(e->rows);
  }
  vm_drop();
  return o;
}

ghk_out run_case(const ref_case &c, const std::vector<double> &x, int deriv = 1) {
  std::vector<tovi_value *> args = {matrix(1, c.m, x), matrix(c.m, c.m, c.V),
                                    Bi::row({(double)deriv, (double)c.method, (double)c.N,
                                             (double)c.h, (double)c.anti})};
  if (c.method == 4) args.push_back(matrix(c.N, c.m - 1, c.U));
  return run_ghk(args);
}

// The relative difference.
double reldif(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST_F(Ghk, ProbabilitiesAndDerivativesMatchTheReference) {
  const std::vector<ref_case> cases = read_cases();
  ASSERT_EQ(cases.size(), 20u);
  for (const ref_case &c : cases) {
    const std::string what = "m " + std::to_string(c.m) + " method " + std::to_string(c.method);
    const ghk_out o = run_case(c, c.x);
    ASSERT_EQ(o.status, 0) << what;
    ASSERT_EQ(o.el.size(), 6u) << what;
    EXPECT_LT(reldif(o.el[0][0], c.p), 1e-13) << what;
    EXPECT_EQ(o.el[0][1], c.g) << what;
    EXPECT_EQ(o.el[2], c.order) << what;
    EXPECT_EQ(o.el[3][0], c.m) << what;
    for (int i = 0; i < c.m; ++i) EXPECT_LT(reldif(o.el[4][i], c.dx[i]), 1e-13) << what << " dx " << i;
    for (size_t q = 0; q < c.dL.size(); ++q)
      EXPECT_LT(reldif(o.el[5][q], c.dL[q]), 1e-13) << what << " dL " << q;
    // Each limit's derivative against central differences of the
    // probability under the same draws.
    if (c.m > 5) continue;
    for (int i = 0; i < c.m; ++i) {
      const double delta = 1e-5;
      std::vector<double> up = c.x, down = c.x;
      const int v = (int)c.order[i] - 1;
      up[v] += delta;
      down[v] -= delta;
      const double pu = run_case(c, up, 0).el[0][0], pd = run_case(c, down, 0).el[0][0];
      EXPECT_LT(std::fabs((pu - pd) / (2 * delta) - o.el[4][i]), 1e-6) << what << " limit " << i;
    }
  }
}

TEST_F(Ghk, SettledAndReducedCases) {
  const double miss = sys_missing;
  // No limit: probability 1; a limit 60 standard deviations down: 0.
  for (auto [x0, p] : {std::pair{miss, 1.0}, std::pair{-60.0, 0.0}}) {
    const ghk_out o = run_ghk({row({x0, x0 == miss ? miss : 1.0}), real(2, 2, {1, .5, .5, 1}), r1(1)});
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.el[0], (std::vector<double>{p, 0}));
    EXPECT_EQ(o.el[3][0], 0);
    EXPECT_EQ(o.el[2], (std::vector<double>{1, 2}));
    EXPECT_EQ(o.el[1], (std::vector<double>(4, 0.0)));
  }
  // One absent limit: the other variable's normal probability exactly.
  const ghk_out one = run_ghk({row({miss, 0.3}), real(2, 2, {1, .5, .5, 4}), r1(1)});
  ASSERT_EQ(one.status, 0);
  EXPECT_EQ(one.el[0][0], fn_normal(0.15));
  EXPECT_EQ(one.el[0][1], 0);
  EXPECT_EQ(one.el[2], (std::vector<double>{2, 1}));
  EXPECT_EQ(one.el[4][0], fn_normalden(0.15) / 2);
  // Rank 2 of 3: two active variables, the dependent one last.
  const ghk_out rank =
      run_ghk({row({0.3, 0.2, 0.5}), real(3, 3, {1, 1, .2, 1, 1, .2, .2, .2, 1}), row({1, 1, 10})});
  ASSERT_EQ(rank.status, 0);
  EXPECT_EQ(rank.el[3][0], 2);
  EXPECT_EQ(rank.el[2], (std::vector<double>{2, 3, 1}));
  EXPECT_EQ(rank.el[1][8], 0);
  // Antithetic draws: 2N rows, each second row 1 minus the first; method 2
  // from 0 starts its first coordinate at 1/(2N).
  const ghk_out anti =
      run_ghk({row({0.3, 0.2, 0.1}), real(3, 3, {1, .5, 0, .5, 1, 0, 0, 0, 1}), row({2, 2, 4, 0, 1})});
  ASSERT_EQ(anti.status, 0);
  ASSERT_EQ(anti.el.size(), 7u);
  EXPECT_EQ(anti.rows[6], 8);
  EXPECT_EQ(anti.el[0][1], 8);
  const std::vector<double> &u = anti.el[6];
  for (int r = 0; r < 8; r += 2) {
    EXPECT_EQ(u[(size_t)r * 2], (2 * (r / 2) + 1) / 8.0) << r;
    for (int j = 0; j < 2; ++j) EXPECT_EQ(u[(size_t)(r + 1) * 2 + j], 1 - u[(size_t)r * 2 + j]) << r;
  }
}

TEST_F(Ghk, Statuses) {
  const double miss = sys_missing;
  std::vector<double> big(21 * 21, 0.0), lim(21, 0.5);
  for (int i = 0; i < 21; ++i) big[(size_t)i * 22] = 1;
  struct Case {
    std::vector<tovi_value *> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{matrix(1, 21, lim), matrix(21, 21, big), r1(1)}, 3300},
      {{row({0, 0}), real(2, 2, {1, miss, 0, 1}), r1(1)}, 3351},
      {{row({0, 0}), real(2, 2, {-1, 0, 0, -1}), r1(1)}, 3352},
      {{row({0, 0}), real(2, 2, {1, 0, 0, 1}), row({1, 4})}, 3257},
      {{row({0, 0}), real(2, 2, {1, 0, 0, 1}), row({1, 5})}, 3300},
      {{row({0, 0}), real(2, 2, {1, 0, 0, 1}), row({1, 0})}, 3300},
      {{row({0, 0}), real(2, 2, {1, 0, 0, 1}), row({1, 2, 0})}, 3300},
      {{row({0, 0}), real(2, 2, {1, 0, 0, 1}), row({3})}, 3001},
      {{row({0, 0}), real(2, 2, {1, 0, 0, 1}), r1(2), real(3, 1, {.5, .5, .5})}, 3258},
      {{row({0, 0, 0}), real(2, 2, {1, 0, 0, 1}), r1(1)}, 3200},
      {{row({0, 0}), real(2, 2, {1, 0, 0, 1}), r1(1), empty(3, 0)}, 3200},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(run_ghk(cases[i].args).status, cases[i].status) << i;
  // Supplied draws: N is their row count.
  const ghk_out u = run_ghk({row({0, 0}), real(2, 2, {1, 0, 0, 1}), row({1, 4, 99, 7}), real(3, 1, {.5, .5, .5})});
  ASSERT_EQ(u.status, 0);
  EXPECT_EQ(u.el[0], (std::vector<double>{0.25, 3}));
}

std::vector<double> halton(double n, double b, double u0, int *status) {
  vm_status = 0;
  EXPECT_TRUE(vm_push(Bi::r1(n)));
  EXPECT_TRUE(vm_push(Bi::r1(b)));
  EXPECT_TRUE(vm_push(Bi::r1(u0)));
  vm_dispatch(OP_LAST + GHALTON, 3);
  *status = vm_status;
  if (vm_status) {
    vm_status = 0;
    vm_drop_n(3);
    return {};
  }
  const tovi_value *r = *vm_top;
  std::vector<double> v(tovi_reals(r), tovi_reals(r) + tovi_count(r));
  vm_drop();
  return v;
}

TEST_F(Ghk, HaltonPointsAreTheExactSequenceRounded) {
  int status = 0;
  EXPECT_EQ(halton(5, 2, 0, &status), (std::vector<double>{0.5, 0.25, 0.75, 0.125, 0.625}));
  EXPECT_EQ(halton(5, 3, 0, &status), (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0 / 9, 4.0 / 9, 7.0 / 9}));
  std::ifstream in(fixture("halton_ref.txt"));
  int rows = 0;
  for (double start, b, first, last; in >> start >> b;) {
    unsigned long long want = 0;
    in >> want >> first >> last;
    const std::vector<double> v = halton(1000, b, start, &status);
    ASSERT_EQ(v.size(), 1000u);
    unsigned long long h = 0xcbf29ce484222325ull;
    for (double x : v) {
      unsigned char bytes[8];
      memcpy(bytes, &x, 8);
      for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    }
    EXPECT_EQ(h, want) << start << " " << b;
    EXPECT_EQ(v.front(), first) << start << " " << b;
    EXPECT_EQ(v.back(), last) << start << " " << b;
    ++rows;
  }
  EXPECT_EQ(rows, 60);
  const double miss = sys_missing;
  struct Case {
    double n, b, u0;
    int status;
  };
  const Case bad[] = {{1, 2.5, 0, 3300}, {1, 2, 1, 3300},       {1, 1, 0, 3300},
                      {1, 1.5, 0, 3300}, {0, 2, 0, 3300},       {1, miss, 0, 3300},
                      {1, 2, -0.1, 3300}, {1, 2, 1 - 1e-15, 3300}, {miss, 2, 0, 3300}};
  for (const Case &c : bad) {
    (void)halton(c.n, c.b, c.u0, &status);
    EXPECT_EQ(status, c.status) << c.n << " " << c.b << " " << c.u0;
  }
}

// The radical inverse of i in base b rounded once: its digits reversed
// into num / b^K in whole numbers (exact below 2^53), then one division.
double exact_radical_inverse(uint64_t i, uint64_t b) {
  uint64_t num = 0, den = 1;
  for (; i; i /= b) num = num * b + i % b, den *= b;
  return (double)num / (double)den;
}

// Long runs against the exact points: the table's primes, composite bases,
// 65521 (whose points 6748663 and 9631587 a sum of two doubles carried
// from step to step rounds one unit off), a base whose points pass 2^44
// in their denominator, where the step goes on as a sum of two doubles,
// and starts that are themselves points (0.5 is point 3 in base 6).
TEST_F(Ghk, HaltonPointsAreExactOverLongRuns) {
  struct Run {
    double b, start;
    uint64_t start_index, n;
  };
  std::vector<Run> runs;
  for (double p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71})
    runs.push_back({p, 0, 0, 100000});
  runs.insert(runs.end(), {{65521, 0, 0, 6800000},
                           {4200000, 0, 0, 4300000},
                           {1000, 0, 0, 1000000},
                           {6, 0.5, 3, 100000},
                           {10, 0.5, 5, 100000},
                           {4, 0.75, 3, 100000},
                           {2, 0.375, 6, 100000}});
  for (const Run &r : runs) {
    int status = 0;
    const std::vector<double> v = halton((double)r.n, r.b, r.start, &status);
    ASSERT_EQ(status, 0) << r.b;
    ASSERT_EQ(v.size(), r.n);
    uint64_t bad = 0, first_bad = 0;
    for (uint64_t i = 0; i < r.n; ++i)
      if (v[i] != exact_radical_inverse(r.start_index + 1 + i, (uint64_t)r.b) && !bad++) first_bad = i + 1;
    EXPECT_EQ(bad, 0u) << "base " << r.b << " start " << r.start << ": first at point " << first_bad;
  }
}

TEST_F(Ghk, BreakAtEveryPoll) {
  BreakAfterDrains breaks_at;
  int breaks = 0;
  for (int n = 1; n < 200; ++n) {
    breaks_at.arm(n);
    const ghk_out o = run_ghk({row({0.3, 0.2, 0.1}), real(3, 3, {1, .5, 0, .5, 1, 0, 0, 0, 1}), row({1, 1, 20})});
    const bool stopped = break_pending != 0;
    break_pending = 0;
    if (!stopped) {
      EXPECT_EQ(o.status, 0);
      break;
    }
    EXPECT_EQ(o.status, 1) << n;
    ++breaks;
  }
  // The entry, three pivots and twenty draws.
  EXPECT_GE(breaks, 24);
}

}  // namespace
