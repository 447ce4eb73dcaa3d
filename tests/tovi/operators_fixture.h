// Running the operator instructions one at a time on hand-built operands:
// each case pushes its operands, runs the instruction, and describes the
// result (type, shape and elements) or the status; a failing case must
// leave exactly its operands on the stack.
#pragma once
#include <cstdio>
#include <string>

#include "core/data_fixture.h"
#include "tovi/compiler/vm/operators.h"
#include "tovi/compiler/vm/opsupport.h"
#include "vm_fixture.h"

enum OpCode : int32_t {
  AND = 13, EQ = 14, GE = 15, LE = 16, GT = 17, LT = 18, NE = 19, NOT = 20, MUL = 21,
  INDEX_RANGE = 22, POW = 23, STORE_INDEX_RANGE = 24, SUB = 36, OR = 43,
  STORE_INDEX_RANGE_POP = 44, ROW_JOIN = 58, C_OR = 59, C_AND = 60, C_SUB = 61, C_MUL = 62,
  C_DIV = 63, C_EQ = 64, C_GE = 65, C_LE = 66, C_LT = 67, C_GT = 68, C_NE = 69, C_ADD = 70,
  NEG = 71, TRANSPOSE = 72, DIV = 73, COL_JOIN = 74, C_POW = 77, KRON = 86, RANGE_ROW = 87,
  RANGE_COL = 88, INDEX2 = 91, STORE_INDEX2 = 92, INDEX1 = 93, STORE_INDEX1 = 94,
  STORE_INDEX2_POP = 95, STORE_INDEX1_POP = 96, ASSIGN_INDEX1 = 115, ASSIGN_INDEX2 = 116,
  ASSIGN_INDEX_RANGE = 117,
};

inline std::string num(double x) {
  if (x == sys_missing) return ".";
  if (x > sys_missing) return ".?";  // an extended missing value: never a result
  char b[40];
  snprintf(b, sizeof b, "%.17g", x);
  return b;
}

// "r2x2: 1 2 3 4", "c1x1: 1,-2", "s1x2: 'a' ''", "p1x1: null"...
inline std::string show(const tovi_value *v) {
  static const char *kind[] = {"r", "c", "w", "s", "p", "st"};
  std::string s = std::string(kind[-v->eltype]) + std::to_string(v->rows) + "x" + std::to_string(v->cols) + ":";
  const int64_t n = tovi_count(v);
  for (int64_t k = 0; k < n; ++k) {
    s += " ";
    switch (v->eltype) {
      case TV_REAL: s += num(tovi_real_at(v, k)); break;
      case TV_COMPLEX: s += num(tovi_reals(v)[k]) + "," + num(tovi_reals(v)[n + k]); break;
      case TV_STRING: {
        tovi_strbuf b;
        const tovi_cstr *c = tovi_string_at(v, k, &b);
        s += "'" + (c ? std::string(c->text, (size_t)tovi_cstr_len(c)) : std::string()) + "'";
        break;
      }
      default: s += tovi_slots(v)[k] ? "obj" : "null"; break;
    }
  }
  return s;
}

