// Term lists of anova tests: names looked up among the design variables
// ("vn"), terms joined by "*" and "|", an error-term list after "/" (or in
// error() under old versions), and the symbolic display.
#include "engine/estim/anovatest.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovatermset.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Term separators: the clause words, the end, and a token beginning with "/".
bool separator(const std::string &tok) {
  return tok.empty() || is_clause_word(tok.c_str()) || tok[0] == '/';
}

// The design variable a name stands for: exact, else a unique abbreviation.
int find_var(const std::string &name) {
  // Without the object n is 0 and the name ends as not found. The result is an index from 0 up, or
  // an error code negated so that the two cannot be confused; parse_terms turns the sign back.
  void *o = obj_lookup("vn", EST_STRIPE_OBJTYPE);
  const int n = o ? (int)(obj_head(o)->size / sizeof(StripeElement)) : 0;
  const auto *vn = static_cast<const StripeElement *>(o);
  int abbrev = -1, count = 0;
  for (int i = 0; i < n; ++i) {
    char buf[48];
    const std::string v = stripe_name(vn, i, buf);
    // An exact match wins even after several abbreviations were counted, so a name that begins
    // other names can still be given.
    if (v == name) return i;
    if (v.compare(0, name.size(), name) == 0) {
      abbrev = i;
      ++count;
    }
  }
  if (count == 1) return abbrev;
  const unsigned char cls = out_class;
  out_class = OUT_ERROR;
  int rc;
  if (count > 1) {
    rc = -err_name(4, name.c_str());
  } else {
    out_text("anova variable ");
    rc = -err_notfound(name.c_str());
  }
  out_class = cls;
  return rc;
}

// A term list from the tokens of text into the set; 198 for none.
int parse_terms(const std::string &text, AnovaTermSet *s, bool must_end) {
  tok_set(text.c_str());
  std::string tok = tok_next(tok_chars_std);
  while (!separator(tok)) {
    for (;;) {
      // A name is due here, at the start of a term or after a joiner, so "a*" with nothing behind
      // it is an error.
      if (separator(tok)) return err_report(198);
      const int v = find_var(tok);
      if (v < 0) return -v;
      // elem and joiner grow in step, joiner telling what follows its element (1 for "*", 2 for
      // "|", 0 at the end of a term), and term_end holds running ends in elem. "a*b c" gives
      // joiners 1, 0, 0 and term ends 2, 3.
      s->elem.push_back((int16_t)v);
      tok = tok_next(tok_chars_std);
      if (tok == "*" || tok == "|") {
        s->joiner.push_back(tok == "*" ? 1 : 2);
        tok = tok_next(tok_chars_std);
        continue;
      }
      s->joiner.push_back(0);
      break;
    }
    s->term_end.push_back((int32_t)s->elem.size());
    ++s->n_terms;
  }
  if (s->n_terms == 0) return err_report(198);
  if (must_end && !tok.empty()) return err_report(198);
  return 0;
}

