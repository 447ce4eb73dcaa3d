// A small assembler of Tovi word code for the machine's tests: opcodes by
// name, labels for jump targets, real and string literals gathered into
// the pools at the end, and the function made from the words.
#pragma once
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tovi/compiler/values/dictionary.h"

enum Op : int32_t {
  JUMP = 1, POP = 2, RETURN = 3, ARGC = 4, STORE = 5, STORE_POP = 6, PUSH_LOCAL = 7,
  INC_LOCAL = 8, DEC_LOCAL = 9, JUMP_FALSE = 10, CHECK_MATRIX = 11, CHECK_SCALAR = 12,
  CALL_LOCAL = 25, CHECK_ROWVECTOR = 26, CHECK_COLVECTOR = 27, JUMP_ZERO = 28, CHECK_VECTOR = 29,
  RETURN_VOID = 30, PUSH_REAL = 31, ADD = 32, NOP = 33, PUSH_NAMED = 34, ARGC_RANGE = 35,
  LOCAL_REAL = 37, PUSH_STRING = 40, DISPLAY = 41, PUSH_EMPTY = 42, CALL_BUILTIN = 55,
  CHECK_FUNCTION = 56, CHECK_REAL = 75, CHECK_STRING = 76, DUP = 78, PUSH_ZERO = 79,
  PUSH_ONE = 80, PUSH_MISSING = 81, PAD = 82, CHECK_COMPLEX = 83, PUSH_IMAGINARY = 84,
  CHECK_NUMERIC = 85, LINE = 89, CHECK_VOID = 90, LOCAL_REAL_SCALAR = 105,
  LOCAL_STRING_SCALAR = 107, LOCAL_POINTER_SCALAR = 111, DEREF = 112, ADDRESS = 113,
  PUSH_NULL = 114, ASSIGN = 118, CALL_TOP = 119, PUSH_EXTERNAL = 120, VERSION = 121,
  OPT_REAL_SCALAR = 131, PUSH_FUNCTION = 138, MEMBER = 140, PUSH_MEMBER = 141,
  PUSH_MEMBER2 = 142, LOCAL_STRUCT_SCALAR = 146, INC_TOP = 150, DEC_TOP = 151,
  POSTINC_TOP = 152, POSTDEC_TOP = 153, TO_POINTER = 154,
};

// Built in two passes. The emitting methods append words, leave 0 where a label or literal is
// needed and note that position; words() fills the positions in once everything is known. The two
// leading words put the first instruction at index 2.
struct Asm {
  std::vector<int32_t> w{1000, 1000};
  std::map<std::string, int32_t> labels;
  std::vector<std::pair<size_t, std::string>> jumps;  // operand word, label
  std::vector<std::pair<size_t, double>> reals;       // operand word, literal
  std::vector<std::pair<size_t, std::string>> texts;  // operand word, literal

  Asm &op(int32_t code, std::initializer_list<int32_t> operands = {}) {
    w.push_back(code);
    w.insert(w.end(), operands.begin(), operands.end());
    return *this;
  }
  // An instruction whose operands end with a name.
  Asm &named(int32_t code, std::initializer_list<int32_t> operands, const std::string &name) {
    op(code, operands);
    // The division plus one always leaves room for a terminating zero: "abc" takes one word and
    // "abcd" two. The zero fill supplies the terminator and the padding.
    const size_t n = name.size() / 4 + 1;
    w.push_back((int32_t)n);
    std::vector<int32_t> text(n, 0);
    memcpy(text.data(), name.c_str(), name.size());
    w.insert(w.end(), text.begin(), text.end());
    return *this;
  }
  Asm &label(const std::string &l) {
    // A label is the absolute index of the next word emitted. Jumps are resolved only in words(),
    // so they may name labels defined later.
    labels[l] = (int32_t)w.size();
    return *this;
  }
  Asm &jump(int32_t code, const std::string &l) {
    op(code, {0});
    jumps.push_back({w.size() - 1, l});
    return *this;
  }
  Asm &real(double x) {
    op(PUSH_REAL, {0});
    reals.push_back({w.size() - 1, x});
    return *this;
  }
  Asm &imaginary(double x) {
    op(PUSH_IMAGINARY, {0});
    reals.push_back({w.size() - 1, x});
    return *this;
  }
  Asm &string(const std::string &s) {
    op(PUSH_STRING, {0});
    texts.push_back({w.size() - 1, s});
    return *this;
  }
  // The operands are the built-in's opcode and the number of arguments already pushed for it.
  Asm &builtin(int32_t opcode, int32_t n) { return op(CALL_BUILTIN, {opcode, n}); }

  std::vector<int32_t> words() const {
    // Works on a copy, so the same Asm can be turned into words repeatedly or extended afterwards.
    std::vector<int32_t> out = w;
    // A jump to a label never defined throws std::out_of_range here.
    for (auto &[at, l] : jumps) out[at] = labels.at(l);
    if (!reals.empty()) {
      while (out.size() % 2) out.push_back(PAD);
      // After the padding the pool header sits at an even index and takes two words, so every
      // double starts at an even index too. With 7 words of code, one PAD is added, the header is
      // at 8 and 9, and the first double is at 10.
      out.push_back(38);
      out.push_back((int32_t)reals.size());
      for (auto &[at, x] : reals) {
        out[at] = (int32_t)out.size();
        int32_t two[2];
        memcpy(two, &x, 8);
        out.push_back(two[0]);
        out.push_back(two[1]);
      }
    }
    if (!texts.empty()) {
      out.push_back(39);
      out.push_back((int32_t)texts.size());
      for (auto &[at, s] : texts) {
        // The operand points at the entry's length word, which counts words and not bytes; the
        // text follows it.
        out[at] = (int32_t)out.size();
        const size_t n = s.size() / 4 + 1;
        out.push_back((int32_t)n);
        std::vector<int32_t> text(n, 0);
        memcpy(text.data(), s.data(), s.size());
        out.insert(out.end(), text.begin(), text.end());
      }
    }
    return out;
  }
  // The function under key, declared with the return element type and
  // organisation codes of the compiler.
  tovi_value *make(const char *key, int32_t eltype = 0, int16_t org = 0) const {
    const std::vector<int32_t> code = words();
    tovi_value *f = tovi_function(key, (int32_t)(code.size() * 4));
    memcpy(f->data, code.data(), code.size() * 4);
    // A function reuses the value's fields: rows holds the number of words, cols the return
    // element type, and eltype the organisation.
    f->rows = (int32_t)code.size();
    f->cols = eltype;
    f->eltype = org;
    return f;
  }
};
