// Regular expressions.  The compiler makes two passes over the pattern (the
// first measures, the second writes) and produces a program of 3-byte nodes
// {opcode, 15-bit offset of the next node} with operands after some of them.
// The matcher runs that program by backtracking on an explicit heap stack,
// so neither a long text nor a deep pattern can exhaust the call stack, and
// it counts its steps towards the poll so that Break can stop it.
#include "engine/expr/regex.h"

#include <algorithm>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

// ---------------------------------------------------------------------------
// Program layout

enum : unsigned char {
  RX_END = 0,      // end of the program
  RX_BOL = 1,      // start of the text
  RX_EOL = 2,      // end of the text
  RX_ANY = 3,      // any one character
  RX_ANYOF = 4,    // one character of the operand text
  RX_ANYBUT = 5,   // one character not in the operand text, not the end
  RX_BRANCH = 6,   // an alternative; the operand is its first node
  RX_BACK = 7,     // loop back (its offset points backwards)
  RX_EXACTLY = 8,  // the operand text literally
  RX_NOTHING = 9,  // the empty text
  RX_STAR = 10,    // single-character operand, zero or more, greedy
  RX_PLUS = 11,    // single-character operand, one or more, greedy
  RX_OPEN = 20,    // 21-29: start of sub-expression 1-9
  RX_CLOSE = 30,   // 31-39: end of sub-expression 1-9
};

constexpr unsigned char RX_MAGIC = 156;
constexpr int64_t RX_MAX_PROGRAM = 32767;

static inline unsigned char node_op(const unsigned char *p) { return p[0]; }
static inline int node_offset(const unsigned char *p) { return ((p[1] & 0x7F) << 8) | p[2]; }
static inline const unsigned char *node_operand(const unsigned char *p) { return p + 3; }
static inline const char *operand_text(const unsigned char *p) {
  return reinterpret_cast<const char *>(p + 3);
}

// The node after p, or null at the end of a chain.
static const unsigned char *node_next(const unsigned char *p) {
  int offset = node_offset(p);
  if (offset == 0) return nullptr;
  return node_op(p) == RX_BACK ? p - offset : p + offset;
}

void rx_error(const char *msg) {
  unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text("regexp: ");
  out_text(msg);
  out_newline();
  out_class = saved;
}

// ---------------------------------------------------------------------------
// Compiler

// Flags of a compiled piece.
constexpr int RX_HASWIDTH = 1;  // never matches the empty text
constexpr int RX_SIMPLE = 2;    // one character: STAR and PLUS can take it
constexpr int RX_SPSTART = 4;   // starts with * or +
constexpr int RX_WORST = 0;

constexpr const char *RX_META = "^$.[()|?+*\\";

static bool is_mult(char c) { return c == '*' || c == '+' || c == '?'; }

struct RxCompiler {
  const unsigned char *parse;  // next pattern byte
  int npar;                    // next sub-expression number
  unsigned char *code;         // write position; null while measuring
  unsigned char dummy;         // the node every emit returns while measuring
  int64_t size;                // bytes measured
};

// Nested parentheses recurse; "too many ()" bounds that depth at ten.
static unsigned char *rx_reg(RxCompiler &c, bool paren, int *flagp);

static unsigned char *rx_fail(const char *msg) {
  rx_error(msg);
  return nullptr;
}

static unsigned char *rx_node(RxCompiler &c, unsigned char op) {
  if (!c.code) {
    c.size += 3;
    return &c.dummy;
  }
  unsigned char *ret = c.code;
  ret[0] = op;
  ret[1] = ret[2] = 0;
  c.code += 3;
  return ret;
}

static void rx_byte(RxCompiler &c, unsigned char b) {
  if (!c.code)
    ++c.size;
  else
    *c.code++ = b;
}

// Inserts a node before opnd, moving the operand up.
static void rx_insert(RxCompiler &c, unsigned char op, unsigned char *opnd) {
  if (!c.code) {
    c.size += 3;
    return;
  }
  memmove(opnd + 3, opnd, (size_t)(c.code - opnd));
  c.code += 3;
  opnd[0] = op;
  opnd[1] = opnd[2] = 0;
}