// The text of one coefficient's magnitude; empty when it is not shown.
std::string magnitude(double x) {
  // Takes an absolute value; the caller keeps the sign.
  if (x < 1e-5) return std::string();
  const double n = std::round(x);
  if (x < 32000 && n >= 1 && std::fabs(x - n) < 1e-5) return std::to_string((long long)n);
  if (x < 1) {
    // Reciprocals of whole numbers show as fractions: 0.3333333 has 1/x within 1e-5 of 3 and gives
    // "1/3", while 0.6 gives 1.667, too far from 2, and falls through to the number format.
    const double d = std::round(1 / x);
    if (d >= 1 && std::fabs(1 / x - d) < 1e-5) return "1/" + std::to_string((long long)d);
  }
  char buf[64];
  numfmt_number_to_n(buf, sizeof buf, "%8.0g", x);
  std::string s(buf);
  s.erase(0, s.find_first_not_of(' '));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string anova_combination_text(const double *x, int m) {
  struct Shown {
    int j;
    bool neg;
    std::string mag;
  };
  std::vector<Shown> shown;
  for (int j = 0; j < m; ++j) {
    const bool neg = x[j] < 0;
    std::string mag = magnitude(neg ? -x[j] : x[j]);
    if (!mag.empty()) shown.push_back({j, neg, mag});
  }
  if (shown.empty()) return "0";
  std::string out;
  // Neighbours with the same magnitude text share one factor, so 1, -1, 0.5 gives " (r0-r1) + 1/2
  // r2". Only adjacent shown terms are grouped: 1, 0.5, 1 stays three terms.
  for (size_t a = 0; a < shown.size();) {
    size_t b = a + 1;
    while (b < shown.size() && shown[b].mag == shown[a].mag) ++b;
    const bool first = a == 0;
    if (!first) out += " ";
    out += shown[a].neg ? "-" : (first ? " " : "+");
    if (!first) out += " ";
    if (shown[a].mag != "1") out += shown[a].mag + " ";
    if (b - a > 1) out += "(";
    out += "r" + std::to_string(shown[a].j);
    for (size_t c = a + 1; c < b; ++c) {
      // The group's sign, already written in front, is that of its first member, so signs inside
      // are relative to it: -1, 1 gives "-(r0-r1)".
      const bool minus = shown[c].neg != shown[a].neg;
      out += minus ? "-" : "+";
      out += "r" + std::to_string(shown[c].j);
    }
    if (b - a > 1) out += ")";
    a = b;
  }
  return out;
}

int anova_test_parse(const AnovaDesign *d, unsigned char flags[2], AnovaTermSet *num,
                     AnovaTermSet *den) {
  flags[0] = flags[1] = 0;
  // Kept as a copy because the text is gone through more than once, and the tokenizer is set back
  // to it after the look at the first token.
  const std::string spec = tok_rest();
  {
    const std::string first = tok_next(tok_chars_std);
    if (!first.empty() && first[0] == '/') return err_report(198);
  }
  // The options after the terms.
  tok_set(spec.c_str());
  std::string tok;
  const char *opt_start = nullptr;
  for (;;) {
    // Taken before the token is read, so that the clause word itself stays in the options part.
    const char *before = tok_rest();
    tok = tok_next(tok_chars_std);
    if (tok.empty() || is_clause_word(tok.c_str())) {
      opt_start = before;
      break;
    }
  }
  // The length of what remains gives the length of what was passed. Both parts are copied out
  // before tok_set gives the tokenizer another text.
  const std::string terms_text = spec.substr(0, spec.size() - strlen(opt_start));
  const std::string rest = opt_start;
  tok_set(rest.c_str());
  if (int rc = cmd_parse_options_only(true)) return rc;
  flags[0] = opt_switch("symbolic", 1, 0) == 1;
  char error_text[100] = {};
  if (version < 600 && !opt_text("error", 1, error_text, sizeof error_text)) return 9701;
  if (int rc = opt_finish()) return rc;
  // The denominator: after a token beginning with "/", or error() before 6.
  std::string num_text = terms_text, den_text;
  if (version >= 600) {
    tok_set(terms_text.c_str());
    for (;;) {
      const char *before = tok_rest();
      const std::string t = tok_next(tok_chars_std);
      if (t.empty()) break;
      if (t[0] == '/') {
        num_text = terms_text.substr(0, terms_text.size() - strlen(before));
        den_text = terms_text.substr(terms_text.size() - strlen(before));
        // The remainder may start with blanks before the slash, so the cut goes through the first
        // "/": "a / b" leaves "a " and " b", and "/b" as one token works too.
        den_text.erase(0, den_text.find('/') + 1);
        break;
      }
    }
  } else {
    den_text = error_text;
  }
  // A list of blanks counts as none, so a slash with nothing after it is taken as no error term.
  const bool has_den = den_text.find_first_not_of(' ') != std::string::npos;
  if (flags[0] && has_den) return err_report(198);
  *num = AnovaTermSet{};
  *den = AnovaTermSet{};
  // No terms is a valid request, reported through flags[1] with both sets empty, but an error list
  // cannot stand without terms.
  if (num_text.find_first_not_of(' ') == std::string::npos) {
    flags[1] = 1;
    return has_den ? err_report(198) : 0;
  }
  if (int rc = parse_terms(num_text, num, false)) return rc;
  if (has_den)
    if (int rc = parse_terms(den_text, den, true)) return rc;
  for (AnovaTermSet *s : {num, den}) {
    // The denominator is empty when no error list was given.
    if (s->n_terms == 0) continue;
    anova_termset_prepare(s);
    if (int rc = anova_termset_check(d, s)) return rc;
  }
  return 0;
}

int anova_symbolic_show(const AnovaDesign *d, const AnovaTermSet *num) {
  std::vector<int32_t> numbers;
  const bool terms = num && num->n_terms > 0;
  // With terms, the rows come from H and numbers gets their coefficient numbers from
  // anova_hypothesis; otherwise the rows are those of L, numbered 0 to m - 1.
  if (terms)
    if (int rc = anova_hypothesis(d, num, &numbers)) return rc;
  MatrixView L, M;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("L", &L);
  if (!L.hdr) return err_report(301);
  mat_open(terms ? "H" : "L", &M);
  // One entry is printed per column, and the row count of L serves as the number of columns for H
  // as well.
  const int ncols = L.rows;
  const int m = terms ? (M.hdr ? M.rows : 0) : L.rows;
  if (!terms)
    for (int j = 0; j < m; ++j) numbers.push_back(j);
  if (ncols > matsize || m > matsize) return err_report(908);
  std::vector<double> x((size_t)m);
  for (int c = 0; c < ncols; ++c) {
    char b1[96], b2[96], b3[96];
    anova_col_label(d, c, b1, b2, b3);
    const char *lines[3] = {b1, b2, b3};
    // The last line that has text; an empty one before it is still printed, as a blank line.
    int last = 0;
    for (int i = 0; i < 3; ++i)
      if (lines[i][0]) last = i;
    out_class = OUT_TEXT;
    for (int i = 0; i <= last; ++i) {
      const int len = (int)strlen(lines[i]);
      out_text(lines[i]);
      if (i < last) {
        out_newline();
      } else if (len >= 14) {
        out_newline();
        out_spaces(14);
      } else {
        out_spaces(14 - len);
      }
    }
    for (int j = 0; j < m; ++j) x[(size_t)j] = mat_el(&M, j, c);
    // Parameters are numbered by the rows' coefficient numbers.
    std::string text = anova_combination_text(x.data(), m);
    if (terms) {
      // The text numbers rows by position; with numbers 2 and 5, "(r0-r1)" becomes "(r2-r5)". The
      // result goes to a second string, so a number put in is not replaced again.
      std::string renumbered;
      for (size_t p = 0; p < text.size(); ++p) {
        if (text[p] == 'r' && p + 1 < text.size() && isdigit((unsigned char)text[p + 1])) {
          size_t q = p + 1;
          while (q < text.size() && isdigit((unsigned char)text[q])) ++q;
          const int j = std::stoi(text.substr(p + 1, q - p - 1));
          renumbered += "r" + std::to_string(numbers[(size_t)j]);
          // The loop's own step then moves to the first character after the digits.
          p = q - 1;
        } else {
          renumbered += text[p];
        }
      }
      text = renumbered;
    }
    out_class = OUT_RESULT;
    out_text(text.c_str());
    out_newline();
    // Tested after a whole entry, so a Break does not cut a line in two.
    if (break_pending) return 1;
  }
  return 0;
}
