// The peephole optimizer.  Pass 1 drops a pop and push of the variable just
// stored; pass 2 removes pushes and pops, threads jumps, fuses stores with
// pops, comparisons with branches and member pushes, deletes dead code and
// moves blocks so that jumps fall through.  After every change the walk
// starts again at the beginning; jump targets live in the fixup table.
#include "tovi/compiler/compiler/optimizer.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/output/output.h"
#include "tovi/compiler/compiler/codebuf.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {
enum : int32_t {
  OP_JUMP = 1, OP_POP = 2, OP_RETURN = 3, OP_STORE = 5, OP_STORE_POP = 6, OP_PUSH_LOCAL = 7, OP_INC = 8,
  OP_DEC = 9, OP_JUMP_FALSE = 10, OP_STORE_INDEX_RANGE = 24, OP_JUMP_ZERO = 28, OP_RETURN_VOID = 30,
  OP_STORE_INDEX_RANGE_POP = 44, OP_DUP = 78, OP_STORE_INDEX2 = 92, OP_STORE_INDEX1 = 94,
  OP_STORE_INDEX2_POP = 95, OP_STORE_INDEX1_POP = 96, OP_MEMBER = 140, OP_PUSH_MEMBER = 141,
  OP_PUSH_MEMBER2 = 142,
};
constexpr int32_t CODE_START = 2;
constexpr int JUMPS_MAX = 10000;

int32_t *words() { return tovi_code.words; }
int32_t op_at(int32_t pos) { return pos >= 0 && pos < tovi_code.length ? tovi_code.words[pos] : 0; }
bool is_transfer(int32_t op) { return op == OP_JUMP || op == OP_RETURN || op == OP_RETURN_VOID; }
bool is_step(int32_t op) { return op == OP_INC || op == OP_DEC; }

// The positions of the last four instructions walked, most recent first.
struct history {
  std::array<int32_t, 4> at{-1, -1, -1, -1};
  void push(int32_t pos) {
    for (size_t k = 3; k > 0; --k) at[k] = at[k - 1];
    at[0] = pos;
  }
  int32_t operator[](size_t k) const { return at[k]; }
};

// The instruction before pos along the walk from the start, or -1.
int32_t previous_instruction(int32_t pos) {
  int32_t prev = -1;
  for (int32_t p = CODE_START; p < pos && p < tovi_code.length; p = nxtopadr(p)) prev = p;
  return prev;
}

// The first instruction in the history, passing over increments and
// decrements, or -1.
int32_t before_steps(const history &h) {
  for (size_t k = 0; k < 4 && h[k] >= 0; ++k)
    if (!is_step(op_at(h[k]))) return h[k];
  return -1;
}

bool pass1_at(int32_t i, const history &h) {
  if (h[1] < 0 || op_at(h[1]) != OP_STORE || op_at(h[0]) != OP_POP) return false;
  if (op_at(i) != OP_PUSH_LOCAL || words()[i + 1] != words()[h[1] + 1]) return false;
  return tovi_code_delete(h[0], i + 2, false);
}

// Rule 2: threads the jump at i; true when something changed.
bool thread_jump(int32_t i) {
  const int32_t op = op_at(i);
  if (op != OP_JUMP && op != OP_JUMP_FALSE && op != OP_JUMP_ZERO) return false;
  int32_t t = words()[i + 1];
  int count = 0;
  while (op_at(t) == OP_JUMP) {
    if (++count > JUMPS_MAX) {
      out_line_in(OUT_ERROR, {"optimizer:  too many recursive goto's"});
      out_line_in(OUT_ERROR, {"            (program probably contains endless loop)"});
      tovi_compile_abandon();
    }
    t = words()[t + 1];
  }
  if (t != words()[i + 1]) {
    words()[i + 1] = t;
    return true;
  }
  if (op != OP_JUMP) return false;
  if (op_at(t) == OP_RETURN) {
    words()[i] = OP_RETURN;
    return tovi_code_delete(i + 1, i + 2, true);
  }
  if (t == nxtopadr(i)) return tovi_code_delete(i, i + 2, true);
  return false;
}