static unsigned char *rx_next_mut(RxCompiler &c, unsigned char *p) {
  if (p == &c.dummy) return nullptr;
  return const_cast<unsigned char *>(node_next(p));
}

// Points the last node of the chain at p to val.
static void rx_tail(RxCompiler &c, unsigned char *p, unsigned char *val) {
  if (p == &c.dummy) return;
  unsigned char *scan = p;
  for (unsigned char *t; (t = rx_next_mut(c, scan)) != nullptr;) scan = t;
  long offset = node_op(scan) == RX_BACK ? scan - val : val - scan;
  scan[1] = (unsigned char)((offset >> 8) & 0x7F);
  scan[2] = (unsigned char)(offset & 0xFF);
}

// rx_tail on the operand of a BRANCH node.
static void rx_optail(RxCompiler &c, unsigned char *p, unsigned char *val) {
  if (!p || p == &c.dummy || node_op(p) != RX_BRANCH) return;
  rx_tail(c, p + 3, val);
}

// A bracket set, after its "[".
static unsigned char *rx_set(RxCompiler &c) {
  unsigned char *ret;
  if (*c.parse == '^') {
    ret = rx_node(c, RX_ANYBUT);
    ++c.parse;
  } else {
    ret = rx_node(c, RX_ANYOF);
  }
  if (*c.parse == ']' || *c.parse == '-') rx_byte(c, *c.parse++);
  while (*c.parse && *c.parse != ']') {
    if (*c.parse != '-') {
      rx_byte(c, *c.parse++);
      continue;
    }
    ++c.parse;
    if (*c.parse == ']' || *c.parse == 0) {
      rx_byte(c, '-');
      continue;
    }
    int from = c.parse[-2] + 1, to = c.parse[0];
    if (from > to + 1) return rx_fail("invalid [] range");
    for (; from <= to; ++from) rx_byte(c, (unsigned char)from);
    ++c.parse;
  }
  rx_byte(c, 0);
  if (*c.parse != ']') return rx_fail("unmatched []");
  ++c.parse;
  return ret;
}

static unsigned char *rx_atom(RxCompiler &c, int *flagp) {
  *flagp = RX_WORST;
  unsigned char *ret;
  unsigned char ch = *c.parse++;
  switch (ch) {
    case '^': return rx_node(c, RX_BOL);
    case '$': return rx_node(c, RX_EOL);
    case '.':
      *flagp |= RX_HASWIDTH | RX_SIMPLE;
      return rx_node(c, RX_ANY);
    case '[':
      ret = rx_set(c);
      if (ret) *flagp |= RX_HASWIDTH | RX_SIMPLE;
      return ret;
    case '(': {
      int flags;
      ret = rx_reg(c, true, &flags);
      if (ret) *flagp |= flags & (RX_HASWIDTH | RX_SPSTART);
      return ret;
    }
    case 0:
    case '|':
    case ')': return rx_fail("internal error: \\0|) unexpected");
    case '?':
    case '+':
    case '*': return rx_fail("?+* follows nothing");
    case '\\':
      if (*c.parse == 0) return rx_fail("trailing \\");
      ret = rx_node(c, RX_EXACTLY);
      rx_byte(c, *c.parse++);
      rx_byte(c, 0);
      *flagp |= RX_HASWIDTH | RX_SIMPLE;
      return ret;
    default: {
      --c.parse;
      size_t len = strcspn(reinterpret_cast<const char *>(c.parse), RX_META);
      if (len == 0) return rx_fail("internal error: strcspn 0");
      // The last character before an operator is a node of its own, so
      // that the operator applies to it alone.
      if (len > 1 && is_mult((char)c.parse[len])) --len;
      *flagp |= RX_HASWIDTH;
      if (len == 1) *flagp |= RX_SIMPLE;
      ret = rx_node(c, RX_EXACTLY);
      while (len-- > 0) rx_byte(c, *c.parse++);
      rx_byte(c, 0);
      return ret;
    }
  }
}

