// The Tovi linear-algebra built-ins, each beside the floor it is held to,
// at n = 200 and 1000 (OpenBLAS on one thread; each iteration copies its
// input afresh, bridge and floor alike):
// - _cholesky(), _lusolve_la(), _luinv_la(), _hqrdp_la(), _symeigen_la()
//   and _svd_la() (3 arguments) within 1.3 x the same LAPACK calls on data
//   already column-major (BM_Bridge* / BM_Floor*): the difference is the
//   layout conversion and the checks;
// - invsym() within 1.2 x mat_sweep on the same data (BM_Invsym /
//   BM_FloorSweep) and, at n = 200, at most 2 x dpotrf + dpotri
//   (BM_FloorPotri);
// - cross(X, X) of 10^6 x 10 within 1.5 x dsyrk (BM_Cross / BM_FloorSyrk);
// - cross(X, y) of 10^6 x 10 and a column beside dgemv (BM_CrossColumn /
//   BM_FloorGemv);
// - _fft() of 2^20 within 3 x a plain recursive radix-2 transform
//   (BM_Fft / BM_FloorRecursiveFft).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "engine/matrix/matwork.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/numeric/cholesky.h"
#include "tovi/numeric/cross.h"
#include "tovi/numeric/eigen.h"
#include "tovi/numeric/fft.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/invsym.h"
#include "tovi/numeric/lapack.h"
#include "tovi/numeric/lapackbridge.h"
#include "tovi/numeric/lu.h"
#include "tovi/numeric/qr.h"
#include "tovi/numeric/svd.h"

extern "C" {
// The size_t arguments at the end are the lengths Fortran expects for character arguments, one for
// each, passed by value after the rest. dpotri has one character argument and dsyrk two, so the
// calls below end in 1 and in 1, 1. The other arguments go by address, which is why even constants
// such as the step 1 are kept in named variables.
void dpotri_(const char *uplo, const int *n, double *a, const int *lda, int *info, size_t);
void dsyrk_(const char *uplo, const char *trans, const int *n, const int *k, const double *alpha,
            const double *a, const int *lda, const double *beta, double *c, const int *ldc,
            size_t, size_t);
void dgemv_(const char *trans, const int *m, const int *n, const double *alpha, const double *a,
            const int *lda, const double *x, const int *incx, const double *beta, double *y,
            const int *incy, size_t);
}