// Rule 9: moves the block a jump at i goes to right after it.
bool move_block(int32_t i) {
  if (op_at(i) != OP_JUMP) return false;
  const int32_t t = words()[i + 1];
  const int32_t after = nxtopadr(i);
  if (t == after || t < CODE_START || t >= tovi_code.length) return false;
  int32_t u = t;
  while (u < tovi_code.length && !is_transfer(op_at(u))) u = nxtopadr(u);
  if (u >= tovi_code.length) {
    out_line_in(OUT_ERROR, {"optimize:  unterminated block not optimized"});
    return false;
  }
  const int32_t end = nxtopadr(u);
  if (u == i || (i >= t && i < end) || (after > t && after < end)) return false;
  const int32_t before = previous_instruction(t);
  if (before < 0 || !is_transfer(op_at(before))) return false;
  // No other unconditional jump from outside the block may go to T.
  for (int32_t p = CODE_START; p < tovi_code.length; p = nxtopadr(p))
    if (p != i && (p < t || p >= end) && op_at(p) == OP_JUMP && words()[p + 1] == t) return false;
  tovi_code_move(t, end, after);
  return true;
}

bool pass2_at(int32_t i, const history &h) {
  const int32_t op = op_at(i);
  // 1: a push popped again, increments between staying.
  if (op == OP_POP) {
    const int32_t p = before_steps(h);
    if (p >= 0 && op_at(p) == OP_PUSH_LOCAL && !tovi_code_is_target(i)) {
      (void)tovi_code_delete(i, i + 1, true);
      return tovi_code_delete(p, p + 2, true);
    }
  }
  if (thread_jump(i)) return true;
  // 3: a store whose value is popped at once.
  if (op == OP_POP && !tovi_code_is_target(i)) {
    const int32_t s = before_steps(h);
    int32_t fused = 0;
    switch (op_at(s)) {
      case OP_STORE: fused = OP_STORE_POP; break;
      case OP_STORE_INDEX_RANGE: fused = OP_STORE_INDEX_RANGE_POP; break;
      case OP_STORE_INDEX2: fused = OP_STORE_INDEX2_POP; break;
      case OP_STORE_INDEX1: fused = OP_STORE_INDEX1_POP; break;
      default: break;
    }
    if (fused) {
      (void)tovi_code_delete(i, i + 1, true);
      words()[s] = fused;
      return true;
    }
  }
  // 4: a branch on the flag a comparison left, unless a jump lands on it
  // (the flag would then be stale).
  if (op == OP_JUMP_ZERO && h[0] >= 0 && op_at(h[0]) >= 14 && op_at(h[0]) <= 19 && !tovi_code_is_target(i))
    words()[i] = OP_JUMP_FALSE;
  // 5: the same variable pushed twice.
  if (op == OP_PUSH_LOCAL && h[0] >= 0 && op_at(h[0]) == OP_PUSH_LOCAL && words()[h[0] + 1] == words()[i + 1] &&
      !tovi_code_is_target(i)) {
    words()[i] = OP_DUP;
    return tovi_code_delete(i + 1, i + 2, true);
  }
  // 6 and 7: members of a variable.
  if (op == OP_MEMBER && h[1] >= 0 && op_at(h[1]) == OP_PUSH_LOCAL && op_at(h[0]) == OP_MEMBER &&
      !tovi_code_is_target(h[0]) && !tovi_code_is_target(i)) {
    const int32_t v = h[1];
    (void)tovi_code_delete(h[0], h[0] + 1, true);
    (void)tovi_code_delete(i - 1, i, true);
    words()[v] = OP_PUSH_MEMBER2;
    return true;
  }
  if (op == OP_MEMBER && h[0] >= 0 && op_at(h[0]) == OP_PUSH_LOCAL && op_at(nxtopadr(i)) != OP_MEMBER &&
      !tovi_code_is_target(i)) {
    words()[h[0]] = OP_PUSH_MEMBER;
    return tovi_code_delete(i, i + 1, true);
  }
  // 8: dead code after an unconditional transfer.
  if (is_transfer(op)) {
    const int32_t from = nxtopadr(i);
    int32_t to = from;
    while (to < tovi_code.length && !tovi_code_is_target(to) && nxtopadr(to) < tovi_code.length) to = nxtopadr(to);
    if (to > from && tovi_code_delete(from, to, false)) return true;
  }
  return move_block(i);
}