// An atom with an optional *, + or ?.  Repetition of anything but a single
// character is built from BRANCH and BACK nodes, longer choice first.
static unsigned char *rx_piece(RxCompiler &c, int *flagp) {
  int flags;
  unsigned char *ret = rx_atom(c, &flags);
  if (!ret) return nullptr;
  char op = (char)*c.parse;
  if (!is_mult(op)) {
    *flagp = flags;
    return ret;
  }
  if (!(flags & RX_HASWIDTH) && op != '?') return rx_fail("*+ operand could be empty");
  *flagp = op != '+' ? (RX_WORST | RX_SPSTART) : (RX_WORST | RX_HASWIDTH);
  if (op == '*' && (flags & RX_SIMPLE)) {
    rx_insert(c, RX_STAR, ret);
  } else if (op == '*') {
    // x* as (x&|), where & loops back to the start.
    rx_insert(c, RX_BRANCH, ret);
    rx_optail(c, ret, rx_node(c, RX_BACK));
    rx_optail(c, ret, ret);
    rx_tail(c, ret, rx_node(c, RX_BRANCH));
    rx_tail(c, ret, rx_node(c, RX_NOTHING));
  } else if (op == '+' && (flags & RX_SIMPLE)) {
    rx_insert(c, RX_PLUS, ret);
  } else if (op == '+') {
    // x+ as x(&|).
    unsigned char *next = rx_node(c, RX_BRANCH);
    rx_tail(c, ret, next);
    rx_tail(c, rx_node(c, RX_BACK), ret);
    rx_tail(c, next, rx_node(c, RX_BRANCH));
    rx_tail(c, ret, rx_node(c, RX_NOTHING));
  } else {
    // x? as (x|).
    rx_insert(c, RX_BRANCH, ret);
    rx_tail(c, ret, rx_node(c, RX_BRANCH));
    unsigned char *next = rx_node(c, RX_NOTHING);
    rx_tail(c, ret, next);
    rx_optail(c, ret, next);
  }
  ++c.parse;
  if (is_mult((char)*c.parse)) return rx_fail("nested *?+");
  return ret;
}

// One alternative: a BRANCH node and the chain of its pieces.
static unsigned char *rx_branch(RxCompiler &c, int *flagp) {
  *flagp = RX_WORST;
  unsigned char *ret = rx_node(c, RX_BRANCH);
  unsigned char *chain = nullptr;
  while (*c.parse && *c.parse != '|' && *c.parse != ')') {
    int flags;
    unsigned char *latest = rx_piece(c, &flags);
    if (!latest) return nullptr;
    *flagp |= flags & RX_HASWIDTH;
    if (!chain)
      *flagp |= flags & RX_SPSTART;
    else
      rx_tail(c, chain, latest);
    chain = latest;
  }
  if (!chain) rx_node(c, RX_NOTHING);
  return ret;
}

// The whole pattern, or a parenthesised one after its "(".
static unsigned char *rx_reg(RxCompiler &c, bool paren, int *flagp) {
  *flagp = RX_HASWIDTH;
  unsigned char *ret = nullptr;
  int parno = 0;
  if (paren) {
    if (c.npar >= RX_NSUBEXP) return rx_fail("too many ()");
    parno = c.npar++;
    ret = rx_node(c, (unsigned char)(RX_OPEN + parno));
  }
  int flags;
  unsigned char *br = rx_branch(c, &flags);
  if (!br) return nullptr;
  if (ret)
    rx_tail(c, ret, br);
  else
    ret = br;
  if (!(flags & RX_HASWIDTH)) *flagp &= ~RX_HASWIDTH;
  *flagp |= flags & RX_SPSTART;
  while (*c.parse == '|') {
    ++c.parse;
    br = rx_branch(c, &flags);
    if (!br) return nullptr;
    rx_tail(c, ret, br);
    if (!(flags & RX_HASWIDTH)) *flagp &= ~RX_HASWIDTH;
    *flagp |= flags & RX_SPSTART;
  }
  unsigned char *ender = rx_node(c, (unsigned char)(paren ? RX_CLOSE + parno : RX_END));
  rx_tail(c, ret, ender);
  for (br = ret; br; br = rx_next_mut(c, br)) rx_optail(c, br, ender);
  if (paren) {
    if (*c.parse != ')') return rx_fail("unterminated ()");
    ++c.parse;
  } else if (*c.parse) {
    return rx_fail(*c.parse == ')' ? "unmatched ()" : "internal error: junk on end");
  }
  return ret;
}

