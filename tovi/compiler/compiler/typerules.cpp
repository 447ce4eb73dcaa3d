// The type stack of an expression and the rules that check operands and
// give result types.  Transmorphic values pass most checks: their real
// type is known only when the code runs, and the machine checks again.
#include "tovi/compiler/compiler/typerules.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/output/output.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/types.h"

namespace {
// Keeps the types of an expression's pending operands and decides which operand types an operator,
// assignment or dereference accepts. The stack is shared by the functions that push, pop and peek,
// while the rules and checks work on type indexes passed to them and leave it alone, so the caller
// must pop the operands and push the result. A refused combination prints a message and abandons
// the compilation, so a check that returns has passed.
std::vector<int32_t> tstack;

uint8_t el(int32_t t) { return tovi_types.entries[t].eltype; }
bool numlike(uint8_t e) { return e == ET_TRANSMORPHIC || e == ET_REAL || e == ET_COMPLEX || e == ET_NUMERIC; }
bool reallike(uint8_t e) { return e == ET_TRANSMORPHIC || e == ET_REAL || e == ET_NUMERIC; }
bool strlike(uint8_t e) { return e == ET_TRANSMORPHIC || e == ET_STRING; }
bool ptrlike(uint8_t e) { return e == ET_TRANSMORPHIC || e == ET_POINTER; }
// Pointers count as truth values, but complex numbers, strings and structures do not.
bool truthlike(uint8_t e) { return reallike(e) || e == ET_POINTER; }
// Operator results lose the operands' organisation: even two scalars give a matrix type.
int32_t matrix_of(int e) { return tovi_type(e, OG_MATRIX, 0); }

// A Qtag paragraph in the error class, one piece a line; abandons.
[[noreturn]] void paragraph(std::initializer_list<std::string> pieces) {
  const unsigned char cls = out_class;
  out_class = OUT_ERROR;
  for (const std::string &p : pieces) (void)out_qtag((p + "\n").c_str());
  // Restored first, because abandoning does not return.
  out_class = cls;
  tovi_compile_abandon();
}

[[noreturn]] void mismatch2(int32_t l, const char *op, int32_t r) {
  paragraph({"{p}", "type mismatch:", tovi_type_desc(l), op, tovi_type_desc(r), "not allowed", "{p_end}"});
}

[[noreturn]] void mismatch_expected(const char *what, int32_t found, const std::string &expected) {
  paragraph({"{p}", "type mismatch:", std::string(what) + ":", tovi_type_desc(found), "found where", expected,
             "expected", "{p_end}"});
}

// real when both are real, else complex when either is, else numeric.
int32_t arithmetic(uint8_t l, uint8_t r) {
  if (l == ET_REAL && r == ET_REAL) return matrix_of(ET_REAL);
  if (l == ET_COMPLEX || r == ET_COMPLEX) return matrix_of(ET_COMPLEX);
  // Also the result for transmorphic with real, since the unknown side could still be complex.
  return matrix_of(ET_NUMERIC);
}
}  // namespace

// Abandoning leaves the stack as it was, so leftover entries have to be cleared before a new
// expression.
void tovi_tstack_reset() { tstack.clear(); }

void tovi_tpush(int32_t type) {
  if ((int)tstack.size() >= TOVI_TYPE_STACK_MAX) tovi_compile_fail("expression too long");
  tstack.push_back(type);
}

int32_t tovi_tpop() {
  if (tstack.empty()) tovi_compile_fail("expr. stack misaligned, n=%d", 0);
  const int32_t t = tstack.back();
  tstack.pop_back();
  return t;
}

// Counts from the top: with two entries, 0 gives the right operand, 1 the left, and 2 fails. A
// negative argument is not tested for and must not be passed.
int32_t tovi_ttop(int below) {
  if ((int)tstack.size() <= below) tovi_compile_fail("expr. stack misaligned, n=%d", (int)tstack.size());
  return tstack[tstack.size() - 1 - (size_t)below];
}

int32_t tovi_tdepth() { return (int32_t)tstack.size(); }

