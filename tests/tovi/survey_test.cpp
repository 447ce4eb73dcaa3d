// _robust() and _svy() where no statement reaches: a wrong argument count,
// a function as any argument, a Break at every poll of a multistage walk,
// and an allocation refused at each point of a call, each leaving the
// arguments for the machine to release; strata of more units than the walk
// keeps totals for.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "engine/core/memory.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/uibackend.h"

namespace {

using Survey = Bi;

constexpr int SVY = 318, ROBUST = 319;
constexpr int32_t N = 240;

// The design of both built-ins: 60 strata of 2 PSUs of 2 rows, a second
// stage in which each row is a unit.
struct design {
  std::vector<double> y, x, w, strata, psu, sub;
  design() {
    for (int32_t i = 0; i < N; ++i) {
      y.push_back((double)(i * 37 % 17) / 4);
      x.push_back((double)(i * 7 % 6) / 2 - 1);
      w.push_back(1 + (i * 5 % 3));
      strata.push_back(i / 4 + 1);
      psu.push_back(i / 2 + 1);
      sub.push_back(i % 5 != 0);
    }
  }
};

tovi_value *column(const std::vector<double> &v) {
  tovi_value *c = tovi_alloc("", TV_REAL, (int32_t)v.size(), 1);
  std::copy(v.begin(), v.end(), tovi_reals(c));
  return c;
}

// The 23 arguments of _robust(): D, both SRS matrices, 2 stages with fpc.
std::vector<tovi_value *> robust_args(const design &d) {
  tovi_value *X = tovi_alloc("", TV_REAL, N, 2);
  for (int32_t i = 0; i < N; ++i) {
    tovi_reals(X)[2 * i] = d.x[(size_t)i];
    tovi_reals(X)[2 * i + 1] = 1;
  }
  tovi_value *units = tovi_alloc("", TV_REAL, N, 2);
  for (int32_t i = 0; i < N; ++i) {
    tovi_reals(units)[2 * i] = d.psu[(size_t)i];
    tovi_reals(units)[2 * i + 1] = i;
  }
  return {Bi::r1(0), Bi::r1(0), Bi::r1(0), Bi::r1(0), Bi::r1(0), Bi::r1(0), Bi::r1(0), Bi::r1(0),
          Bi::r1(0), column(d.y), X, Bi::r1(2), Bi::empty(0, 1), column(d.sub), column(d.w),
          Bi::r1(0), Bi::r1(2), Bi::real(N, 1, {}), column(d.strata), units, Bi::empty(0, 0),
          Bi::r1(1), Bi::r1(1)};
}

// The 29 arguments of _svy(): means of y and x in 2 groups.
std::vector<tovi_value *> svy_args(const design &d) {
  tovi_value *Y = tovi_alloc("", TV_REAL, N, 2);
  for (int32_t i = 0; i < N; ++i) {
    tovi_reals(Y)[2 * i] = d.y[(size_t)i];
    tovi_reals(Y)[2 * i + 1] = d.x[(size_t)i];
  }
  std::vector<double> g;
  for (int32_t i = 0; i < N; ++i) g.push_back(1 + i % 2);
  std::vector<tovi_value *> a;
  for (int k = 0; k < 15; ++k) a.push_back(Bi::r1(0));
  a.insert(a.end(), {Bi::r1(2), Y, Bi::empty(0, 1), column(g), Bi::empty(0, 2), Bi::r1(1), column(d.w),
                     Bi::r1(1), Bi::empty(0, 0), column(d.strata), column(d.psu), Bi::empty(0, 0),
                     Bi::r1(1), Bi::r1(0)});
  return a;
}

// The fpc column of _robust(): a rate of 0.1 everywhere.
void fill_fpc(std::vector<tovi_value *> &a) { std::fill_n(tovi_reals(a[17]), N, 0.1); }

// Holds every argument once more than the stack, so that a call's outputs
// can be looked at and the arguments freed after.
struct held {
  std::vector<tovi_value *> a;
  explicit held(std::vector<tovi_value *> v) : a(std::move(v)) {
    for (tovi_value *x : a) ++x->refs;
  }
  ~held() {
    for (tovi_value *x : a) tovi_unref(x);
  }
};

TEST_F(Survey, ArgumentCountAndFunctions) {
  const design d;
  for (int k : {ROBUST, SVY}) {
    held h(k == ROBUST ? robust_args(d) : svy_args(d));
    if (k == ROBUST) fill_fpc(h.a);
    std::vector<tovi_value *> short_list(h.a.begin(), h.a.end() - 1);
    EXPECT_EQ(eval_list(k, short_list), "!3001") << k;
    // A function in any argument's place, the poststratum outputs of
    // _robust() too.
    for (size_t i = 0; i < h.a.size(); ++i) {
      std::vector<tovi_value *> v = h.a;
      v[i] = fn();
      EXPECT_EQ(eval_list(k, v), "!3102") << k << " " << i;
    }
    EXPECT_EQ(eval_list(k, h.a), "r0x0:") << k;
  }
}

TEST_F(Survey, BreakAtEveryPoll) {
  const design d;
  BreakAfterDrains breaks_at;
  for (int k : {ROBUST, SVY}) {
    std::string first;
    int breaks = 0;
    for (int n = 1; n < 2000; ++n) {
      held h(k == ROBUST ? robust_args(d) : svy_args(d));
      if (k == ROBUST) fill_fpc(h.a);
      breaks_at.arm(n);
      const std::string out = eval_list(k, h.a);
      const bool stopped = break_pending != 0;
      break_pending = 0;
      if (stopped) {
        EXPECT_EQ(out, "!1") << k << " " << n;
        ++breaks;
        continue;
      }
      EXPECT_EQ(out, "r0x0:") << k << " " << n;
      // The walk ran whole: D or V is filled.
      EXPECT_EQ(h.a[k == ROBUST ? 0 : 1]->rows, k == ROBUST ? 2 : 4) << k;
      break;
    }
    // Polls at entry, per stratum run of each stage and per pass.
    EXPECT_GT(breaks, k == ROBUST ? 120 : 60) << k;
  }
}

// Lets `allowed` allocations through, then refuses every one.
int allowed = 0;
bool refuse_after(uint32_t) { return allowed-- <= 0; }

// One call on the stack as the machine makes it: the status, or 0 with the
// empty result dropped.  A refusal of the result's own slot (after the
// arguments are gone) ends the count: -1.
int raw_call(int k, const std::vector<tovi_value *> &args) {
  vm_status = 0;
  vm_builtin_name = nullptr;
  for (tovi_value *a : args) EXPECT_TRUE(vm_push(a));
  tovi_value **before = vm_top;
  vm_dispatch(OP_LAST + k, (int)args.size());
  const int status = vm_status;
  vm_status = 0;
  if (status == 0) {
    vm_drop();
    return 0;
  }
  if (vm_top != before) return -1;
  vm_drop_n((int)args.size());
  return status;
}

TEST_F(Survey, RefusedAllocationsAreReportedAsMemory) {
  const design d;
  for (int k : {ROBUST, SVY}) {
    bool done = false;
    int refusals = 0;
    for (int n = 0; n < 200 && !done; ++n) {
      held h(k == ROBUST ? robust_args(d) : svy_args(d));
      if (k == ROBUST) fill_fpc(h.a);
      allowed = n;
      vm_first_error = 0;
      mem_fail_hook = refuse_after;
      const int status = raw_call(k, h.a);
      mem_fail_hook = nullptr;
      done = status <= 0;
      if (!done) {
        ++refusals;
        // The working space reports 3900 and leaves 10001; a resize of an
        // output leaves 3998.
        EXPECT_TRUE((status == 10001 && vm_first_error == 3900) || status == 3998) << k << " " << status;
      }
    }
    EXPECT_TRUE(done) << k;
    EXPECT_GT(refusals, 5) << k;
    vm_first_error = 0;
  }
}

// A stratum with more units than the walk keeps totals for between its
// passes sums its rows again; one with fewer uses the kept totals.  Each
// row is its own unit, so D is k/(k-1) x the centred sum of squares of w y
// in each stratum.
TEST_F(Survey, StrataOfManyUnits) {
  constexpr int32_t rows = 70000;
  std::vector<double> y, w, units;
  for (int32_t i = 0; i < rows; ++i) {
    y.push_back((double)(i * 37 % 17) / 4 - 2);
    w.push_back(1 + i % 3);
    units.push_back(i + 1);
  }
  for (int32_t per : {rows, rows / 2, 7}) {
    std::vector<double> strata;
    for (int32_t i = 0; i < rows; ++i) strata.push_back(1 + i / per);
    held h({Bi::r1(0), Bi::empty(0, 0), Bi::empty(0, 0), Bi::r1(0), Bi::r1(0), Bi::r1(0), Bi::r1(0),
            Bi::r1(0), Bi::r1(0), column(y), column(std::vector<double>(rows, 1.0)), Bi::r1(1),
            Bi::empty(0, 1), column(std::vector<double>(rows, 1.0)), column(w), Bi::r1(0), Bi::r1(1),
            Bi::empty(0, 0), column(strata), column(units), Bi::empty(0, 0), Bi::r1(1), Bi::r1(1)});
    ASSERT_EQ(raw_call(ROBUST, h.a), 0) << per;
    long double want = 0;
    for (int32_t h0 = 0; h0 < rows; h0 += per) {
      const int32_t k = std::min(per, rows - h0);
      long double mean = 0, ss = 0;
      for (int32_t i = h0; i < h0 + k; ++i) mean += (long double)w[(size_t)i] * y[(size_t)i];
      mean /= k;
      for (int32_t i = h0; i < h0 + k; ++i) {
        const long double e = (long double)w[(size_t)i] * y[(size_t)i] - mean;
        ss += e * e;
      }
      want += ss * k / (k - 1);
    }
    const double got = tovi_reals(h.a[0])[0];
    EXPECT_LT(std::fabs(got - (double)want) / (double)want, 1e-12) << per << " " << got;
  }
}

}  // namespace
