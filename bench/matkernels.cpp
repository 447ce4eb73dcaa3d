// Cost of the shared matrix kernels at n = 50, 200 and 800: the sweep
// inverse, the symmetric eigen decomposition, the singular value
// decomposition and the product of named matrices.  The sweep's floor is a
// plain loop doing the same upper-triangle multiply-adds (n pivots over the
// triangle, the sweep should stay within 1.2 times it); the library's
// dpotrf_ + dpotri_, dsyev_, dgesvd_ and dgemm_ (one thread) are reported
// beside each for comparison.  BM_SweepRatio gives the sweep's ratio to its
// floor, by the clock and by processor time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/timing.h"
#include "engine/core/objstore.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matwork.h"
#include "engine/matrix/symeigen.h"
#include "engine/session/settings.h"

extern "C" {
void openblas_set_num_threads(int n);
void dpotrf_(const char *uplo, const int *n, double *a, const int *lda, int *info);
void dpotri_(const char *uplo, const int *n, double *a, const int *lda, int *info);
void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda,
            double *w, double *work, const int *lwork, int *info);
void dgesvd_(const char *jobu, const char *jobvt, const int *m, const int *n, double *a,
             const int *lda, double *s, double *u, const int *ldu, double *vt, const int *ldvt,
             double *work, const int *lwork, int *info);
void dgemm_(const char *ta, const char *tb, const int *m, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc);
}

namespace {

// A positive definite n x n matrix, row-major: B'B + nI of a random B.
std::vector<double> spd(int n) {
  std::mt19937_64 rng(n);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> b((size_t)n * n), a((size_t)n * n, 0.0);
  for (double &x : b) x = u(rng);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) {
      const double x = b[(size_t)k * n + i];
      for (int j = 0; j < n; ++j) a[(size_t)i * n + j] += x * b[(size_t)k * n + j];
    }
  for (int i = 0; i < n; ++i) a[(size_t)i * n + i] += n;
  return a;
}

void setup() {
  matsize = 800;
  openblas_set_num_threads(1);
}

// Copies an n x n row-major matrix into a work array of stride matsize.
void to_work(const std::vector<double> &a, int n, std::vector<double> &w) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) w[(size_t)i * matsize + j] = a[(size_t)i * n + j];
}

