// Fuzz target of the expression compiler and evaluator: the input is the
// text of one expression, compiled as a command's expression would be and,
// when it compiles, evaluated at every observation of a small dataset that
// holds each storage type, missing values and strings, and beside it
// three matrices: square, with missing and huge elements, and a row.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/datamem.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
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

// Compiles text as kind; when it compiles, evaluates it at each observation.
void compile_and_run(const std::string &text, int kind) {
  expr_reset_pools();
  expr_visible_nvar = -1;
  std::string line = text;
  tok_set(line.data());
  CompiledExpr rec;
  if (expr_compile(&rec, kind, false, false) != 0) return;
  if (rec.result_kind == EXPR_MATRIX) return;
  for (int32_t obs = 1; obs <= dataset.N; ++obs) {
    if (rec.result_kind == EXPR_STRING) {
      char buf[EVAL_STR_SIZE] = "";
      (void)eval_expr_string(&rec, obs, buf);
    } else {
      (void)eval_expr_double(&rec, obs);
    }
  }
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
  fz_break_after(2000);
  compile_and_run(text, EXPR_REQ_ANY);
  compile_and_run(text, EXPR_REQ_NUMMAT);
  fz_break_stop();
  return 0;
}