int32_t tovi_rule_result(tovi_rule rule, int32_t left, int32_t right, const char *op) {
  const uint8_t l = el(left), r = el(right);
  const bool tm = l == ET_TRANSMORPHIC && r == ET_TRANSMORPHIC;
  switch (rule) {
    case RULE_JOIN:
      if (l == ET_STRUCT || r == ET_STRUCT) {
        if (!tovi_types_equal(left, right, false)) mismatch_expected(op, left, tovi_type_desc(right));
        // Takes the name from whichever operand is a structure.
        return tovi_struct_type(tovi_type_name(l == ET_STRUCT ? left : right), OG_MATRIX, 0);
      }
      // Must be tested first: transmorphic passes strlike, so two unknown operands would otherwise
      // come out as string.
      if (tm) return matrix_of(ET_TRANSMORPHIC);
      if (strlike(l) && strlike(r)) return matrix_of(ET_STRING);
      if (numlike(l) && numlike(r)) return arithmetic(l, r);
      // The joined pointer type keeps no target, even if both operands have the same one.
      if (ptrlike(l) && ptrlike(r)) return tovi_pointer_plain(OG_MATRIX, 0);
      mismatch2(left, op, right);
    case RULE_RANGE:
      if (!reallike(l) || !reallike(r)) mismatch2(left, op, right);
      return matrix_of(ET_REAL);
    case RULE_LOGICAL:
      if (!truthlike(l) || !truthlike(r)) mismatch2(left, op, right);
      return matrix_of(ET_REAL);
    // Operands of any type may be compared for equality.
    case RULE_EQUALITY: return matrix_of(ET_REAL);
    case RULE_ORDERING:
      // Both sides must fit the same family, so a string against a real is refused, as are
      // pointers and structures.
      if (!(strlike(l) && strlike(r)) && !(numlike(l) && numlike(r))) mismatch2(left, op, right);
      return matrix_of(ET_REAL);
    case RULE_ADDITION:
      if (tm) return matrix_of(ET_TRANSMORPHIC);
      if (strlike(l) && strlike(r)) return matrix_of(ET_STRING);
      // Only strings are special to addition; numbers share the subtraction rule below.
      [[fallthrough]];
    case RULE_SUBTRACTION:
      if (tm) return matrix_of(ET_TRANSMORPHIC);
      if (numlike(l) && numlike(r)) return arithmetic(l, r);
      mismatch2(left, op, right);
    case RULE_MULTIPLICATION:
      if (l == ET_TRANSMORPHIC) {
        // Stays transmorphic because the unknown side may turn out to be a string, which would
        // make the result a string.
        if (numlike(r)) return matrix_of(ET_TRANSMORPHIC);
        if (r == ET_STRING) return matrix_of(ET_STRING);
      } else if (r == ET_TRANSMORPHIC) {
        if (numlike(l)) return matrix_of(ET_TRANSMORPHIC);
        if (l == ET_STRING) return matrix_of(ET_STRING);
      } else if (l == ET_STRING) {
        // A string may be multiplied by a real-like operand on either side; string by string and
        // string by complex end in the mismatch below.
        if (reallike(r)) return matrix_of(ET_STRING);
      } else if (r == ET_STRING) {
        if (reallike(l)) return matrix_of(ET_STRING);
      } else if (numlike(l) && numlike(r)) {
        if (l == r) return matrix_of(l);
        return matrix_of(l == ET_COMPLEX || r == ET_COMPLEX ? ET_COMPLEX : ET_NUMERIC);
      }
      mismatch2(left, op, right);
    case RULE_DIVISION:
      if (!numlike(l) || !numlike(r)) mismatch2(left, op, right);
      if (l == ET_COMPLEX || r == ET_COMPLEX) return matrix_of(ET_COMPLEX);
      // Two transmorphic operands give numeric here, not transmorphic as in subtraction, because
      // division has no string form.
      return matrix_of(l == ET_REAL && r == ET_REAL ? ET_REAL : ET_NUMERIC);
    // Operands are not checked at compile time.
    case RULE_POWER: return matrix_of(ET_TRANSMORPHIC);
  }
  return matrix_of(ET_TRANSMORPHIC);
}

void tovi_check_numeric(int32_t type, const char *what) {
  if (!numlike(el(type))) mismatch_expected(what, type, "numeric");
}

// Numeric and transmorphic pass too, as they may hold a real at run time; complex is refused.
void tovi_check_real(int32_t type, const char *what) {
  if (!reallike(el(type))) mismatch_expected(what, type, "real");
}

int32_t tovi_check_deref(int32_t type) {
  const tovi_type_entry &t = tovi_types.entries[type];
  // A pointer declared without a target yields a transmorphic matrix.
  if (t.eltype == ET_POINTER) return t.link >= 0 ? t.link : matrix_of(ET_TRANSMORPHIC);
  if (t.eltype == ET_TRANSMORPHIC) return matrix_of(ET_TRANSMORPHIC);
  mismatch_expected("* (deref.)", type, "pointer");
}

void tovi_check_pointer(int32_t type, const char *what) {
  // Stricter than most checks: a transmorphic value is refused, though tovi_check_to_pointer lets
  // one through.
  if (el(type) != ET_POINTER) mismatch_expected(what, type, "pointer");
}

void tovi_check_struct(int32_t type, const char *what) {
  if (el(type) != ET_STRUCT) mismatch_expected(what, type, "struct");
}

void tovi_check_truth(int32_t type) {
  if (!truthlike(el(type))) paragraph({"{p}", "type mismatch:", tovi_type_desc(type), "? ... : ... not allowed", "{p_end}"});
}

void tovi_check_to_pointer(int32_t type) {
  const uint8_t e = el(type);
  if (e != ET_TRANSMORPHIC && e != ET_POINTER && e != ET_STRUCT)
    paragraph({"{p}", "type mismatch:", "(pointer):", tovi_type_desc(type), " found where", "pointer or struct expected",
               "{p_end}"});
}

void tovi_check_assign(int32_t target, int32_t value) {
  const uint8_t t = el(target), v = el(value);
  // An unknown value may go to any target, even a structure.
  if (v == ET_TRANSMORPHIC) return;
  if (strlike(t) && strlike(v)) return;
  // The pointers' targets are not compared.
  if (ptrlike(t) && ptrlike(v)) return;
  // A structure value needs a structure target of equal type; a transmorphic target does not
  // accept it.
  if (t == ET_STRUCT && v == ET_STRUCT && tovi_types_equal(target, value, false)) return;
  // Real into complex passes and so does numeric into real, but complex into real is refused.
  if (numlike(t) && numlike(v) && !(v == ET_COMPLEX && t == ET_REAL)) return;
  mismatch2(target, "=", value);
}
