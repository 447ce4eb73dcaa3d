// Cost of ereturn post b V at k = 800: the checks of b and V, the symmetry,
// symmetrising and correlation passes over V and the moves into the posted
// results, with nothing copied.  The floor is one plain pass over V's k^2
// elements; a post should stay within 3 times it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/data_area.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"

namespace {

constexpr int K = 800;

// b (1 x K) and a diagonally dominant symmetric V (K x K) with names c1..
bool make_bv() {
  MatrixView b, v;
  if (mat_create_user(&b, "b", MAT_DENSE, 1, K) || mat_create_user(&v, "V", MAT_DENSE, K, K))
    return false;
  for (int j = 0; j < K; ++j) b.el[j] = j;
  for (int i = 0; i < K; ++i)
    for (int j = 0; j < K; ++j) v.el[(size_t)i * K + j] = i == j ? K : 1.0 / (1 + i + j);
  return stripe_set_default1("b", MAT_USER_TYPE, false, "r") == 0 &&
         stripe_set_default1("b", MAT_USER_TYPE, true, "c") == 0 &&
         stripe_set_default1("V", MAT_USER_TYPE, false, "c") == 0 &&
         stripe_set_default1("V", MAT_USER_TYPE, true, "c") == 0;
}

void BM_EreturnPost(benchmark::State &state) {
  if (!bench_engine(0)) return state.SkipWithError("no engine");
  matsize = K;
  const char *line = "b V";
  for (auto _ : state) {
    state.PauseTiming();
    // The previous results go outside the timing: freeing them is the
    // system's work, not the post's.
    (void)est_clear(true);
    const bool ok = make_bv();
    state.ResumeTiming();
    if (!ok) return state.SkipWithError("matrices not made");
    tok_set(line);
    cmd_reset_state();
    if (est_post_cmd() != 0) return state.SkipWithError("post failed");
  }
}

// The floor: one pass of a plain loop over K^2 elements.
void BM_PlainPass(benchmark::State &state) {
  std::vector<double> v((size_t)K * K, 1.0);
  for (auto _ : state) {
    double s = 0;
    for (size_t k = 0; k < v.size(); ++k) s += v[k];
    benchmark::DoNotOptimize(s);
  }
}

}  // namespace

BENCHMARK(BM_EreturnPost)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMicrosecond);