// One pass over the pattern: measuring when code is null, else writing.
// *flagp receives the flags of the whole pattern.
static bool rx_pass(RxCompiler &c, const char *pattern, unsigned char *code, int *flagp) {
  c.parse = reinterpret_cast<const unsigned char *>(pattern);
  c.npar = 1;
  c.code = code;
  c.size = 0;
  rx_byte(c, RX_MAGIC);
  return rx_reg(c, false, flagp) != nullptr;
}

regprog *nvregcomp(const char *pattern) {
  if (!pattern) {
    rx_error("NULL argument to nvregcomp");
    return nullptr;
  }
  RxCompiler c{};
  int flags;
  if (!rx_pass(c, pattern, nullptr, &flags)) return nullptr;
  if (c.size >= RX_MAX_PROGRAM) {
    rx_error("regexp too big");
    return nullptr;
  }
  auto *r = static_cast<regprog *>(mem_alloc((uint32_t)(sizeof(regprog) + c.size)));
  if (!r) {
    rx_error("out of space");
    return nullptr;
  }
  memset(r, 0, sizeof *r);
  r->program = reinterpret_cast<unsigned char *>(r + 1);
  if (!rx_pass(c, pattern, r->program, &flags)) {
    mem_free(r);
    return nullptr;
  }
  // What every match must begin with or contain, from the single top-level
  // alternative, so that most starting positions are never tried.
  const unsigned char *scan = r->program + 1;
  const unsigned char *after = node_next(scan);
  if (after && node_op(after) == RX_END) {
    scan = node_operand(scan);
    if (node_op(scan) == RX_EXACTLY)
      r->regstart = *operand_text(scan);
    else if (node_op(scan) == RX_BOL)
      r->reganch = 1;
    if (flags & RX_SPSTART) {
      const char *longest = nullptr;
      size_t len = 0;
      for (; scan; scan = node_next(scan)) {
        if (node_op(scan) == RX_EXACTLY && strlen(operand_text(scan)) >= len) {
          longest = operand_text(scan);
          len = strlen(longest);
        }
      }
      r->regmust = longest;
      r->regmlen = (int32_t)len;
    }
  }
  return r;
}

void nvregfree(regprog *prog) {
  if (prog) mem_free(prog);
}

// ---------------------------------------------------------------------------
// Matcher

enum : uint8_t {
  FR_BRANCH,  // untried alternatives from node, at pos
  FR_STAR,    // a STAR or PLUS at node that took count characters from pos
  FR_START,   // undo: startp[count] was pos
  FR_END,     // undo: endp[count] was pos
};

struct RxFrame {
  const unsigned char *node;
  const char *pos;
  int32_t count;
  uint8_t kind;
};

// The backtracking stack: a few frames in place, then engine memory.
class RxStack {
 public:
  RxStack() : data_(local_), cap_(LOCAL) {}
  ~RxStack() {
    if (data_ != local_) mem_free(data_);
  }
  RxStack(const RxStack &) = delete;
  RxStack &operator=(const RxStack &) = delete;

  bool push(uint8_t kind, const unsigned char *node, const char *pos, int32_t count) {
    if (n_ == cap_ && !grow()) return false;
    data_[n_++] = RxFrame{node, pos, count, kind};
    return true;
  }
  bool empty() const { return n_ == 0; }
  RxFrame &top() { return data_[n_ - 1]; }
  void pop() { --n_; }
  void clear() { n_ = 0; }