// Times f(n, work) on a fresh copy of the test matrix in a work array.
template <class F>
void on_work(benchmark::State &state, F f) {
  setup();
  const int n = (int)state.range(0);
  const std::vector<double> a = spd(n);
  std::vector<double> w((size_t)matsize * matsize), d(n);
  for (auto _ : state) {
    state.PauseTiming();
    to_work(a, n, w);
    state.ResumeTiming();
    if (f(n, w.data(), d.data())) state.SkipWithError("kernel failed");
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_Sweep(benchmark::State &state) {
  on_work(state, [](int n, double *w, double *) { return mat_invsym(w, 0, n - 1, -1); });
}

// The floor: n passes of the same upper-triangle multiply-adds.
void sweep_floor(int n, double *w, double *r) {
  for (int k = 0; k < n; ++k) {
    for (int j = 0; j < n; ++j) r[j] = w[(size_t)k * matsize + j] * 1e-3;
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      const double f = w[(size_t)i * matsize + k] * 1e-3;
      double *row = &w[(size_t)i * matsize];
      for (int j = i; j < n; ++j) row[j] -= r[j] * f;
    }
  }
}

void BM_SweepFloor(benchmark::State &state) {
  std::vector<double> r(800);
  on_work(state, [&r](int n, double *w, double *) {
    sweep_floor(n, w, r.data());
    return 0;
  });
}

// The sweep and its floor timed call by call on fresh copies, in turn, so
// that each pair meets the same load of a shared machine: the median over
// the pairs of sweep / floor by the clock ("ratio") and by the thread's
// processor time ("cpu_ratio"), and the best time of each.  This ratio is
// the one held to 1.2.
// The floor's row buffer goes where the floor runs fastest: where a buffer
// lies against the work array's rows (modulo 4096 bytes) changes the
// floor's time by a third, and the floor is held at its best.
void BM_SweepRatio(benchmark::State &state) {
  setup();
  const int n = (int)state.range(0);
  const std::vector<double> a = spd(n);
  std::vector<double> w((size_t)matsize * matsize), room(800 + 4096 / 8), wall, cpu;
  double *r = room.data();
  double fastest = 1e300;
  for (size_t off = 0; off < 4096 / 8; off += 32) {
    for (int rep = 0; rep < 20; ++rep) {
      to_work(a, n, w);
      const double t = bench_time_of([&] { sweep_floor(n, w.data(), room.data() + off); }).cpu;
      if (t < fastest) fastest = t, r = room.data() + off;
    }
  }
  BenchTook best_sweep, best_floor;
  for (auto _ : state) {
    to_work(a, n, w);
    int rc = 0;
    const BenchTook sweep = bench_time_of([&] { rc = mat_invsym(w.data(), 0, n - 1, -1); });
    if (rc) return state.SkipWithError("kernel failed");
    to_work(a, n, w);
    const BenchTook floor = bench_time_of([&] { sweep_floor(n, w.data(), r); });
    benchmark::DoNotOptimize(w.data());
    best_sweep.keep_best(sweep);
    best_floor.keep_best(floor);
    wall.push_back(sweep.wall / floor.wall);
    cpu.push_back(sweep.cpu / floor.cpu);
  }
  auto median = [](std::vector<double> &x) {
    std::nth_element(x.begin(), x.begin() + (ptrdiff_t)(x.size() / 2), x.end());
    return x[x.size() / 2];
  };
  state.counters["sweep_us"] = best_sweep.wall * 1e6;
  state.counters["floor_us"] = best_floor.wall * 1e6;
  state.counters["ratio"] = median(wall);
  state.counters["cpu_ratio"] = median(cpu);
}

void BM_LibPotri(benchmark::State &state) {
  setup();
  const int n = (int)state.range(0);
  const std::vector<double> a = spd(n);
  std::vector<double> w;
  int info;
  for (auto _ : state) {
    state.PauseTiming();
    w = a;
    state.ResumeTiming();
    dpotrf_("U", &n, w.data(), &n, &info);
    dpotri_("U", &n, w.data(), &n, &info);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_SymEigen(benchmark::State &state) {
  on_work(state, [](int n, double *w, double *d) { return sym_eigen(n, w, d); });
}

// Times call(copy of the test matrix, workspace, its length) after the
// library's workspace query (a length of -1).
template <class F>
void lapack_timed(benchmark::State &state, F call) {
  setup();
  const int n = (int)state.range(0);
  const std::vector<double> a = spd(n);
  std::vector<double> w = a;
  double q = 0;
  call(n, w.data(), &q, -1);
  std::vector<double> work((size_t)q + 1);
  for (auto _ : state) {
    state.PauseTiming();
    w = a;
    state.ResumeTiming();
    call(n, w.data(), work.data(), (int)work.size());
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_LibSyev(benchmark::State &state) {
  std::vector<double> d(800);
  lapack_timed(state, [&d](int n, double *w, double *work, int lwork) {
    int info;
    dsyev_("V", "U", &n, w, &n, d.data(), work, &lwork, &info);
  });
}

void BM_Svd(benchmark::State &state) {
  setup();
  const int n = (int)state.range(0);
  const std::vector<double> a = spd(n);
  std::vector<double> sv(n);
  mat_cur_type = 9;
  for (auto _ : state) {
    state.PauseTiming();
    if (!mat_store("<mat1>", MAT_DENSE, a.data(), n, 0, n - 1, 0, n - 1))
      state.SkipWithError("no memory");
    state.ResumeTiming();
    if (mat_svd(sv.data())) state.SkipWithError("svd failed");
    benchmark::DoNotOptimize(sv.data());
  }
  obj_delete_all();
}

void BM_LibGesvd(benchmark::State &state) {
  std::vector<double> s(800), u(800 * 800), vt(800 * 800);
  lapack_timed(state, [&](int n, double *w, double *work, int lwork) {
    int info;
    dgesvd_("O", "A", &n, &n, w, &n, s.data(), u.data(), &n, vt.data(), &n, work, &lwork, &info);
  });
}

void BM_MultWork(benchmark::State &state) {
  setup();
  const int n = (int)state.range(0);
  const std::vector<double> a = spd(n);
  std::vector<double> w((size_t)matsize * matsize);
  mat_cur_type = 9;
  if (!mat_store("A", MAT_DENSE, a.data(), n, 0, n - 1, 0, n - 1)) state.SkipWithError("no memory");
  for (auto _ : state) {
    if (mat_mult_work("C", "A", "A", 0, w.data())) state.SkipWithError("product failed");
  }
  obj_delete_all();
}

void BM_LibGemm(benchmark::State &state) {
  setup();
  const int n = (int)state.range(0);
  const std::vector<double> a = spd(n);
  std::vector<double> c((size_t)n * n);
  const double one = 1, zero = 0;
  for (auto _ : state) {
    dgemm_("N", "N", &n, &n, &n, &one, a.data(), &n, a.data(), &n, &zero, c.data(), &n);
    benchmark::DoNotOptimize(c.data());
  }
}

#define SIZES ->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Sweep) SIZES;
BENCHMARK(BM_SweepFloor) SIZES;
BENCHMARK(BM_SweepRatio) SIZES;
BENCHMARK(BM_LibPotri) SIZES;
BENCHMARK(BM_SymEigen) SIZES;
BENCHMARK(BM_LibSyev) SIZES;
BENCHMARK(BM_Svd) SIZES;
BENCHMARK(BM_LibGesvd) SIZES;
BENCHMARK(BM_MultWork) SIZES;
BENCHMARK(BM_LibGemm) SIZES;

}  // namespace
