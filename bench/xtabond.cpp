// quietly _xtzw y, ... over 10^4 panels of 10 times with 40 GMM-style
// instruments (y at lags 2.. for times 3..10, x at lag 2 for times 3..6) and
// the regressors yl and x, run through the dispatcher, beside its floor: Z'y,
// Z'W and A = sum Zi'H Zi written plainly over std::vector copies of the
// columns and a dense per-panel Zi.
// Counters: ms of the command and of the floor, and "ratio" = command / floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bench/data_area.h"
#include "bench/timing.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/matrix/matstore.h"

namespace {

constexpr int32_t PANELS = 10000, NT = 10, OBS = PANELS * NT, LAGS = 1, TMIN = 3, TMAX = 10;
constexpr int T = TMAX - LAGS - 1, K = 2;
std::vector<std::pair<int, int>> gmm;  // (time, lag); the first 36 of y, the rest of x
int L = 0;
std::vector<double> yv, xv, ylv;  // the columns, observation order
std::string line;

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_yx_dataset(256u * 1024 * 1024, 3, OBS)) return false;
  if (bench_exec("generate long id = ceil(_n / 10)") ||
      bench_exec("generate long t = _n - 10 * (id - 1)") || bench_exec("generate byte tu = t != 4 | mod(id, 3) > 0") ||
      bench_exec("replace y = mod(_n * 7919, 101) / 10 - 5") ||
      bench_exec("replace x1 = mod(_n * 104729, 37) / 4 - 4") ||
      bench_exec("generate yl = cond(t > 1, y[_n - 1], 0)") || bench_exec("rename x1 x"))
    return false;
  std::string zv, ti, lv;
  for (int t = TMIN; t <= TMAX; ++t)
    for (int g = 2; g < t; ++g) gmm.emplace_back(t, g);
  for (int t = TMIN; t <= 6; ++t) gmm.emplace_back(t, 2);
  L = (int)gmm.size();
  for (int j = 0; j < L; ++j) {
    zv += j < 36 ? " y" : " x";
    ti += " " + std::to_string(gmm[(size_t)j].first);
    lv += " " + std::to_string(gmm[(size_t)j].second);
  }
  if (bench_exec("local zv" + zv) || bench_exec("local ti" + ti) || bench_exec("local lv" + lv) ||
      bench_exec("local wv yl x"))
    return false;
  line = "quietly _xtzw y, aname(a) zwname(zw) zyname(zy) hzname(w1) hztname(w2) zitname(w3) "
         "zimat(Zi) zivars(zv) timac(ti) lvmac(lv) touse(tu) ivar(id) tvar(t) imax(10000) "
         "tmin(3) tmax(10) lags(1) zwords(" + std::to_string(L) + ") wvmac(wv) wwords(2)";
  for (const char *name : {"y", "x", "yl"}) {
    std::vector<double> &c = name[0] == 'y' ? (name[1] ? ylv : yv) : xv;
    const int v = var_index(name);
    for (int32_t i = 1; i <= OBS; ++i) c.push_back(data_getnum(v, i));
  }
  state = 1;
  return true;
}

std::vector<double> tu_col() {
  std::vector<double> c;
  const int v = var_index("tu");
  for (int32_t i = 1; i <= OBS; ++i) c.push_back(data_getnum(v, i));
  return c;
}

// Z'y, Z'W (L x K, row-major) and A (L x L), panel by panel.
void floor_sums(const std::vector<double> &tu, std::vector<double> &zy, std::vector<double> &zw,
                std::vector<double> &A) {
  zy.assign((size_t)L, 0.0);
  zw.assign((size_t)L * K, 0.0);
  A.assign((size_t)L * L, 0.0);
  std::vector<double> Z((size_t)T * L), c((size_t)T);
  const std::vector<double> *W[K] = {&ylv, &xv};
  for (int32_t p = 0; p < PANELS; ++p) {
    const size_t s = (size_t)p * NT;  // time t at s + t - 1
    std::fill(Z.begin(), Z.end(), 0.0);
    for (int j = 0; j < L; ++j) {
      const auto [t, g] = gmm[(size_t)j];
      if (tu[s + t - 1] != 1) continue;
      const double x = (j < 36 ? yv : xv)[s + t - 1 - g];
      Z[(size_t)(t - LAGS - 2) * L + j] = is_missing(x) ? 0 : x;
    }
    for (int q = 0; q < L; ++q) {
      double sy = 0, sw[K] = {};
      for (int t = TMIN; t <= TMAX; ++t) {
        const size_t o = s + t - 1;
        const double z = Z[(size_t)(t - LAGS - 2) * L + q], in = tu[o] == 1;
        sy += z * (in ? yv[o] : 0);
        for (int k = 0; k < K; ++k) sw[k] += (in ? (*W[k])[o] : 0) * z;
      }
      zy[(size_t)q] += sy;
      for (int k = 0; k < K; ++k) zw[(size_t)q * K + k] += sw[k];
    }
    for (int q = 0; q < L; ++q) {
      for (int r = 0; r < T; ++r) {
        double x = Z[(size_t)r * L + q];
        if (r > 0) x -= 0.5 * Z[(size_t)(r - 1) * L + q];
        if (r + 1 < T) x -= 0.5 * Z[(size_t)(r + 1) * L + q];
        c[(size_t)r] = x;
      }
      for (int pp = 0; pp <= q; ++pp) {
        double sa = 0;
        for (int r = 0; r < T; ++r) sa += Z[(size_t)r * L + pp] * c[(size_t)r];
        A[(size_t)q * L + pp] += sa;
        if (pp < q) A[(size_t)pp * L + q] += sa;
      }
    }
  }
}

void BM_XtzwPanels(benchmark::State &state) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  const std::vector<double> tu = tu_col();
  BenchTook cmd, floor;
  std::vector<double> zy, zw, A;
  for (auto _ : state) {
    int rc = 0;
    cmd.keep_best(bench_time_of([&] { rc = bench_exec(line); }));
    if (rc) return state.SkipWithError("the command failed");
    floor.keep_best(bench_time_of([&] { floor_sums(tu, zy, zw, A); }));
  }
  double diff = 0;
  mat_cur_type = MAT_USER_TYPE;
  for (int q = 0; q < L; ++q) {
    diff = std::fmax(diff, std::fabs(mat_el_byname("zy", q, 0) - zy[(size_t)q]));
    for (int p = 0; p < L; ++p) diff = std::fmax(diff, std::fabs(mat_el_byname("a", q, p) - A[(size_t)q * L + p]));
  }
  state.counters["agrees"] = diff < 1e-9;
  state.counters["cmd_ms"] = cmd.cpu * 1e3;
  state.counters["floor_ms"] = floor.cpu * 1e3;
  state.counters["ratio"] = cmd.cpu / floor.cpu;
}

BENCHMARK(BM_XtzwPanels)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