 private:
  static constexpr uint32_t LOCAL = 64;
  bool grow() {
    uint64_t cap = (uint64_t)cap_ * 2;
    uint64_t bytes = cap * sizeof(RxFrame);
    if (bytes > 0x7FFFFFFFu) return false;
    auto *p = static_cast<RxFrame *>(mem_alloc((uint32_t)bytes));
    if (!p) return false;
    memcpy(p, data_, n_ * sizeof(RxFrame));
    if (data_ != local_) mem_free(data_);
    data_ = p;
    cap_ = (uint32_t)cap;
    return true;
  }
  RxFrame local_[LOCAL];
  RxFrame *data_;
  uint32_t cap_;
  uint32_t n_ = 0;
};

struct RxExec {
  regprog *prog;
  const char *bol;  // start of the text, for ^
  RxStack stack;
  bool abort = false;  // Break, no memory or a broken program: stop trying
};

// Characters from pos that the single-character operand p matches.
static int32_t rx_repeat(const unsigned char *p, const char *pos) {
  const char *opnd = operand_text(p);
  const char *s = pos;
  switch (node_op(p)) {
    case RX_ANY: return (int32_t)strlen(pos);
    case RX_EXACTLY:
      while (*s && *s == *opnd) ++s;
      break;
    case RX_ANYOF:
      while (*s && strchr(opnd, *s)) ++s;
      break;
    case RX_ANYBUT:
      while (*s && !strchr(opnd, *s)) ++s;
      break;
    default: rx_error("internal error: bad call of regrepeat"); return 0;
  }
  return (int32_t)(s - pos);
}

// The longest run length from count down to the least the repetition
// needs that the next node can follow (its first character, when it is a
// literal); -1 when none is left.
static int32_t rx_run_length(const unsigned char *node, const char *pos, int32_t count) {
  const unsigned char *next = node_next(node);
  char nextch = next && node_op(next) == RX_EXACTLY ? *operand_text(next) : 0;
  int32_t least = node_op(node) == RX_STAR ? 0 : 1;
  for (; count >= least; --count)
    if (!nextch || pos[count] == nextch) return count;
  return -1;
}

// Counts one step towards the poll; false once Break is pending.
static bool rx_step() {
  if (++poll_counter >= 10 * pollrate) poll_messages();
  return !break_pending;
}

