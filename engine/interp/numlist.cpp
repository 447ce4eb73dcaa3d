// The number-list parsers (one shape, for reals and for integers), the text
// form of a list in a macro or r(numlist), the constraint-number lists and
// the numlist command.
#include "engine/interp/numlist.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/session/settings.h"

// Words end at the variable-list delimiters less "-" and "+", so that signs
// and exponents stay inside numbers.
static const char numlist_chars[] = " \\\"'`:;,<>/!@|#$%^&()=[]{}~?*";

// ---- one parser for both element types -------------------------------------------

namespace {

// Reals: missing values and the integer flag apply.
struct RealElems {
  using value = double;
  using step = double;
  static bool read(const char *w, double *out) { return !parse_real(w, out, true); }
  static bool missing(double x) { return is_missing(x); }
  static bool integral(double x) { return x == std::floor(x); }
};

// Integers: whole 32-bit numbers only, stepped in 64 bits.
struct IntElems {
  using value = int32_t;
  using step = int64_t;
  static bool read(const char *w, int32_t *out) {
    // from_chars takes no plus sign, so one is skipped by hand. The word must be used up to its
    // end, so "3x" fails, and 3000000000 fits the 64-bit v but fails the 32-bit test.
    const char *p = w[0] == '+' ? w + 1 : w;
    const char *end = p + strlen(p);
    int64_t v;
    const auto r = std::from_chars(p, end, v);
    if (p == end || r.ec != std::errc() || r.ptr != end || v < INT32_MIN || v > INT32_MAX)
      return false;
    *out = (int32_t)v;
    return true;
  }
  static bool missing(int32_t) { return false; }
  static bool integral(int32_t) { return true; }
};

// |x - y| / (|y| + 1).
double reldif(double x, double y) { return std::fabs(x - y) / (std::fabs(y) + 1); }

// The next value of a stepped range, kept exact: near an integer that the
// step reaches, that integer; near b when the steps reach b evenly, b.
double numlist_snap(double next, double a, double b, double d) {
  // Both tests compare numbers of steps counted from a, so the tolerance does not hang on the size
  // of d.
  const double r = std::floor(next + 0.5);
  if (reldif((r - a) / d, (next - a) / d) < 1e-14) return r;
  const double g = std::fabs((b - a) / d);
  // When b is not a whole number of steps away, next stays as it is. In 0(.1).3 the third sum is
  // 0.30000000000000004, above b; g rounds to 3 within the tolerance, so the last line gives 0.3
  // and the loop in append keeps it.
  if (reldif(g, std::floor(g + 0.5)) >= 1e-14) return next;
  // A value within half a step of b becomes b. The step after b lies a whole step away, so it
  // stays beyond b and ends the loop.
  return std::fabs(next - b) < std::fabs(d) / 2 ? b : next;
}

// One pass over the tokens: run takes each word, element finds which form it starts, append
// expands a range and push stores the numbers. Error codes are positive inside and turn negative
// in run.
template <class E>
struct NumlistParse {
  using V = typename E::value;
  using S = typename E::step;
  V *out;
  int count = 0, max_count;
  int flags;
  V min, max;

  bool full() const { return count >= max_count; }

  // 0 or the code of one element.
  int push(V x) {
    // Testing before the write keeps out within its max_count places and also stops a range that
    // would be too long.
    if (full()) return 123;
    if ((flags & NUMLIST_INTEGER) && !E::integral(x)) return 126;
    out[count++] = x;
    return 0;
  }

  bool outside(V x) const {
    if ((flags & NUMLIST_MIN) && x < min) return true;
    if ((flags & NUMLIST_MIN_STRICT) && x <= min) return true;
    if ((flags & NUMLIST_MAX) && x > max) return true;
    if ((flags & NUMLIST_MAX_STRICT) && x >= max) return true;
    return false;
  }

  bool ascending() const { return flags & NUMLIST_ASCENDING; }
  bool descending() const { return !ascending() && (flags & NUMLIST_DESCENDING); }

