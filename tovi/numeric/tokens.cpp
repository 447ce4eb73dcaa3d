// tokens() over the interpreter's tokenizer, whose position is kept around
// the call, and the single step of the configurable tokenizer: white space,
// quote pairs and parse strings at stop characters, decimal and
// hexadecimal numbers, then plain runs up to the next stop character.
#include "tovi/numeric/tokens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/interp/tokenizer.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"

namespace {

// An empty set holds no character, so with no stop characters a number must reach the end of the
// text and a plain run takes all that is left.
bool has(std::string_view set, char ch) { return set.find(ch) != std::string_view::npos; }

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
bool is_hex(char ch) { return is_digit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }

// The end of the quote that opens at off with the pair q (2 or 4
// characters), just past its closing; npos when it does not close.
size_t quote_end(std::string_view s, size_t off, std::string_view q) {
  // Half of q opens and half closes, so w is 1 or 2.
  const size_t w = q.size() / 2;
  const std::string_view open = q.substr(0, w), close = q.substr(w);
  size_t i = off + w;
  // Equal marks cannot nest, so the next mark closes the quote: for the pair "" and the text "ab"
  // from offset 0, the mark is found at 3 and 4 is returned.
  if (open == close) {
    const size_t at = s.find(close, i);
    return at == std::string_view::npos ? at : at + w;
  }
  // Different marks nest: with the pair () the text (a(b)) goes to depth 2 and back, and 6 is
  // returned.
  int64_t depth = 1;
  while (i + w <= s.size()) {
    if (s.compare(i, w, open) == 0) {
      ++depth;
      i += w;
    } else if (s.compare(i, w, close) == 0) {
      i += w;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

// The length of the number that starts at off, 0 when there is none; a
// number must be followed by the end of s or a stop character.
size_t decimal_at(std::string_view s, size_t off, std::string_view stop) {
  const size_t n = s.size();
  auto ends = [&](size_t i) { return i == n || has(stop, s[i]); };
  size_t i = off;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  // Digits on both sides of the point count together, so 5. and .5 are numbers while a lone sign
  // or point is not.
  size_t digits = 0;
  while (i < n && is_digit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && is_digit(s[i])) ++i, ++digits;
  }
  if (!digits) return 0;
  // The end of the mantissa is kept for the case where what follows the e is no exponent.
  const size_t mantissa = i;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1, e = 0;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    while (j < n && e < 3 && is_digit(s[j])) ++j, ++e;
    if (e && ends(j)) return j - off;
  }
  return ends(mantissa) ? mantissa - off : 0;
}

// The hexadecimal real form, 1.8000000000000X+000.
size_t hexreal_at(std::string_view s, size_t off, std::string_view stop) {
  const size_t n = s.size();
  size_t i = off;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  if (!(i + 1 < n && (s[i] == '0' || s[i] == '1') && s[i + 1] == '.')) return 0;
  i += 2;
  const size_t f = i;
  while (i < n && is_hex(s[i])) ++i;
  // At least one hexadecimal digit, the X and an explicit sign are all required; 1.8X+000 passes
  // and gives 8.
  if (i == f || i + 1 >= n || (s[i] != 'X' && s[i] != 'x') || (s[i + 1] != '+' && s[i + 1] != '-'))
    return 0;
  i += 2;
  size_t e = 0;
  while (i < n && e < 3 && is_hex(s[i])) ++i, ++e;
  return e && (i == n || has(stop, s[i])) ? i - off : 0;
}

}  // namespace

void tovi_tokenget_next(std::string_view s, const tovi_token_rules &rules, int64_t *pos,
                        size_t *start, size_t *len, bool *moved) {
  const size_t n = s.size();
  // A position below 0 or past the end is clamped, so off is a valid offset or n.
  size_t off = *pos <= 0 ? 0 : std::min<size_t>((size_t)*pos, n);
  *len = 0;
  *moved = false;
  const std::string_view w = rules.white;
  if (w.size() == 1) {
    while (off < n && s[off] == w[0]) ++off;
  } else if (!w.empty()) {
    while (off < n && has(w, s[off])) ++off;
  }
  *start = off;
  // With white space set the position is stored even when only white space was left.
  if (!w.empty()) {
    *pos = (int64_t)off;
    *moved = true;
  }
  if (off == n) return;
  // Zero means that no rule has matched yet; the later rules test it before they try.
  size_t take = 0;
  // Quote pairs and parse strings are looked for only here, so one whose first character is not a
  // stop character cannot match.
  if (has(rules.stop, s[off])) {
    for (int32_t q = 0; q < rules.nquotes; ++q) {
      const std::string_view pair = rules.quotes[q];
      if ((pair.size() != 2 && pair.size() != 4) || s.compare(off, pair.size() / 2, pair.substr(0, pair.size() / 2)) != 0)
        continue;
      // The first pair whose opening matches decides. When it does not close, the later pairs are
      // not tried and the parse strings get their turn.
      const size_t end = quote_end(s, off, pair);
      if (end != std::string_view::npos) take = end - off;
      break;
    }
    // The first parse string that matches wins, so a longer one must come before its own prefix:
    // with = listed ahead of ==, the text == gives = alone.
    for (int32_t p = 0; !take && p < rules.nparse; ++p) {
      const std::string_view pc = rules.parse[p];
      const size_t cmp = std::min<size_t>(pc.size(), 4);
      if (cmp && s.compare(off, cmp, pc.substr(0, cmp)) == 0) take = std::min(pc.size(), n - off);
    }
  } else {
    // Numbers come before the plain run because they may contain stop characters: with the point
    // as a stop character, 1.5 is one token, where the run would end after 1.
    if (rules.num == 2 || rules.num == 3) take = hexreal_at(s, off, rules.stop);
    if (!take && rules.num != 2) take = decimal_at(s, off, rules.stop);
    if (!take) {
      // The character at off is no stop character, so the run has at least one character.
      size_t e = off;
      while (e < n && !has(rules.stop, s[e])) ++e;
      take = e - off;
    }
  }
  *len = take;
  *pos = (int64_t)(off + take);
  *moved = true;
}

void tovi_bi_tokens(int argc) {
  vm_builtin_name = "tokens()";
  const int n = argc == 2 ? 2 : 1;
  // The arguments are the top n stack entries, the first one deepest.
  tovi_value **a = vm_top - (n - 1);
  for (int m = 0; m < n; ++m)
    if (tovi_require_matrix(a[m]) || tovi_require_string(a[m]) || tovi_require_scalar(a[m])) return;
  char sb[TOVI_SVIEW_BUF], pb[TOVI_SVIEW_BUF];
  int32_t sl, pl;
  const char *s = tovi_text_at(a[0], 0, 0, sb, &sl);
  const char *p = n == 2 ? tovi_text_at(a[1], 0, 0, pb, &pl) : " ";
  // The interpreter's own position in the command that runs this code is
  // kept, so that it goes on there afterwards.
  tok_fullstate saved;
  // The loop below leaves only by break, so the restore after it is reached on every path.
  tok_save_all(&saved);
  tok_set(s);
  std::vector<std::string> tokens;
  for (;;) {
    const char *t = tok_next(p);
    if (!*t) break;
    const char *at = tok_last() ? txt_skip_spaces(tok_last()) : nullptr;
    // A token that began with a plain or compound quote is copied from its span in the text
    // instead of from t.
    if (at && (*at == '"' || (at[0] == '`' && at[1] == '"'))) {
      const char *from, *to;
      int open = 0;
      (void)tok_string_span(at, &from, &to, &open);
      tokens.emplace_back(from, to);
      const char *qs, *qe, *rest;
      // The token is stored before this test, so a quote left open still gives the last token.
      if (open || tok_quoted(nullptr, &qs, &qe, &rest)) break;
      continue;
    }
    tokens.emplace_back(t);
  }
  tok_restore_all(&saved);
  // No tokens give a 1 x 0 result.
  tovi_value *r = tovi_alloc("", TV_STRING, 1, (int32_t)tokens.size());
  if (!r) return;
  for (size_t k = 0; k < tokens.size(); ++k)
    if (!tovi_str_put(r, (int64_t)k, tokens[k].data(), tokens[k].size()))
      return tovi_free_value(r);
  (void)tovi_return(n, r);
}

namespace {

// A string row vector argument that is not a view: value, type, one row
// (3202), array.
bool string_row_arg(const tovi_value *v) {
  // True means that the argument was refused, so the caller can chain these checks with || and
  // stop at the first failure.
  if (tovi_require_matrix(v) || tovi_require_string(v)) return true;
  if (v->rows != 1) {
    vm_status = 3202;
    return true;
  }
  return tovi_require_array(v);
}

std::string_view text_of(const tovi_value *v, int64_t k) {
  const tovi_cstr *c = tovi_strs(v)[k];
  // An empty slot reads as the empty string.
  return c ? std::string_view(c->text, (size_t)tovi_cstr_len(c)) : std::string_view();
}

}  // namespace

void tovi_bi__tokenget(int) {
  vm_builtin_name = "_tokenget()";
  tovi_value **a = vm_top - 6;
  if (tovi_string_scalar_arg(a[0]) || tovi_real_scalar_arg(a[1]) || tovi_string_scalar_arg(a[2]) ||
      string_row_arg(a[3]) || string_row_arg(a[4]) || tovi_string_scalar_arg(a[5]) ||
      tovi_real_scalar_arg(a[6]))
    return;
  // The rules point into these two vectors, which must therefore live until the step is done.
  std::vector<std::string_view> parse((size_t)a[3]->cols), quotes((size_t)a[4]->cols);
  for (int32_t k = 0; k < a[3]->cols; ++k) parse[(size_t)k] = text_of(a[3], k);
  for (int32_t k = 0; k < a[4]->cols; ++k) quotes[(size_t)k] = text_of(a[4], k);
  const double num = tovi_reals(a[6])[0];
  const tovi_token_rules rules{text_of(a[2], 0), parse.data(), a[3]->cols, quotes.data(), a[4]->cols,
                               text_of(a[5], 0), num == 2 ? 2 : num == 3 ? 3 : 0};
  const std::string_view s = text_of(a[0], 0);
  // A reference into the second argument's own cell: storing to it updates that argument in place.
  double &pos = tovi_reals(a[1])[0];
  const double p = std::trunc(pos);
  // The comparison is negated so that a NaN or a huge value goes to the end before the cast, which
  // could not represent it. For a text of 5 characters, 7 gives 5, -3 gives 0 and 2.7 gives 2.
  int64_t at = !(p < (double)s.size()) ? (int64_t)s.size() : p < 0 ? 0 : (int64_t)p;
  size_t start, len;
  bool moved;
  tovi_tokenget_next(s, rules, &at, &start, &len, &moved);
  // The result is made before the position is stored, so a failed allocation leaves the position
  // as it was.
  tovi_value *r = tovi_new_string(s.data() + start, len);
  if (!r) return;
  if (moved) pos = (double)at;
  (void)tovi_return(7, r);
}