// Runs the program from its first node against the text at input; true on
// a match, with *end where it ended.
static bool rx_match(RxExec &ex, const char *input, const char **end) {
  regprog *prog = ex.prog;
  RxStack &stack = ex.stack;
  stack.clear();
  int choices = 0;  // choice frames on the stack; without one, nothing to undo
  // Pushes a frame; without memory for it the whole match gives up.
  auto push = [&](uint8_t kind, const unsigned char *node, const char *pos, int32_t count) {
    if (!stack.push(kind, node, pos, count)) {
      ex.abort = true;
      return false;
    }
    if (kind == FR_BRANCH || kind == FR_STAR) ++choices;
    return true;
  };
  const unsigned char *scan = prog->program + 1;
  for (;;) {
    if (!rx_step()) {
      ex.abort = true;
      return false;
    }
    if (!scan) {
      rx_error("corrupted pointers");
      ex.abort = true;
      return false;
    }
    const unsigned char *next = node_next(scan);
    bool ok = true;
    unsigned char op = node_op(scan);
    switch (op) {
      case RX_BOL: ok = input == ex.bol; break;
      case RX_EOL: ok = *input == 0; break;
      case RX_ANY:
        if (*input == 0)
          ok = false;
        else
          ++input;
        break;
      case RX_EXACTLY: {
        const char *opnd = operand_text(scan);
        size_t len = strlen(opnd);
        if (*opnd != *input || strncmp(opnd, input, len) != 0)
          ok = false;
        else
          input += len;
        break;
      }
      case RX_ANYOF:
        if (*input == 0 || !strchr(operand_text(scan), *input))
          ok = false;
        else
          ++input;
        break;
      case RX_ANYBUT:
        if (*input == 0 || strchr(operand_text(scan), *input))
          ok = false;
        else
          ++input;
        break;
      case RX_NOTHING:
      case RX_BACK: break;
      case RX_BRANCH:
        if (next && node_op(next) == RX_BRANCH && !push(FR_BRANCH, next, input, 0)) return false;
        next = node_operand(scan);
        break;
      case RX_STAR:
      case RX_PLUS: {
        int32_t count = rx_run_length(scan, input, rx_repeat(node_operand(scan), input));
        if (count < 0) {
          ok = false;
          break;
        }
        if (!push(FR_STAR, scan, input, count)) return false;
        input += count;
        break;
      }
      case RX_END: *end = input; return true;
      default:
        if (op > RX_OPEN && op < RX_OPEN + RX_NSUBEXP) {
          const char **slot = &prog->startp[op - RX_OPEN];
          if (choices && !push(FR_START, nullptr, *slot, op - RX_OPEN)) return false;
          *slot = input;
        } else if (op > RX_CLOSE && op < RX_CLOSE + RX_NSUBEXP) {
          const char **slot = &prog->endp[op - RX_CLOSE];
          if (choices && !push(FR_END, nullptr, *slot, op - RX_CLOSE)) return false;
          *slot = input;
        } else {
          rx_error("regexp corruption");
          ex.abort = true;
          return false;
        }
    }
    if (ok) {
      scan = next;
      continue;
    }
    // Back to the latest choice, undoing the spans recorded since.
    for (;;) {
      if (stack.empty()) return false;
      RxFrame &f = stack.top();
      if (f.kind == FR_START || f.kind == FR_END) {
        (f.kind == FR_START ? prog->startp : prog->endp)[f.count] = f.pos;
        stack.pop();
        continue;
      }
      if (f.kind == FR_STAR) {
        int32_t count = rx_run_length(f.node, f.pos, f.count - 1);
        if (count < 0) {
          stack.pop();
          --choices;
          continue;
        }
        f.count = count;
        input = f.pos + count;
        scan = node_next(f.node);
        break;
      }
      const unsigned char *branch = f.node;
      input = f.pos;
      stack.pop();
      --choices;
      const unsigned char *later = node_next(branch);
      if (later && node_op(later) == RX_BRANCH && !push(FR_BRANCH, later, input, 0)) return false;
      scan = node_operand(branch);
      break;
    }
  }
}

static void rx_clear_spans(regprog *prog) {
  for (int i = 0; i < RX_NSUBEXP; ++i) prog->startp[i] = prog->endp[i] = nullptr;
}

// One try at position s: the spans are cleared, then set on success.
static bool rx_try(RxExec &ex, const char *s) {
  regprog *prog = ex.prog;
  rx_clear_spans(prog);
  const char *end;
  if (!rx_match(ex, s, &end)) return false;
  prog->startp[0] = s;
  prog->endp[0] = end;
  return true;
}

// The leftmost match of text, spans set; 0 with the spans of the last try
// left as they were.
static int rx_search(regprog *prog, const char *text) {
  if (break_pending) return 0;
  if (prog->regmust && !strstr(text, prog->regmust)) return 0;
  RxExec ex{prog, text, {}, false};
  if (prog->reganch) return rx_try(ex, text);
  if (prog->regstart) {
    for (const char *s = text; (s = strchr(s, prog->regstart)) != nullptr && !ex.abort; ++s)
      if (rx_try(ex, s)) return 1;
    return 0;
  }
  // Every position up to the terminating NUL, so an empty match at the end
  // is found too.
  const char *s = text;
  do {
    if (rx_try(ex, s)) return 1;
    if (ex.abort) return 0;
  } while (*s++);
  return 0;
}

int nvregexec(regprog *prog, const char *text) {
  if (!prog || !text) {
    rx_error("NULL argument to nvregexec");
    return 0;
  }
  if (prog->program[0] != RX_MAGIC) {
    rx_error("corrupted regexp");
    return 0;
  }
  if (rx_search(prog, text)) return 1;
  // A failed match leaves no spans: the tries may have recorded some.
  rx_clear_spans(prog);
  return 0;
}

// ---------------------------------------------------------------------------
// The front of regexm(), regexr() and regexs()