  // a to b in steps of d (its sign made to point from a towards b).
  int append(V a, V b, S d) {
    // Tested before the zero step, so 5(0)5 gives a single 5 while 5(0)6 is invalid.
    if (a == b) return push(a);
    if (d == 0) return 121;
    // Only the size of d counts: 9(4)1 and 9(-4)1 both give 9, 5, 1.
    if (d < 0) d = -d;
    if (b < a) d = -d;
    if constexpr (std::is_same_v<V, double>) {
      for (double x = a; d > 0 ? x <= b : x >= b; x = numlist_snap(x + d, a, b, d))
        if (int rc = push(x)) return rc;
    } else {
      // The 64-bit counter can step past a b of 2147483647 without overflow, which a 32-bit one
      // could not.
      for (int64_t x = a; d > 0 ? x <= b : x >= b; x += d)
        if (int rc = push((V)x)) return rc;
    }
    return 0;
  }

  // The second number of a range: not missing, inside the bounds.
  int read_end(V *b) {
    if (!E::read(tok_next(numlist_chars), b) || E::missing(*b)) return 121;
    return outside(*b) ? 125 : 0;
  }

  int element(const char *word) {
    V a;
    if (!E::read(word, &a)) return 121;
    if (E::missing(a) && !(flags & NUMLIST_MISSING)) return 127;
    if (count > 0) {
      // Strict in both directions, so a repeated number is out of order too.
      const V p = out[count - 1];
      if ((ascending() && !(a > p)) || (descending() && !(a < p))) return 124;
    }
    if (outside(a)) return 125;
    const char *next = tok_next(numlist_chars);
    V b;
    if (tok_is(next, "/")) {
      if (E::missing(a)) return 121;
      // The bounds were tested for a above and read_end tests b, so the numbers between them need
      // no test of their own.
      if (int rc = read_end(&b)) return rc;
      if ((ascending() && b < a) || (descending() && b > a)) return 124;
      return append(a, b, 1);
    }
    if (tok_is(next, "(") || tok_is(next, "[")) {
      const char *close = tok_is(next, "(") ? ")" : "]";
      V d;
      if (E::missing(a) || !E::read(tok_next(numlist_chars), &d) || E::missing(d)) return 121;
      if (!tok_is(tok_next(numlist_chars), close)) return 121;
      if (int rc = read_end(&b)) return rc;
      if ((ascending() && b < a) || (descending() && b > a)) return 124;
      return append(a, b, d);
    }
    if (tok_is(next, ":") || tok_is(next, "to")) {
      if (E::missing(a)) return 121;
      if (int rc = read_end(&b)) return rc;
      if (a == b) return 121;
      if ((ascending() && a > b) || (descending() && a < b)) return 124;
      if (count == 0) return 121;
      // The step is the distance from the last stored number: in "1 3 to 9" element sees 3 with 1
      // stored, so d is 2 and the list becomes 1 3 5 7 9. A d pointing away from b is refused
      // here, since append would silently turn its sign.
      const S d = (S)a - (S)out[count - 1];
      if (d == 0 || (d > 0) != (b > a)) return 121;
      return append(a, b, d);
    }
    tok_unget();
    return push(a);
  }

  int run(const char *terminators, int min_count) {
    for (;;) {
      const char *w = tok_next(numlist_chars);
      // Terminators are looked for only where an element could start, and the ending word is given
      // back. An empty terminators string matches nothing, so the list then runs to the end of the
      // text.
      if (w[0] == 0 || strpbrk(w, terminators)) {
        tok_unget();
        break;
      }
      if (int rc = element(w)) return -rc;
      if (!tok_is(tok_next(numlist_chars), ",")) tok_unget();
    }
    if (count < min_count) return -122;
    if (count > max_count) return -123;
    // Sorting comes last because a continuation takes its step from the order in which the numbers
    // were typed.
    if (flags & NUMLIST_SORT) std::sort(out, out + count);
    return count;
  }
};

template <class E>
int numlist_run(const char *text, typename E::value *out, int min_count, int max_count, int flags,
                typename E::value min, typename E::value max, const char *terminators) {
  // The whole tokenizer state is put aside, so a command can parse a list in the middle of reading
  // its own line.
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(text);
  NumlistParse<E> p{out, 0, max_count < 0 ? 0 : max_count, flags, min, max};
  const int r = p.run(terminators ? terminators : "", min_count);
  tok_restore_all(&saved);
  return r;
}

}  // namespace