namespace {

// Puts the interpreter in a known state before values are pushed. The depth is set to 0 without
// dropping anything, so call it first, before the benchmark has values on the stack. The LAPACK
// floors call it too, so that lapack_init() has run on both sides of a comparison.
void machine() {
  (void)tovi_stack_alloc();
  vm_status = 0;
  vm_depth = 0;
  lapack_init();
}

// A symmetric positive definite n x n matrix (its own transpose, so one
// block serves either layout).
std::vector<double> spd(int n) {
  std::vector<double> a((size_t)n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[(size_t)i * n + j] = 1.0 / (1 + std::abs(i - j)) + (i == j ? n : 0);
  return a;
}

// A general n x n matrix, and its transpose for the column-major floors.
std::vector<double> general(int n, bool transposed) {
  std::vector<double> a((size_t)n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // The value depends on i and j alone and the flag only moves it: at n = 200 element (0, 1)
      // goes to index 1, or to index 200 when transposed. The 2 on the diagonal is needed, because
      // the sine of a sum gives a matrix of rank 2 at most, which could not be solved or inverted.
      const double x = std::sin(1.0 + i * 0.7 + j * 1.3) + (i == j ? 2 : 0);
      a[transposed ? (size_t)j * n + i : (size_t)i * n + j] = x;
    }
  return a;
}

// A held Tovi real holding the n x n block x, refilled each iteration.
struct held {
  // The struct takes one reference and gives one back at the end of its scope. run() pushes and
  // drops its own, so the value outlives each call and can be filled again.
  tovi_value *v;
  held(int32_t r, int32_t c) : v(tovi_alloc("", TV_REAL, r, c)) { ++v->refs; }
  ~held() { tovi_unref(v); }
  void fill(const std::vector<double> &x, int32_t r, int32_t c) {
    // Restores the shape if the handler left the value with another one. The copy below writes
    // x.size() doubles, so r * c must equal x.size().
    if (v->rows != r || v->cols != c) tovi_resize(v, TV_REAL, TV_ARRAY, r, c);
    std::memcpy(tovi_reals(v), x.data(), 8 * x.size());
  }
};

// Pushes the values, runs the handler with their count, drops its result.
void run(tovi_builtin_fn f, std::initializer_list<tovi_value *> args) {
  // The first argument ends up deepest on the stack. The values must be held elsewhere, or
  // dropping them here could free them while the benchmark still uses them.
  for (tovi_value *a : args) (void)vm_push(a);
  f((int)args.size());
  // On success one result stands in place of the arguments, so one drop empties the stack. On
  // failure the arguments are still there and all of them are dropped. Either way the depth is
  // back where it was, so that iterations don't pile up values, and the cleared status doesn't
  // carry over to the next call.
  if (vm_status) {
    vm_status = 0;
    vm_drop_n((int)args.size());
  } else {
    vm_drop();
  }
}

void BM_BridgeCholesky(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = spd(n);
  held A(n, n);
  for (auto _ : state) {
    // The fill is inside the timed loop, as the memcpy of the floor is, so both sides pay for one
    // copy of the input.
    A.fill(a, n, n);
    run(tovi_bi_cholesky, {A.v});
  }
}
void BM_FloorCholesky(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = spd(n);
  std::vector<double> w(a.size());
  for (auto _ : state) {
    std::memcpy(w.data(), a.data(), 8 * a.size());
    int info = 0;
    // dpotrf overwrites w with the factor; without the copy above, the second pass would factor a
    // factor. The upper triangle of a column-major block is the lower one of the same block read
    // by rows.
    dpotrf_("U", &n, w.data(), &n, &info, 1);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_BridgeLuSolve(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = general(n, false);
  const std::vector<double> b((size_t)n, 1.0);
  // B is a value of its own, refilled with ones on each pass like b in the floor, where dgetrs
  // replaces the right-hand side by the solution.
  held A(n, n), B(n, 1);
  for (auto _ : state) {
    A.fill(a, n, n);
    B.fill(b, n, 1);
    run(tovi_bi_lusolve_la, {A.v, B.v});
  }
}
void BM_FloorLuSolve(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0), one = 1;
  const auto a = general(n, true);
  std::vector<double> w(a.size()), b((size_t)n);
  std::vector<int> ipiv((size_t)n);
  for (auto _ : state) {
    std::memcpy(w.data(), a.data(), 8 * a.size());
    std::fill(b.begin(), b.end(), 1.0);
    int info = 0;
    // dgetrs needs both the factors that dgetrf leaves in w and its row exchanges in ipiv, so the
    // two calls go together. "N" solves with the matrix itself, which is why a is built
    // column-major here.
    dgetrf_(&n, &n, w.data(), &n, ipiv.data(), &info);
    dgetrs_("N", &n, &one, w.data(), &n, ipiv.data(), b.data(), &n, &info, 1);
    benchmark::DoNotOptimize(b.data());
  }
}

void BM_BridgeLuInv(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = general(n, false);
  // X starts as 1 x 1 and is not refilled, so what the handler leaves in it goes into the next
  // pass.
  held A(n, n), X(1, 1);
  for (auto _ : state) {
    A.fill(a, n, n);
    run(tovi_bi_luinv_la, {A.v, X.v});
  }
}
void BM_FloorLuInv(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = general(n, true);
  std::vector<double> w(a.size());
  std::vector<int> ipiv((size_t)n);
  // n times the block size is the workspace with which dgetri can run blocked; a block size of 64,
  // say, would give 64000 doubles at n = 1000. The max keeps it at n or more, the least dgetri
  // accepts. It is allocated before the loop and so not timed.
  const int nb = lapack_block_size("DGETRI", n, -1, -1, -1), lw = n * std::max(nb, 1);
  std::vector<double> work((size_t)lw);
  for (auto _ : state) {
    std::memcpy(w.data(), a.data(), 8 * a.size());
    int info = 0;
    dgetrf_(&n, &n, w.data(), &n, ipiv.data(), &info);
    dgetri_(&n, w.data(), &n, ipiv.data(), work.data(), &lw, &info);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_BridgeQr(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = general(n, false);
  held A(n, n), tau(1, n), p(1, n);
  for (auto _ : state) {
    A.fill(a, n, n);
    // Zeroed on each pass, as jpvt is in the floor.
    std::fill_n(tovi_reals(p.v), n, 0.0);
    run(tovi_bi_hqrdp_la, {A.v, tau.v, p.v});
  }
}
void BM_FloorQr(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = general(n, true);
  std::vector<double> w(a.size()), tau((size_t)n);
  std::vector<int> jpvt((size_t)n);
  // With a block size of 1 this comes to 3n + 1, the least dgeqp3 accepts; with 32 and n = 200 it
  // is 201 * 32 + 400 = 6832.
  const int nb = lapack_block_size("DGEQRF", n, n, -1, -1), lw = (n + 1) * nb + 2 * n;
  std::vector<double> work((size_t)lw);
  for (auto _ : state) {
    std::memcpy(w.data(), a.data(), 8 * a.size());
    // On entry a nonzero jpvt element fixes its column at the front; on return jpvt holds the
    // permutation, which has no zeros. Without the reset, later passes would take all columns as
    // fixed and time a factorization without pivoting.
    std::fill(jpvt.begin(), jpvt.end(), 0);
    int info = 0;
    dgeqp3_(&n, &n, w.data(), &n, jpvt.data(), tau.data(), work.data(), &lw, &info);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_BridgeSymEigen(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = spd(n);
  held sw(1, 1), A(n, n), X(n, n), L(1, n);
  tovi_reals(sw.v)[0] = 1;
  for (auto _ : state) {
    A.fill(a, n, n);
    run(tovi_bi_symeigen_la, {sw.v, A.v, X.v, L.v});
  }
}
void BM_FloorSymEigen(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = spd(n);
  std::vector<double> w(a.size()), z(a.size()), l((size_t)n);
  std::vector<int> iwork((size_t)5 * n), ifail((size_t)n);
  // The positive tolerance matters for what is timed: with zero or less, dsyevx would first try
  // the QR method for a full set of eigenvalues instead of bisection and inverse iteration. The
  // bounds vl, vu, il and iu are not used with range "A".
  const double abstol = 2 * dlamch_("S", 1), vl = 0, vu = 0;
  const int il = 0, iu = 0;
  int m = 0, info = 0, lw = -1;
  double q = 0;
  // With lw = -1 this is only a query: dsyevx puts the best workspace size in q and computes
  // nothing. The loop then runs with that size, allocated once.
  dsyevx_("V", "A", "L", &n, w.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, l.data(), z.data(),
          &n, &q, &lw, iwork.data(), ifail.data(), &info, 1, 1, 1);
  lw = (int)q;
  std::vector<double> work((size_t)lw);
  for (auto _ : state) {
    // dsyevx destroys the triangle it reads, so the matrix is restored before each call.
    std::memcpy(w.data(), a.data(), 8 * a.size());
    dsyevx_("V", "A", "L", &n, w.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, l.data(),
            z.data(), &n, work.data(), &lw, iwork.data(), ifail.data(), &info, 1, 1, 1);
    benchmark::DoNotOptimize(z.data());
  }
}

void BM_BridgeSvd(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = general(n, false);
  held A(n, n), s(n, 1), Vt(n, n);
  for (auto _ : state) {
    A.fill(a, n, n);
    run(tovi_bi_svd_la, {A.v, s.v, Vt.v});
  }
}
void BM_FloorSvd(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = general(n, true);
  // With "O" and a square matrix, dgesdd writes the left vectors over w and does not touch u, so
  // one element is enough. Another job letter would need a full u.
  std::vector<double> w(a.size()), vt(a.size()), s((size_t)n), u(1);
  std::vector<int> iwork((size_t)8 * n);
  int info = 0, lw = -1;
  double q = 0;
  dgesdd_("O", &n, &n, w.data(), &n, s.data(), u.data(), &n, vt.data(), &n, &q, &lw,
          iwork.data(), &info, 1);
  lw = (int)q;
  std::vector<double> work((size_t)lw);
  for (auto _ : state) {
    std::memcpy(w.data(), a.data(), 8 * a.size());
    dgesdd_("O", &n, &n, w.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(), &lw,
            iwork.data(), &info, 1);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_Invsym(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = spd(n);
  held A(n, n);
  A.fill(a, n, n);
  // There is no refill here: the loop counts on invsym() leaving a value that A still holds as it
  // was.
  for (auto _ : state) run(tovi_bi_invsym, {A.v});
}
void BM_FloorSweep(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = spd(n);
  std::vector<double> w(a.size());
  const int32_t none[] = {-1};
  for (auto _ : state) {
    std::memcpy(w.data(), a.data(), 8 * a.size());
    benchmark::DoNotOptimize(mat_sweep_stride(w.data(), n, 0, n - 1, none, -1));
  }
}
void BM_FloorPotri(benchmark::State &state) {
  machine();
  const int n = (int)state.range(0);
  const auto a = spd(n);
  std::vector<double> w(a.size());
  for (auto _ : state) {
    std::memcpy(w.data(), a.data(), 8 * a.size());
    int info = 0;
    dpotrf_("L", &n, w.data(), &n, &info, 1);
    // dpotri inverts from the factor dpotrf left in w, so both must name the same triangle. Only
    // the lower triangle of the inverse is formed; the upper one keeps the input's elements.
    dpotri_("L", &n, w.data(), &n, &info, 1);
    benchmark::DoNotOptimize(w.data());
  }
}

constexpr int32_t CROSS_ROWS = 1000000, CROSS_COLS = 10;

// One matrix in either layout: element (1, 2) is at 12 by rows and at 2000001 by columns. Its
// columns are combinations of just two, the sine and cosine of 0.001 i, which does no harm in a
// product but makes it unfit for a solve or an inverse.
std::vector<double> tall(bool transposed) {
  std::vector<double> x((size_t)CROSS_ROWS * CROSS_COLS);
  for (int32_t i = 0; i < CROSS_ROWS; ++i)
    for (int32_t j = 0; j < CROSS_COLS; ++j)
      x[transposed ? (size_t)j * CROSS_ROWS + i : (size_t)i * CROSS_COLS + j] =
          std::sin(0.001 * i + j);
  return x;
}

void BM_Cross(benchmark::State &state) {
  machine();
  held X(CROSS_ROWS, CROSS_COLS);
  X.fill(tall(false), CROSS_ROWS, CROSS_COLS);
  // Passing one value twice asks for X'X, the symmetric product that dsyrk forms in the floor. X
  // is filled once, before the timing.
  for (auto _ : state) run(tovi_bi_cross, {X.v, X.v});
}
void BM_FloorSyrk(benchmark::State &state) {
  machine();
  const auto x = tall(true);
  const int n = CROSS_ROWS, k = CROSS_COLS;
  const double one = 1, zero = 0;
  std::vector<double> c((size_t)k * k);
  for (auto _ : state) {
    // "T" makes the 10^6 rows the inner dimension, so c is 10 x 10, and only the 55 elements of
    // its lower triangle are computed. With beta 0 each pass overwrites c instead of adding to it.
    dsyrk_("L", "T", &k, &n, &one, x.data(), &n, &zero, c.data(), &k, 1, 1);
    benchmark::DoNotOptimize(c.data());
  }
}

// cross(X, y) of 10^6 x 10 against a 10^6 column, beside dgemv of the
// transposed product on the same data column-major.
std::vector<double> tall_column() {
  std::vector<double> y((size_t)CROSS_ROWS);
  for (int32_t i = 0; i < CROSS_ROWS; ++i) y[(size_t)i] = std::cos(0.003 * i);
  return y;
}
void BM_CrossColumn(benchmark::State &state) {
  machine();
  held X(CROSS_ROWS, CROSS_COLS), y(CROSS_ROWS, 1);
  X.fill(tall(false), CROSS_ROWS, CROSS_COLS);
  y.fill(tall_column(), CROSS_ROWS, 1);
  for (auto _ : state) run(tovi_bi_cross, {X.v, y.v});
}
void BM_FloorGemv(benchmark::State &state) {
  machine();
  const auto x = tall(true);
  const auto y = tall_column();
  const int n = CROSS_ROWS, k = CROSS_COLS, one_step = 1;
  const double one = 1, zero = 0;
  std::vector<double> c((size_t)k);
  for (auto _ : state) {
    dgemv_("T", &n, &k, &one, x.data(), &n, y.data(), &one_step, &zero, c.data(), &one_step, 1);
    benchmark::DoNotOptimize(c.data());
  }
}

constexpr int32_t FFT_N = 1 << 20;

void BM_Fft(benchmark::State &state) {
  machine();
  tovi_value *h = tovi_alloc("", TV_COMPLEX, 1, FFT_N);
  // Done by hand what held does, since held allocates reals only.
  ++h->refs;
  // Real and imaginary parts alternate, so 2 * FFT_N doubles are set. Element 1 gets k = 2 and 3,
  // that is sin(0.02) and sin(0.03), the same as x[1] in the floor.
  for (int32_t k = 0; k < 2 * FFT_N; ++k) tovi_reals(h)[k] = std::sin(0.01 * k);
  for (auto _ : state) run(tovi_bi_fft, {h});
  tovi_unref(h);
}

// The plain recursive radix-2 transform (positive sign), out of place.
void recursive_fft(std::complex<double> *x, int64_t n, std::complex<double> *scratch) {
  // n must be a power of two, at least 1, for the halving to end here without losing an element.
  // Scratch needs room for n.
  if (n == 1) return;
  const int64_t h = n / 2;
  // Even elements go to the first half and odd ones to the second: for n = 4 the order becomes 0,
  // 2, 1, 3. Once they are copied back to x, scratch is free again, so both recursive calls can
  // share it.
  for (int64_t k = 0; k < h; ++k) {
    scratch[k] = x[2 * k];
    scratch[k + h] = x[2 * k + 1];
  }
  std::copy(scratch, scratch + n, x);
  recursive_fft(x, h, scratch);
  recursive_fft(x + h, h, scratch);
  for (int64_t k = 0; k < h; ++k) {
    // The factor is computed anew for each pair, about 10.5 million times for 2^20 elements (20
    // levels of 2^19), and is part of the floor's time. For n = 4 and k = 1 it is i.
    const std::complex<double> t = std::polar(1.0, 2 * M_PI * k / n) * x[k + h];
    // This line must come before the next, as it needs the old x[k].
    x[k + h] = x[k] - t;
    x[k] += t;
  }
}
void BM_FloorRecursiveFft(benchmark::State &state) {
  std::vector<std::complex<double>> x((size_t)FFT_N), s((size_t)FFT_N);
  for (int32_t k = 0; k < FFT_N; ++k) x[(size_t)k] = {std::sin(0.02 * k), std::sin(0.02 * k + 0.01)};
  for (auto _ : state) {
    recursive_fft(x.data(), FFT_N, s.data());
    benchmark::DoNotOptimize(x.data());
  }
}

}  // namespace

// The macro continues the BENCHMARK expression; its Arg values are what state.range(0) returns.
// The cross and FFT benchmarks have fixed sizes and do without it.
#define SIZES ->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_BridgeCholesky) SIZES;
BENCHMARK(BM_FloorCholesky) SIZES;
BENCHMARK(BM_BridgeLuSolve) SIZES;
BENCHMARK(BM_FloorLuSolve) SIZES;
BENCHMARK(BM_BridgeLuInv) SIZES;
BENCHMARK(BM_FloorLuInv) SIZES;
BENCHMARK(BM_BridgeQr) SIZES;
BENCHMARK(BM_FloorQr) SIZES;
BENCHMARK(BM_BridgeSymEigen) SIZES;
BENCHMARK(BM_FloorSymEigen) SIZES;
BENCHMARK(BM_BridgeSvd) SIZES;
BENCHMARK(BM_FloorSvd) SIZES;
BENCHMARK(BM_Invsym) SIZES;
BENCHMARK(BM_FloorSweep) SIZES;
// Only n = 200, the one size at which invsym() is held to this floor.
BENCHMARK(BM_FloorPotri)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cross)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSyrk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorGemv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRecursiveFft)->Unit(benchmark::kMillisecond);
