// Shared set-up of the compiler and evaluator tests: the line-buffer arena,
// an output recorder, and helpers that compile a text and evaluate it;
// ExprDataTest puts a fresh data area under them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/version.h"
#include "engine/session/settings.h"
#include "engine/session/startup.h"
#include "tests/core/data_fixture.h"
#include "tests/support/recorder.h"

template <class Base>
class ExprTestOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_FALSE(achar_init(nullptr));
    ASSERT_FALSE(eng_fplimits_init());
    saved_version = version;
    saved_missing = modern_missing;
    version = 1000;
    modern_missing = 1;
    expr_visible_nvar = -1;
    expr_reset_sums();
  }
  void TearDown() override {
    version = saved_version;
    modern_missing = saved_missing;
    expr_visible_nvar = -1;
    achar_free();
    Base::TearDown();
  }
  // Compiles text as a command line's expression; rc, and rest receives
  // what the tokenizer has left.
  int compile(const std::string &text, int kind = EXPR_REQ_ANY) {
    line = text;
    tok_set(line.c_str());
    rec = CompiledExpr{};
    int rc = expr_compile(&rec, kind, false, false);
    rest = tok_rest();
    return rc;
  }
  // The value at observation 1 (a number formatted with %.17g, a string as
  // it is); "rc N" when compiling fails.
  std::string value(const std::string &text, int kind = EXPR_REQ_ANY) {
    expr_reset_pools();
    int rc = compile(text, kind);
    if (rc) return "rc " + std::to_string(rc);
    if (rec.result_kind == EXPR_STRING) {
      char buf[EVAL_STR_SIZE] = "";
      return eval_expr_string(&rec, 1, buf);
    }
    return number(eval_expr_double(&rec, 1));
  }
  // Each text has the value expected (as value() writes it).
  struct ValueCase {
    std::string text, want;
  };
  void check(std::initializer_list<ValueCase> cases) {
    for (const ValueCase &c : cases) EXPECT_EQ(value(c.text), c.want) << c.text;
  }
  // Compiling text fails with rc after printing message (its literal text).
  void expect_failure(const std::string &text, int rc, const std::string &message) {
    out.clear();
    expr_reset_pools();
    EXPECT_EQ(compile(text), rc) << text;
    EXPECT_EQ(out.literal(), message) << text;
  }
  static std::string number(double x) {
    if (x == sys_missing) return ".";
    int k = missing_code(x);
    if (k > 0) return std::string(".") + (char)('a' + k - 1);
    char buf[40];
    snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
  }
  // The program's words as "74 1, 21 1, 11": an opcode with its operands.
  std::string words() const {
    std::string s;
    for (int i = 0; i <= rec.code_last;) {
      int op = rec.code[i++];
      if (!s.empty()) s += ", ";
      s += std::to_string(op);
      for (int k = 0; k < expr_operand_count(op); k++) s += " " + std::to_string(rec.code[i++]);
    }
    return s;
  }

  OutputRecorder out;
  CompiledExpr rec;
  std::string line, rest;
  int32_t saved_version = 1000;
  unsigned char saved_missing = 1;
};

using ExprTest = ExprTestOn<::testing::Test>;
using ExprDataTest = ExprTestOn<DataArea>;