int numlist_parse(const char *text, double *out, int min_count, int max_count, int flags,
                  double min, double max, const char *terminators) {
  return numlist_run<RealElems>(text, out, min_count, max_count, flags, min, max, terminators);
}

int numlist_parse_int(const char *text, int32_t *out, int min_count, int max_count, int flags,
                      int32_t min, int32_t max, const char *terminators) {
  // Flags that the integer parse does not take, such as the strict bounds, are dropped here
  // without an error.
  flags &= NUMLIST_ASCENDING | NUMLIST_DESCENDING | NUMLIST_MIN | NUMLIST_MAX | NUMLIST_SORT;
  return numlist_run<IntElems>(text, out, min_count, max_count, flags, min, max, terminators);
}

// ---- the text form ----------------------------------------------------------------

int numlist_format(const char *text, const char *macname, int min_count, int max_count,
                   int flags, double min, double max) {
  std::vector<double> values;
  try {
    values.resize((size_t)(max_count > 0 ? max_count : 0));
  } catch (const std::bad_alloc &) {
    return 909;
  }
  const int n = numlist_parse(text, values.data(), min_count, max_count, flags, min, max, "");
  if (n < 0) return -n;
  // Macro text always uses a period for the decimal point.
  const unsigned char saved_dp = dp;
  dp = 0;
  std::string out;
  char cell[64];
  for (int k = 0; k < n; ++k) {
    numfmt_number_to_n(cell, sizeof cell, "%15.0g", values[(size_t)k]);
    if (!out.empty()) out.push_back(' ');
    out += txt_trim(cell);
  }
  dp = saved_dp;
  // Nothing has been stored yet at this point, so a text too long for a line is refused before the
  // macro or result is touched.
  if (out.size() >= (size_t)line_capacity) return 121;
  return macname ? macro_set(macname, out.c_str()) : rret_setstr("numlist", out.c_str());
}

// ---- constraint numbers -------------------------------------------------------------

constexpr int INTLIST_MAX = 2000;

// One constraint number 1 to 2000 at *p; false when there is none.
static bool intlist_number(const char **p, int32_t *out) {
  const char *s = *p, *q = s;
  while (*q >= '0' && *q <= '9') ++q;
  int64_t v = 0;
  const auto r = std::from_chars(s, q, v);
  if (q == s || r.ec != std::errc() || v < 1 || v > INTLIST_MAX) return false;
  *out = (int32_t)v;
  *p = q;
  return true;
}

int intlist_parse(const char *text, int *count, int32_t *out) {
  *count = 0;
  // Without a hyphen the full numlist syntax applies, so "1/3" is accepted; with one, only the
  // items of the loop below are, and "1/3 5-7" gives 198.
  if (!strchr(text, '-')) {
    const int n = numlist_parse_int(text, out, 0, INTLIST_MAX, NUMLIST_MIN | NUMLIST_MAX, 1,
                                    INTLIST_MAX, "");
    if (n < 0) return err_report(-n);
    *count = n;
    return 0;
  }
  int n = 0;
  for (const char *p = text;;) {
    while (*p == ' ' || *p == ',') ++p;
    if (!*p) break;
    int32_t a, b;
    if (!intlist_number(&p, &a)) return err_report(198);
    b = a;
    if (*p == '-') {
      ++p;
      if (!intlist_number(&p, &b) || b < a) return err_report(198);
    }
    // A number must end at a blank, a comma or the end of the text, which refuses "1-3-5".
    if (*p && *p != ' ' && *p != ',') return err_report(198);
    // Checked before the copy, so out takes no more than INTLIST_MAX numbers; repeated numbers
    // count each time.
    if (n + (b - a + 1) > INTLIST_MAX) return err_report(198);
    for (int32_t v = a; v <= b; ++v) out[n++] = v;
  }
  *count = n;
  return 0;
}

