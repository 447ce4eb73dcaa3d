// Fuzz target of the expression compiler and evaluator: the input is the
// text of one expression, compiled as a command's expression would be and,
// when it compiles, evaluated at every observation of a small dataset that
// holds each storage type (three doubles among them, so that the block
// evaluator's fetch of two and of three doubles with their records runs),
// missing values and strings, and beside it
// three matrices: square, with missing and huge elements, and a row.  A
// numeric expression that the block evaluator takes is also run by blocks
// over every observation (all at once, and in blocks of a length drawn from
// the input), and, where it may run on the pool's workers in ranges, as
// they would run it, the ranges out of order; from the same running sums
// and the generators seeded alike: each value is the double the
// one-observation evaluator gave, bit for bit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/expr/evalblock.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/random.h"
#include "engine/interp/tokenizer.h"
#include "tests/fuzz/session.h"

namespace {

// The dataset every input is evaluated on, made once: evaluation reads the
// data and never changes them.
void make_data() {
  static const char *const lines[] = {
      "set obs 6",
      "generate byte b = _n - 3",
      "replace b = .a in 5",
      "generate int i = _n * 1000 - 2500",
      "generate long l = _n * 100000",
      "replace l = . in 6",
      "generate float f = _n / 3",
      "generate double d = 1e300 * (_n - 3)",
      "replace d = .z in 2",
      "generate double e = _n * 0.5 - 1.25",
      "replace e = .b in 4",
      "generate double g = -_n * 1e-300",
      "replace g = . in 1",
      "generate str8 s = \"ab\"",
      "replace s = \"\" in 3",
      "replace s = \"x y z\" in 4",
      "generate str20 t = \"Hello, World (1)\"",
      "scalar sc = 42",
      "matrix A = (1,2\\3,4)",
      "matrix M = (1,.\\.a,1e300)",
      "matrix V = (1,2,3)",
      "matrix rownames A = r1 r2",
      "matrix colnames V = a:x b:y _cons",
  };
  for (const char *line : lines)
    if (fz_exec(line) != 0) {
      std::fprintf(stderr, "fuzz_expr: set-up line failed: %s\n", line);
      std::abort();
    }
}

// Both generators (uniform() and the legacy one of uniform0()) from the
// same seed before each pass over the observations.
void seed_generators() {
  rng_seed(12345);
  rng_legacy_seed(12345);
}

// How the blocks go: over every observation in order (sum() and the
// generator qualify), or as the pool's workers run ranges, on a copy of the
// prepared program with running sums of its own, in any order (here from
// the last block to the first), where the program allows ranges.
enum class Pass { IN_ORDER, POOL_RANGES };

// The values of rec at every observation, by blocks of block observations,
// from running sums of 0 and the generators seeded; empty when the program
// does not go by blocks that way.
std::vector<double> by_blocks(CompiledExpr *rec, int block, Pass pass) {
  std::vector<double> values((size_t)dataset.N);
  std::fill(std::begin(rec->sums), std::end(rec->sums), 0.0);
  seed_generators();
  EvalBlock b;
  if (!evblk_prepare(&b, rec, pass == Pass::IN_ORDER)) return {};
  // Two or three variables, all doubles: their cells are fetched in the
  // pass that finds the records.
  const size_t m = b.vars.size();
  size_t doubles = 0;
  for (int v : b.vars) doubles += var_table.types[v - 1] == TYPE_DOUBLE;
  if (doubles == m && m == 2) fz_reached("find_records<2>");
  if (doubles == m && m == 3) fz_reached("find_records<3>");
  if (pass == Pass::IN_ORDER) {
    for (int32_t obs = 1; obs <= dataset.N; obs += block) {
      const int n = (int)std::min<int32_t>(block, dataset.N - obs + 1);
      evblk_run(&b, obs, n, values.data() + obs - 1);
    }
    return values;
  }
  if (evblk_pool_use(b, 0) != EVBLK_POOL_RANGES) return {};
  EvalBlock worker = b;
  double sums[EXPR_NSUMS] = {};
  const EvalWindow w = eval_window_source();
  for (int32_t obs = (dataset.N - 1) / block * block + 1; obs >= 1; obs -= block) {
    const int n = (int)std::min<int32_t>(block, dataset.N - obs + 1);
    evblk_run_on(&worker, w, sums, obs, n, values.data() + obs - 1);
  }
  return values;
}

// Aborts, naming the observation, where a value of the block evaluator is
// not the one-observation evaluator's double.
void check_blocks(const std::string &text, CompiledExpr *rec, const std::vector<double> &one,
                  int block, Pass pass) {
  const std::vector<double> blocks = by_blocks(rec, block, pass);
  if (blocks.empty() || fz_break_fired()) return;
  for (size_t i = 0; i < one.size(); ++i) {
    if (std::memcmp(&one[i], &blocks[i], sizeof(double)) == 0) continue;
    std::fprintf(stderr, "fuzz_expr: %s at observation %zu: %a one at a time, %a in blocks of %d%s\n",
                 text.c_str(), i + 1, one[i], blocks[i], block,
                 pass == Pass::POOL_RANGES ? " run as the pool's ranges" : "");
    std::abort();
  }
}

// Compiles text as kind; when it compiles, evaluates it at each observation,
// and a numeric one by blocks too, blocks of block observations among them.
void compile_and_run(const std::string &text, int kind, int block) {
  expr_reset_pools();
  expr_visible_nvar = -1;
  std::string line = text;
  tok_set(line.data());
  CompiledExpr rec;
  if (expr_compile(&rec, kind, false, false) != 0) return;
  if (rec.result_kind == EXPR_MATRIX) return;
  seed_generators();
  std::vector<double> one;
  for (int32_t obs = 1; obs <= dataset.N; ++obs) {
    if (rec.result_kind == EXPR_STRING) {
      char buf[EVAL_STR_SIZE] = "";
      (void)eval_expr_string(&rec, obs, buf);
    } else {
      one.push_back(eval_expr_double(&rec, obs));
    }
  }
  if (rec.result_kind != EXPR_NUMERIC || fz_break_fired()) return;
  check_blocks(text, &rec, one, EVBLK_SIZE, Pass::IN_ORDER);
  check_blocks(text, &rec, one, block, Pass::IN_ORDER);
  check_blocks(text, &rec, one, block, Pass::POOL_RANGES);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = false;
  fz_session_start();
  if (!ready) {
    fz_session_reset();
    make_data();
    ready = true;
  }
  // The expression is one command line: it ends at the first line end or
  // NUL, as the line reader would deliver it.
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.substr(0, text.find_first_of(std::string("\n\0", 2)));
  // Blocks of 1 to 5 observations: a dataset of 6 is cut into two or more.
  const int block = 1 + (int)(size % 5);
  fz_break_after(2000);
  compile_and_run(text, EXPR_REQ_ANY, block);
  compile_and_run(text, EXPR_REQ_NUMMAT, block);
  fz_break_stop();
  return 0;
}