struct Ops : VmTest {
  // Runs op on the top `args` entries just pushed; the description of the
  // result, or "!status".  The result is dropped afterwards.
  // arity: the entries the instruction replaces (default: those pushed).
  std::string run_op(int32_t op, std::initializer_list<tovi_value *> args, int arity = -1,
                     int32_t operand = -1, int nargs = 0) {
    vm_status = 0;
    vm_builtin_name = nullptr;
    std::vector<tovi_value *> pushed(args);
    for (tovi_value *a : pushed) EXPECT_TRUE(vm_push(a));
    tovi_value **before = vm_top;
    Asm a;
    if (operand >= 0) a.op(op, {operand});
    else a.op(op);
    step(a, nargs);
    if (vm_status != 0) {
      const std::string out = "!" + std::to_string(vm_status);
      EXPECT_EQ(vm_top, before) << out;
      if (vm_top != before) return out;
      for (size_t k = 0; k < pushed.size(); ++k)
        EXPECT_EQ(before[-(int64_t)(pushed.size() - 1 - k)], pushed[k]) << out;
      vm_status = 0;
      vm_drop_n((int)pushed.size());
      return out;
    }
    if (arity < 0) arity = (int)pushed.size();
    EXPECT_EQ(vm_top, before - (arity - 1));
    const std::string out = show(*vm_top);
    return out;
  }
  std::string bin(int32_t op, tovi_value *l, tovi_value *r) {
    std::string s = run_op(op, {l, r});
    if (s[0] != '!') vm_drop();
    return s;
  }
  std::string una(int32_t op, tovi_value *v) {
    std::string s = run_op(op, {v});
    if (s[0] != '!') vm_drop();
    return s;
  }
  // Literal helpers.
  static tovi_value *r1(double x) { return real(1, 1, {x}); }
  static tovi_value *row(std::initializer_list<double> x) { return real(1, (int32_t)x.size(), x); }
  static tovi_value *col(std::initializer_list<double> x) { return real((int32_t)x.size(), 1, x); }
  static tovi_value *c1(double re, double im) { return complex(1, 1, {re}, {im}); }
  static tovi_value *s1(const std::string &t) { return strings(1, 1, {t}); }
  static tovi_value *empty(int32_t r, int32_t c) { return tovi_alloc("", TV_REAL, r, c); }
  static tovi_value *fn() {
    Asm a;
    a.op(RETURN);
    return a.make("f");
  }
  // A structure instance whose members are the values given (null: absent).
  static tovi_value *instance(std::initializer_list<tovi_value *> members) {
    tovi_value *inst = tovi_alloc("", TV_POINTER, (int32_t)members.size(), 1);
    int64_t k = 0;
    for (tovi_value *m : members) tovi_ptr_set(tovi_slots(inst), k++, m);
    return inst;
  }
  static tovi_value *structs(int32_t r, int32_t c, std::initializer_list<tovi_value *> inst) {
    tovi_value *s = tovi_alloc("", TV_STRUCT, r, c);
    int64_t k = 0;
    for (tovi_value *i : inst) tovi_ptr_set(tovi_slots(s), k++, i);
    return s;
  }
  static tovi_value *pointers(int32_t r, int32_t c, std::initializer_list<tovi_value *> targets) {
    tovi_value *p = tovi_alloc("", TV_POINTER, r, c);
    int64_t k = 0;
    for (tovi_value *t : targets) tovi_ptr_set(tovi_slots(p), k++, t);
    return p;
  }
  // A global held by the dictionary (count 1 before it is pushed).
  static tovi_value *global(const char *name, tovi_value *contents) {
    tovi_value *g = tovi_alloc_global(name, contents->eltype, contents->rows, contents->cols);
    EXPECT_EQ(tovi_assign(g, contents, false), 0);
    tovi_free_value(contents);
    return g;
  }
};

// The same with a small dataset: x1 (double) = 1, 2, 3; x2 (double) = 10,
// 0, 30; s (str5) = "ab", "c", "".
struct OpsData : Ops {
  void SetUp() override {
    Ops::SetUp();
    mem_defaults();
    ASSERT_EQ(mem_init(), 0);
    ASSERT_EQ(DataArea::add(TYPE_DOUBLE, "x1"), 0);
    ASSERT_EQ(DataArea::add(TYPE_DOUBLE, "x2"), 0);
    ASSERT_EQ(DataArea::add(5, "s"), 0);
    ASSERT_EQ(data_growobs(3), 0);
    dataset.N = 3;
    const double x1[] = {1, 2, 3}, x2[] = {10, 0, 30};
    const char *s[] = {"ab", "c", ""};
    for (int i = 1; i <= 3; ++i) {
      data_putnum(1, i, x1[i - 1]);
      data_putnum(2, i, x2[i - 1]);
      data_putstrz(3, i, s[i - 1]);
    }
  }
  void TearDown() override {
    Ops::TearDown();
    mem_free_data();
    mem_free_tables();
    dataset = {};
    mem_defaults();
    maxlrecl = 12 * maxvar;
  }
  // A view of the variables over observations 1 to 3.
  static tovi_value *view(int16_t eltype, std::initializer_list<int32_t> vars) {
    tovi_value *v = tovi_alloc_view(eltype, TV_VIEW1, 3, (int32_t)vars.size());
    auto *ix = static_cast<int32_t *>(v->data);
    for (int32_t x : vars) *ix++ = x;
    *ix = 1;
    return v;
  }
};