// Walks the code, applying rule at each instruction; restarts after every
// change.
template <typename Rule>
void walk(Rule rule) {
  for (;;) {
    history h;
    bool changed = false;
    for (int32_t i = CODE_START; i < tovi_code.length; i = nxtopadr(i)) {
      if (rule(i, h)) {
        changed = true;
        break;
      }
      h.push(i);
    }
    if (!changed) return;
  }
}
}  // namespace

int32_t nxtopadr(int32_t pos) {
  int32_t len = vm_instr_length(tovi_code.words, pos, tovi_code.length);
  if (len < 1) len = 1;
  const int32_t next = pos + len;
  if (next < tovi_code.length && (tovi_code.words[next] < 1 || tovi_code.words[next] > 154)) {
    char msg[64];
    std::snprintf(msg, sizeof msg, "nxtopadr failed at li=%d i=%d", pos, next);
    out_line_in(OUT_ERROR, {msg});
  }
  return next;
}

bool tovi_code_is_target(int32_t pos) {
  for (int32_t k = 0; k < tovi_code.n_fixups; ++k) {
    const tovi_fixup_entry &f = tovi_code.fixups[k];
    if (f.kind == FIX_ADDRESS && f.position != 0 && tovi_code.words[f.position] == pos) return true;
  }
  return false;
}

bool tovi_code_delete(int32_t from, int32_t to, bool force) {
  const int32_t n = to - from;
  if (n <= 0) return false;
  if (!force)
    for (int32_t p = from; p < to; ++p)
      if (tovi_code_is_target(p)) return false;
  for (int32_t k = 0; k < tovi_code.n_fixups; ++k) {
    tovi_fixup_entry &f = tovi_code.fixups[k];
    if (f.position == 0) continue;
    if (f.position >= from && f.position < to) {
      f.position = 0;
      continue;
    }
    if (f.kind == FIX_ADDRESS) {
      int32_t &t = tovi_code.words[f.position];
      if (t >= to) t -= n;
      else if (t > from) t = from;
    }
    if (f.position >= to) f.position -= n;
  }
  std::memmove(tovi_code.words + from, tovi_code.words + to, (size_t)(tovi_code.length - to) * sizeof(int32_t));
  tovi_code.length -= n;
  return true;
}

void tovi_code_move(int32_t from, int32_t to, int32_t destination) {
  const int32_t n = to - from;
  auto map = [&](int32_t p) {
    if (p >= from && p < to) return destination <= from ? destination + (p - from) : destination - n + (p - from);
    if (destination <= from && p >= destination && p < from) return p + n;
    if (destination >= to && p >= to && p < destination) return p - n;
    return p;
  };
  std::vector<int32_t> scratch(tovi_code.words, tovi_code.words + tovi_code.length);
  for (int32_t p = 0; p < tovi_code.length; ++p) tovi_code.words[map(p)] = scratch[(size_t)p];
  for (int32_t k = 0; k < tovi_code.n_fixups; ++k) {
    tovi_fixup_entry &f = tovi_code.fixups[k];
    if (f.position == 0) continue;
    f.position = map(f.position);
    if (f.kind == FIX_ADDRESS) tovi_code.words[f.position] = map(tovi_code.words[f.position]);
  }
}

void tovi_optimize() {
  walk(pass1_at);
  walk(pass2_at);
}