// ---- the numlist command --------------------------------------------------------

// range(op # [op #]): ">=" min, ">" strict min, "<=" max, "<" strict max.
static int numlist_range_option(int *flags, double *min, double *max) {
  char text[256];
  if (!opt_text("range", 1, text, sizeof text)) return 950;
  if (!text[0]) return 0;
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(text);
  int rc = 0;
  bool lower = false, upper = false;
  for (int bounds = 0; !rc; ++bounds) {
    // The operator is copied, since the number after it is read from the tokenizer before op is
    // used for the last time.
    const std::string op = tok_next(numlist_chars);
    if (op.empty()) break;
    double v;
    const bool is_lower = op == ">=" || op == ">";
    const bool is_upper = op == "<=" || op == "<";
    // At most one lower and one upper bound: ">=0 <10" sets NUMLIST_MIN with 0 and
    // NUMLIST_MAX_STRICT with 10, while ">0 >=1" is refused.
    if (bounds >= 2 || (!is_lower && !is_upper) || (is_lower && lower) || (is_upper && upper) ||
        parse_real(tok_next(numlist_chars), &v, false)) {
      rc = 198;
      break;
    }
    if (is_lower) {
      lower = true;
      *flags |= op == ">=" ? NUMLIST_MIN : NUMLIST_MIN_STRICT;
      *min = v;
    } else {
      upper = true;
      *flags |= op == "<=" ? NUMLIST_MAX : NUMLIST_MAX_STRICT;
      *max = v;
    }
  }
  tok_restore_all(&saved);
  return rc ? err_report(rc) : 0;
}

int numlist_cmd() {
  // The list: a quoted string, or the first word alone.
  std::vector<char> list((size_t)line_capacity + 1);
  const char *raw = tok_skip_spaces();
  // The closing quote and the length are checked on the raw line before the token is copied,
  // because list has room for line_capacity characters.
  if (raw[0] == '"' || (raw[0] == '`' && raw[1] == '"')) {
    int open = 0;
    const char *end = raw[0] == '"' ? tok_quote_end(raw, &open) : tok_cquote_end(raw, &open);
    if (open || end - raw >= (ptrdiff_t)line_capacity) return err_report(198);
  }
  tok_next_into(list.data(), tok_chars_std, false);
  // The token keeps its opening quote mark but not its closing one, so one step forward reaches
  // the text.
  const char *text = list[0] == '"' ? list.data() + 1 : list.data();
  cmd_state.varlist_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  int flags = 0;
  if (opt_switch("ascending", 3, 0)) flags |= NUMLIST_ASCENDING;
  else if (opt_switch("descending", 4, 0)) flags |= NUMLIST_DESCENDING;
  if (opt_switch("integer", 3, 0)) flags |= NUMLIST_INTEGER;
  if (opt_switch("sort", 4, 0)) flags |= NUMLIST_SORT;
  if (opt_switch("missingokay", 4, 0)) flags |= NUMLIST_MISSING;
  const int min_count = opt_int("min", 3, 1);
  if (int rc = chk_intrange("min", min_count, 0, 1600)) return rc;
  const int max_count = opt_int("max", 3, 1600);
  if (int rc = chk_intrange("max", max_count, min_count, 1600)) return rc;
  double lo = 0, hi = 0;
  if (int rc = numlist_range_option(&flags, &lo, &hi)) return rc;
  if (int rc = opt_finish()) return rc;
  // Old results are cleared only once the options are accepted; a bad list after this point leaves
  // r() empty.
  rret_clear();
  if (int rc = numlist_format(text, nullptr, min_count, max_count, flags, lo, hi))
    return err_report(rc);
  return 0;
}