static regprog *rx_prog;     // program of the last pattern
static char *rx_pattern;     // that pattern's text
static char *rx_subject;     // the last regexm() subject, which the spans point into

static char *rx_copy(const char *text) {
  size_t n = strlen(text) + 1;
  if (n > 0xFFFFFFFFu) return nullptr;
  auto *p = static_cast<char *>(mem_alloc((uint32_t)n));
  if (p) memcpy(p, text, n);
  return p;
}

static void rx_drop(char **p) {
  if (*p) mem_free(*p);
  *p = nullptr;
}

void rx_release() {
  nvregfree(rx_prog);
  rx_prog = nullptr;
  rx_drop(&rx_pattern);
  rx_drop(&rx_subject);
}

static bool span_set(int k) { return rx_prog->startp[k] && rx_prog->endp[k]; }

// regexs(): sub-expression k of the last regexm() into buf (cap bytes).
void rx_subexpression(char *buf, size_t cap, double mode) {
  buf[0] = 0;
  if (mode >= -10 && mode <= 0) {
    if (!rx_prog || !rx_subject) {
      unsigned char saved = out_class;
      out_class = OUT_ERROR;
      out_text("a regular expression match function must be ");
      out_text("executed prior to retrieving a subexpression");
      out_newline();
      out_class = saved;
      (void)err_required("regexm");
      return;
    }
    int k = (int)-mode;
    if (k <= 9 && span_set(k)) {
      size_t n = (size_t)(rx_prog->endp[k] - rx_prog->startp[k]);
      if (n > cap - 1) n = cap - 1;
      memcpy(buf, rx_prog->startp[k], n);
      buf[n] = 0;
      return;
    }
  }
  (void)err_numlist(125, true);
}

// regexr(): the first match in buf (cap bytes) replaced by replacement, the
// whole cut to cap - 1 characters.  The text before the match is always
// kept; the replacement, then the text after the match, give way.
static double rx_replace(char *buf, size_t cap, const char *replacement) {
  if (!nvregexec(rx_prog, buf)) return 0;
  const size_t before = (size_t)(rx_prog->startp[0] - buf);
  if (before > cap - 1) return 1;
  size_t room = cap - 1 - before;
  size_t rlen = std::min(strlen(replacement), room);
  room -= rlen;
  const char *tail = rx_prog->endp[0];
  size_t tlen = std::min(strlen(tail), room);
  memmove(buf + before + rlen, tail, tlen);
  memcpy(buf + before, replacement, rlen);
  buf[before + rlen + tlen] = 0;
  return 1;
}

double fn_regex(char *buf, const char *pattern, const char *replacement, double mode) {
  if (!pattern) {
    if (!buf && mode == RX_MODE_COUNT) {
      if (!rx_prog) return 0;
      int k = 0;
      while (k < RX_NSUBEXP && span_set(k)) ++k;
      return k;
    }
    if (!buf && mode == RX_MODE_LONGEST) {
      if (!rx_prog) return 0;
      long longest = 0;
      for (int k = 0; k < RX_NSUBEXP; ++k)
        if (span_set(k) && rx_prog->endp[k] - rx_prog->startp[k] > longest)
          longest = rx_prog->endp[k] - rx_prog->startp[k];
      return (double)longest;
    }
    if (buf) rx_subexpression(buf, RX_RESULT_SIZE, mode);
    return 0;
  }
  if (!buf) return 0;
  bool same = rx_prog && rx_pattern && strcmp(pattern, rx_pattern) == 0;
  if (!same) {
    nvregfree(rx_prog);
    rx_prog = nvregcomp(pattern);
    rx_drop(&rx_pattern);
    if (!rx_prog) return 0;
  }
  double result;
  rx_drop(&rx_subject);
  if (mode >= 1 && replacement) {
    result = rx_replace(buf, (size_t)mode, replacement);
  } else {
    rx_subject = rx_copy(buf);
    result = rx_subject ? nvregexec(rx_prog, rx_subject) : 0;
  }
  if (!same) rx_pattern = rx_copy(pattern);
  return result;
}
