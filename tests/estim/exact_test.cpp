// The exact enumeration's node store (rounding, hashing, matching within
// eps, full tables, growth, the initial sizes), the feasibility test at
// each of its bounds, and the command's memory failures through the
// allocator's fault seam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/memory.h"
#include "engine/estim/exact.h"
#include "support/recorder.h"

namespace {

constexpr double EPS = 1.4901161193847656e-08;  // 2^-26, the default

struct Store : testing::Test {
  ExactSpec spec;
  void SetUp() override {
    exact_run_reset();
    mem_fail_hook = nullptr;
  }
  void TearDown() override {
    exact_store_free();
    exact_run_reset();
    mem_fail_hook = nullptr;
  }
  void open(int32_t k, int index) {
    exact_run.k = spec.k = k;
    exact_run.node_bytes = (int64_t)sizeof(ExactNode) + 8 * k;
    exact_run.nodesize = 48 + 8 * k;
    exact_run.hashsize_index = index;
    ASSERT_EQ(exact_table_init(spec, 0), 0);
  }
};

TEST_F(Store, RoundingQuantumIsAPowerOfTwo) {
  EXPECT_EQ(exact_run.eps, EPS);
  EXPECT_EQ(exact_run.eps_digits, -8);
  struct Case {
    double v, rounded;
  } cases[] = {
      {1000, 1000},                       // quantum 2^(3 - 8) = 2^-5
      {1000.01, 1000},                    // below half the quantum
      {1000.02, 1000 + std::ldexp(1, -5)},  // above it
      {-1000.02, -1000 - std::ldexp(1, -5)},
      {0, 0},
      {0.5, 0.5},                         // quantum 2^(-1 - 8)
      {0.5 + std::ldexp(1, -11), 0.5},
  };
  for (const Case &c : cases) EXPECT_EQ(exact_round(c.v), c.rounded) << c.v;
}

TEST_F(Store, HashFoldsNearIntegersAsIntegersAndSkipsZero) {
  auto hash = [](std::vector<double> v) {
    uint32_t h = 7;
    for (double x : v) exact_hash_value(x, &h);
    return h;
  };
  EXPECT_EQ(hash({3}), hash({3.0000000001}));
  EXPECT_EQ(hash({3}), hash({3.001}));  // rounded to 2^-8
  EXPECT_NE(hash({3}), hash({3.01}));
  EXPECT_EQ(hash({0}), 7u);
  EXPECT_EQ(hash({2.5, 0, 1}), hash({2.5, 1}));
  EXPECT_EQ(hash({1000.01}), hash({1000}));  // rounded to 2^-5
  EXPECT_EQ(hash({3e9}), hash({3e9 + 1e-3}));  // beyond the integer range: rounded
}

TEST_F(Store, VectorsWithinEpsAreOneNode) {
  open(2, 0);
  const double c[2] = {0, 0};
  const double a[2] = {3.5, 1000}, near[2] = {3.5 * (1 + 1e-10), 1000 * (1 - 1e-10)};
  const double far[2] = {3.5, 1000 * (1 + 1e-6)};
  auto key = [](const double *s) { return std::fabs(s[0]) + std::fabs(s[1]); };
  ExactNode *n1 = exact_find_or_add(a, c, key(a), 0);
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(exact_find_or_add(near, c, key(near), 0), n1);
  ExactNode *n3 = exact_find_or_add(far, c, key(far), 0);
  ASSERT_NE(n3, nullptr);
  EXPECT_NE(n3, n1);
  EXPECT_EQ(exact_row_nodes(0), 2);
  EXPECT_EQ(exact_row_nodes(1), 0);
}

TEST_F(Store, FullTableWorksThroughTheTrees) {
  open(1, 1);  // 5003 buckets
  ExactStage &s = exact_run.stage[0];
  ASSERT_EQ(s.size, 5003);
  const double c[2] = {0, 0};
  constexpr int N = 30000;  // six nodes a bucket, some in key order
  for (int i = 0; i < N; ++i) {
    const double v = i < N / 2 ? i : 1e6 - i * 0.25;
    ExactNode *n = exact_find_or_add(&v, c, std::fabs(v), 0);
    ASSERT_NE(n, nullptr);
    n->weight += 1;
  }
  EXPECT_EQ(s.noccupied, s.size);
  EXPECT_EQ(exact_row_nodes(0), N);
  EXPECT_EQ(exact_run.collisions, N - s.size);
  for (int i = 0; i < N; ++i) {
    const double v = i < N / 2 ? i : 1e6 - i * 0.25;
    ExactNode *parent;
    ExactNode *n = exact_tree_search(s.table[exact_hash(&v, c, 0)], &v, c, exact_round(std::fabs(v)),
                                     &parent);
    ASSERT_NE(n, nullptr) << v;
    EXPECT_EQ(n->weight, 1);
  }
}

TEST_F(Store, GrowthStepsByCollisions) {
  open(1, 1);
  struct Case {
    int from, collisions, to;
  } cases[] = {
      {1, 2502, 5},    // more than half of 5003 buckets: 4 steps
      {1, 2501, 3},    // more than a tenth only: 2 steps
      {41, 1000000, 43},
      {43, 1000002, 43},  // the largest table is cleared instead
  };
  for (const Case &c : cases) {
    exact_store_free();
    exact_run.hashsize_index = c.from;
    ASSERT_EQ(exact_table_init(spec, 0), 0);
    ExactStage &s = exact_run.stage[0];
    const double v = 1, z[2] = {0, 0};
    ASSERT_NE(exact_find_or_add(&v, z, 1, 0), nullptr);
    exact_run.collisions = c.collisions;
    ASSERT_EQ(exact_table_grow(0), 0);
    EXPECT_EQ(s.size_index, c.to) << c.from << " " << c.collisions;
    EXPECT_EQ(s.size, exact_primes[c.to]);
    EXPECT_EQ(s.grow_threshold, exact_primes[c.to] / 10);
    EXPECT_EQ(s.noccupied, 0);
    for (int32_t b = 0; b < s.size; ++b) ASSERT_EQ(s.table[b], nullptr);
  }
}

TEST_F(Store, InitialSizes) {
  struct Case {
    int ndistinct, ncond, nbinary, nstrata;
    bool poisson;
    int index;
  } cases[] = {
      {0, 0, 0, 0, false, 8},  {0, 0, 0, 1, false, 7},  {2, 1, 1, 0, false, 6},
      {2, 2, 1, 0, false, 8},  {2, 1, 0, 1, false, 7},  {2, 1, 1, 3, false, 8},
      {2, 1, 0, 3, true, 11},  {2, 1, 1, 1, true, 8},   {3, 1, 1, 0, false, 10},
      {3, 1, 0, 0, false, 11}, {3, 1, 0, 2, false, 13}, {4, 2, 2, 0, false, 15},
      {4, 1, 0, 0, false, 16}, {4, 1, 1, 1, true, 17},  {4, 1, 0, 2, true, 20},
      {5, 1, 0, 0, false, 25}, {5, 1, 0, 2, true, 20},  {5, 1, 0, 1, false, 20},
  };
  for (const Case &c : cases) {
    exact_store_free();
    exact_run_reset();
    exact_run.k = spec.k = 1;
    exact_run.node_bytes = (int64_t)sizeof(ExactNode) + 8;
    exact_run.nodesize = 56;
    exact_run.nstrata = c.nstrata;
    exact_run.poisson = c.poisson;
    spec.ncond = c.ncond;
    spec.nbinary = c.nbinary;
    ASSERT_EQ(exact_table_init(spec, c.ndistinct), 0);
    for (const ExactStage &s : exact_run.stage) {
      EXPECT_EQ(s.size_index, c.index) << c.ndistinct << " " << c.nbinary << "/" << c.ncond << " "
                                       << c.nstrata << " " << c.poisson;
      EXPECT_EQ(s.size, exact_primes[c.index]);
      EXPECT_EQ(s.grow_threshold, exact_primes[c.index] / 10);
    }
  }
  spec = ExactSpec();
}

// ---- feasibility ----------------------------------------------------------------

struct Feasible : testing::Test {
  ExactSpec spec;
  std::vector<ExactCondVar> conds;
  std::vector<double> cross, tobs;
  void SetUp() override { exact_run_reset(); }
  void TearDown() override { exact_run_reset(); }
  // n condition variables on covariates 0..n-1, observed values T.
  void make(std::vector<double> T, std::vector<bool> binary) {
    const int n = (int)binary.size();
    tobs = T;
    conds.assign((size_t)n, ExactCondVar());
    cross.assign((size_t)4 * n * n, 0);
    for (int i = 0; i < n; ++i) {
      conds[(size_t)i].col = i;
      conds[(size_t)i].binary = binary[(size_t)i];
      double *b = cross.data() + (size_t)4 * n * i;
      conds[(size_t)i].cross11 = b;
      conds[(size_t)i].cross10 = b + n;
      conds[(size_t)i].cross01 = b + 2 * n;
      conds[(size_t)i].crossmin1 = b + 3 * n;
    }
    spec.k = (int32_t)T.size();
    spec.ncond = n;
    spec.nbinary = 0;
    for (bool b : binary) spec.nbinary += b;
    spec.conds = conds.data();
    spec.tobs = tobs.data();
  }
  bool at(std::vector<double> t, double c1 = 0, double c2 = 0) {
    const double c[2] = {c1, c2};
    return exact_feasible(spec, t.data(), c);
  }
};

constexpr double IN = 1e-9, OUT = 1e-6;  // within eps of a bound, and past it

TEST_F(Feasible, StratumEventBounds) {
  make({0}, {});
  exact_run.nstrata = 1;
  spec.sy = 3;
  spec.strat_events = 3, spec.strat_weight = 5, spec.strat_done = 2;  // c1 in [0, 2]
  EXPECT_TRUE(at({0}, 2 + IN));
  EXPECT_FALSE(at({0}, 2 + OUT));
  EXPECT_TRUE(at({0}, -IN));
  EXPECT_FALSE(at({0}, -OUT));
  spec.strat_done = 4;  // one trial left: c1 in [2, 3]
  EXPECT_TRUE(at({0}, 2 - IN));
  EXPECT_FALSE(at({0}, 2 - OUT));
  EXPECT_TRUE(at({0}, 3 + IN));
  EXPECT_FALSE(at({0}, 3 + OUT));
  // Poisson: every remaining observation may take the rest, B = sy.
  exact_run.poisson = true;
  spec.sy = 6, spec.strat_events = 4, spec.strat_weight = 3, spec.strat_done = 0.5;
  EXPECT_TRUE(at({0}, 3 + IN));   // min(4, 0.5 x 6) = 3
  EXPECT_FALSE(at({0}, 3 + OUT));
}

TEST_F(Feasible, BinaryWithBinaryPartner) {
  make({2, 3}, {true, true});
  ExactCondVar &a = conds[0], &b = conds[1];
  a.total = 5, a.used = 3;  // t0 in [0, 2]
  a.cross10[1] = 1, a.cross01[1] = 1, a.cross11[1] = 2;
  b.total = 10, b.used = 5;  // t1 in [0, 3]
  b.cross10[0] = b.cross01[0] = b.cross11[0] = 10;
  // t0 = 1 leaves 1 event on a = 1: t1 within [3 - 2, 3]
  EXPECT_TRUE(at({1, 3 + IN}));
  EXPECT_FALSE(at({1, 3 + OUT}));
  EXPECT_TRUE(at({1, 1 - IN}));
  EXPECT_FALSE(at({1, 1 - OUT}));
  // t0 at its own bound: nothing left for a = 1, t1 within [2, 3]
  EXPECT_TRUE(at({2 + IN, 2.5}));
  EXPECT_FALSE(at({2 + OUT, 2.5}));
  // its lower bound: T0 - (total - used) = 0 with two of a's trials left
  a.used = 4;
  EXPECT_TRUE(at({1 - IN, 2.5}));
  EXPECT_FALSE(at({1 - OUT, 2.5}));
}

TEST_F(Feasible, BinaryWithNonBinaryPartnerUnderStrata) {
  make({2, 3}, {true, false});
  exact_run.nstrata = 1;
  spec.sy = 5, spec.strat_events = 5, spec.strat_weight = 10, spec.strat_done = 5;
  ExactCondVar &a = conds[0], &b = conds[1];
  a.cross11[0] = a.cross10[0] = 10;  // own remaining weights: t0 in [T0 - 3, T0]
  a.total = 10, a.used = 5;
  a.crossmin1[1] = 0.5, a.cross01[1] = -1, a.cross11[1] = 2, a.cross10[1] = 1;
  b.min_left = -10, b.max_left = 10;
  // D = 3 events to come, Cn = 1 of them on a = 1: t1 + 1 x 0.5 + 2 x (-1)
  // <= 3 <= t1 + 1 x 2 + 2 x 1, so t1 in [-1, 4.5]
  EXPECT_TRUE(at({1, 4.5 + IN}, 2, 2));
  EXPECT_FALSE(at({1, 4.5 + OUT}, 2, 2));
  EXPECT_TRUE(at({1, -1 - IN}, 2, 2));
  EXPECT_FALSE(at({1, -1 - OUT}, 2, 2));
  // the stratum test on a's own remaining weights: t0 >= T0 - min(D, 10)
  a.cross11[0] = 1;  // at most one more event on a = 1
  EXPECT_TRUE(at({1 - IN, 2}, 2, 2));
  EXPECT_FALSE(at({1 - OUT, 2}, 2, 2));
}

TEST_F(Feasible, NonBinary) {
  make({4}, {false});
  ExactCondVar &a = conds[0];
  // without strata: E - 2 <= 4 <= E + 3
  a.neg_left = -2, a.pos_left = 3;
  EXPECT_TRUE(at({1 - IN}));
  EXPECT_FALSE(at({1 - OUT}));
  EXPECT_TRUE(at({6 + IN}));
  EXPECT_FALSE(at({6 + OUT}));
  // with strata: D = 3 events to come at values in [-1, 2]: E - 3 <= 4 <= E + 6
  exact_run.nstrata = 1;
  spec.sy = 5, spec.strat_events = 5, spec.strat_weight = 10, spec.strat_done = 5;
  a.min_left = -1, a.max_left = 2;
  EXPECT_TRUE(at({-2 - IN}, 2, 2));
  EXPECT_FALSE(at({-2 - OUT}, 2, 2));
  EXPECT_TRUE(at({7 + IN}, 2, 2));
  EXPECT_FALSE(at({7 + OUT}, 2, 2));
}

// ---- the command's memory failures --------------------------------------------

struct ExactCommand : CommandData {
  uint32_t area_bytes() const override { return 8u << 20; }
};

uint32_t refuse_size = 0;
int refuse_after = 0;
bool refuse_blocks(uint32_t size) { return size == refuse_size && refuse_after-- <= 0; }

TEST_F(ExactCommand, RefusedBlockInTheStageLoop) {
  ASSERT_EQ(run("set obs 60"), 0);
  ASSERT_EQ(run("generate double y = mod(_n, 2)"), 0);
  ASSERT_EQ(run("generate double x = _n"), 0);
  // Blocks of 1000 nodes of one statistic; the two first blocks pass.
  refuse_size = (uint32_t)(1000 * (sizeof(ExactNode) + 8));
  refuse_after = 2;
  OutputRecorder rec;
  mem_fail_hook = refuse_blocks;
  const int rc = run("_exact_msa y x, f(wt) blocksize(1000) nolog");
  mem_fail_hook = nullptr;
  EXPECT_EQ(rc, 909);
  const std::string out = rec.all();
  EXPECT_NE(out.find("out of memory on observation 45"), std::string::npos) << out;
  EXPECT_NE(out.find(", number of enumerations 1000"), std::string::npos) << out;
  EXPECT_NE(out.find("the operating system refuses to provide the requested memory"),
            std::string::npos);
  EXPECT_EQ(dataset.N, 60);
  EXPECT_EQ(var_table.count, 2);
  // Everything was given back: the next run gets its memory.
  EXPECT_EQ(run("_exact_msa y x in 1/10, f(wt) nolog"), 0);
  EXPECT_EQ(dataset.N, 56);
}

}  // namespace
