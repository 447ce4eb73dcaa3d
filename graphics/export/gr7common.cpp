// The page size options of the older graph commands and the random
// integers their jitter draws.
#include "graphics/export/gr7common.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "graphics/core/muldiv.h"
#include "engine/expr/mathfuncs.h"
#include "engine/output/output.h"

// Parses options the older graph styles share and supplies their by-groups, titles and small
// number helpers. The option readers fill values or arrays the caller owns and return 0 or an
// error code; an absent option leaves a default, set here or by the caller beforehand. Symbol and
// connect text goes on to parsers that can also be called directly. gr7_by_option and
// gr7_by_groups return a variable number or a count instead, with errors as negative codes.
// gr7_by_groups also shortens obs_range.last when missing group values end the data.
int gr7_opt_inches(const char *name, int minlen, double *value) {
  double v;
  if (opt_numlist(name, minlen, &v, 1, false) != 1) return 0;
  // Written as a negated test so that NaN is refused too.
  if (!(v >= 0.5 && v <= 20)) {
    const std::string msg = std::string(name) + "() must be between .5 and 20.0";
    (void)out_error(msg.c_str());
    out_newline();
    return 198;
  }
  *value = v;
  return 0;
}

int gr7_opt_size(double *xsize, double *ysize) {
  if (int rc = gr7_opt_inches("ysize", 4, ysize)) return rc;
  return gr7_opt_inches("xsize", 4, xsize);
}

int32_t gr7_rand_int(int32_t lo, int32_t hi) {
  // With u in [0, 1) both ends can come up: lo 1, hi 6 and u = 0.5 give 1 + 3 = 4. The span is
  // computed in double because hi - lo + 1 could overflow int32.
  const double u = rng_legacy_uniform();
  return lo + (int32_t)(u * ((double)hi - lo + 1));
}

double gr7_xsize = 6, gr7_ysize = 4;

// ---- option parsers ------------------------------------------------------------

namespace {

// The argument of a one-word digit option (pen(), shading()): at most n
// characters; "" when absent.  False when it is malformed (the option then
// stays unaccepted for opt_finish).
bool digit_word(const char *name, int minlen, int n, char *out, int size) {
  out[0] = '\0';
  if (!opt_string(name, minlen, out, size, 1)) return false;
  if ((int)std::strlen(out) <= n) return true;
  // Callers treat this like an absent option and return 0, so the flag is the only trace of the
  // error.
  if (opt_table.last > 0) opt_table.flags[opt_table.last - 1] = OPT_MATCHED;
  out[0] = '\0';
  return false;
}

// A character other than the digits the option takes: its message, 198.
int bad_digits(const char *name) {
  const std::string msg = std::string("option ") + name + "() incorrectly specified";
  return err_line(msg.c_str(), 198);
}

}  // namespace

int gr7_opt_pen(int minlen, int n, int32_t *pens) {
  // Defaults run from 2 up to 9 and then 1. Digits replace them from the front, so pen(35) with n
  // = 3 gives 3, 5, 4; digit_word has already limited the word to n characters, which keeps the
  // writes inside pens.
  for (int k = 0; k < n; ++k) pens[k] = (k + 1) % 9 + 1;
  char word[512];
  if (!digit_word("pen", minlen, n, word, sizeof word)) return 0;
  for (int k = 0; word[k]; ++k) {
    if (word[k] < '0' || word[k] > '9') return bad_digits("pen");
    pens[k] = word[k] - '0';
  }
  return 0;
}

int gr7_opt_titles(Gr7Titles *titles) {
  static const char sides[] = "tlbr";
  for (int s = 0; s < 4; ++s)
    for (int line = 0; line < 2; ++line) {
      char name[8] = {sides[s], (char)('1' + line), 't', 'i', 't', 'l', 'e', '\0'};
      char *slot = titles->text[2 * s + line];
      slot[0] = '\0';
      char buf[GR7_TITLE_SIZE];
      if (opt_string(name, 2, buf, sizeof buf, 1000)) std::memcpy(slot, buf, sizeof buf);
    }
  char buf[GR7_TITLE_SIZE];
  // Read last, so a nonempty title() takes the place of b1title(), which the loop put in slot 4.
  if (opt_string("title", 2, buf, sizeof buf, 1000) && buf[0])
    std::memcpy(titles->text[4], buf, sizeof buf);
  return 0;
}

// The value is stored before the range check, so after 198 the caller's variable holds the refused
// number.
int gr7_opt_int(int32_t *value, const char *name, int minlen, int32_t dflt, int32_t lo,
                int32_t hi) {
  *value = opt_int(name, minlen, dflt);
  return chk_intrange(name, *value, lo, hi) ? 198 : 0;
}

int gr7_opt_shading(int minlen, int n, int32_t *shades) {
  char word[512];
  if (!digit_word("shading", minlen, n, word, sizeof word)) return 0;
  for (int k = 0; word[k]; ++k) {
    if (word[k] < '1' || word[k] > '4') return bad_digits("shading");
    shades[k] = word[k] - '1';
  }
  return 0;
}

// The option's name is its letter plus size, and its percent applies to base: the box style's
// psize(120) with base 50 gives 60.
int gr7_opt_size_pct(int32_t *value, char letter, int minlen, int32_t base) {
  const char name[] = {letter, 's', 'i', 'z', 'e', '\0'};
  int32_t pct;
  if (int rc = gr7_opt_int(&pct, name, minlen, 100, 5, 800)) return rc;
  *value = muldiv_round(base, pct, 100);
  return 0;
}

int gr7_opt_trim(int32_t *value, int minlen) { return gr7_opt_int(value, "trim", minlen, 8, 1, 32); }

int gr7_opt_symbol(int minlen, int n, Gr7Symbol *symbols) {
  for (int k = 0; k < n; ++k) {
    symbols[k].is_label = 0;
    if (k >= 3) symbols[k].code = 0;
  }
  char text[200];
  if (!opt_string("symbol", minlen, text, sizeof text, 1000)) return 0;
  return gr7_parse_symbols(text, n, false, symbols);
}

// Each symbol takes the next entry, so O[_n]i fills three: code 1, a label with code 0, and code
// 255. Entries the text does not reach stay as they were unless reset is set.
int gr7_parse_symbols(const char *text, int n, bool reset, Gr7Symbol *symbols) {
  if (reset)
    for (int k = 0; k < n; ++k) symbols[k] = {255, nullptr, 0};
  static const char codes[] = ".OSTodpx";
  int k = 0;
  for (const char *p = text; *p; ++p) {
    if (*p == ' ') continue;
    if (k >= n) return 198;
    Gr7Symbol &s = symbols[k++];
    s.labels = nullptr;
    s.is_label = 0;
    if (const char *c = *p ? std::strchr(codes, *p) : nullptr) {
      s.code = (int32_t)(c - codes);
    } else if (*p == 'i') {
      s.code = 255;
    } else if (*p == '[') {
      const char *close = std::strchr(p + 1, ']');
      if (!close) return 198;
      std::string name(p + 1, close);
      const size_t a = name.find_first_not_of(' ');
      name = a == std::string::npos ? "" : name.substr(a, name.find_last_not_of(' ') - a + 1);
      s.is_label = 1;
      if (name == "_n") {
        s.code = 0;
      } else {
        const int v = varname_find(name.c_str());
        if (v < 0) return -v;
        s.code = v;
        s.labels = var_table.label_names[v - 1][0] ? vlab_find(var_table.label_names[v - 1]) : nullptr;
      }
      p = close;
    } else {
      return 198;
    }
  }
  return 0;
}

int gr7_opt_connect(int minlen, int n, int nvars, Gr7Connect *connects, bool *needs_bands) {
  for (int k = 0; k < n; ++k) connects[k] = {0, "l"};
  char text[200];
  if (!opt_string("connect", minlen, text, sizeof text, 1000)) return 0;
  return gr7_parse_connect(text, n, nvars, connects, needs_bands);
}

int gr7_parse_pattern(Gr7Connect *connect, const char **p) {
  const char open = **p;
  if (open != '[' && open != '(') return 0;
  const char close = open == '[' ? ']' : ')';
  const char *q = *p + 1;
  std::string pat;
  for (; *q && *q != close; ++q) {
    if (!std::strchr("#-._l", *q)) return 198;
    pat += *q;
  }
  if (*q != close || pat.size() > 7) return 198;
  std::snprintf(connect->pattern, sizeof connect->pattern, "%s", pat.c_str());
  *p = q + 1;
  return 0;
}

int gr7_parse_connect(const char *text, int n, int nvars, Gr7Connect *connects,
                      bool *needs_bands) {
  for (int k = 0; k < n; ++k) connects[k] = {0, "l"};
  int k = 0;
  const char *p = text;
  while (*p) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    if (k >= n) return 198;
    Gr7Connect &c = connects[k];
    const char ch = *p++;
    switch (ch) {
      // This continue belongs to the while loop and skips the pattern, so a bracket after a dot is
      // refused as an unknown style.
      case '.': c.style = 0; ++k; continue;
      case 'l': c.style = 1; break;
      case 'm': c.style = 2; *needs_bands = true; break;
      case 's': c.style = 3; *needs_bands = true; break;
      case 'J': c.style = 4; break;
      case 'L': c.style = 7; break;
      case '|':
      case 'I':
        // A pair: this entry and the next, which shares the pattern.
        if (*p != ch || k + 1 >= n || k + 1 >= nvars) return 198;
        ++p;
        c.style = ch == '|' ? 5 : 6;
        break;
      default: return 198;
    }
    if (int rc = gr7_parse_pattern(&c, &p)) return rc;
    if (c.style == 5 || c.style == 6) {
      // For ||[-] the first entry gets style 5 and the second style 0, both with pattern -; k then
      // moves past the pair.
      connects[k + 1] = {0, ""};
      std::memcpy(connects[k + 1].pattern, c.pattern, sizeof c.pattern);
      k += 2;
    } else {
      ++k;
    }
  }
  return 0;
}

// ---- by-groups ---------------------------------------------------------------------

int gr7_by_option() {
  char word[64];
  if (!opt_string("by", 2, word, sizeof word, 1)) return 0;
  if (!word[0]) return 0;
  // Errors are negative because a positive result is the variable's number and 0 means no by().
  if (std::strlen(word) > 32) return -198;
  const int v = varname_find(word);
  return v < 0 ? v : v;
}

namespace {

bool is_str_var(int var) { return type_is_str(var_table.types[var - 1]); }

bool has_value(int var, int32_t obs) {
  if (is_str_var(var)) {
    std::vector<char> buf((size_t)TYPE_STR_MAX + 2);
    return data_getstr(var, obs, buf.data())[0] != '\0';
  }
  return !is_missing(data_getnum(var, obs));
}

bool qualifies(int32_t obs) { return !obs_range.if_given || cmd_touse(obs); }

}  // namespace

int32_t gr7_first_by_obs(int var, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i)
    if (qualifies(i) && has_value(var, i)) return i;
  return 0;
}

// Needs the data sorted by var and returns the number of groups, -5 when out of order or -134 when
// there are more than max. Values 1 1 2 2 3 in observations 1 to 5 give starts 1, 3, 5 and ends 2,
// 4, 5.
int gr7_by_groups(int var, int32_t first, int32_t last, int32_t *starts, int32_t *ends, int max) {
  if (!var) {
    if (max < 1) return -134;
    starts[0] = first, ends[0] = last;
    return 1;
  }
  const int32_t s = gr7_first_by_obs(var, first, last);
  if (!s) return 0;
  const bool str = is_str_var(var);
  std::vector<char> cur((size_t)TYPE_STR_MAX + 2), now((size_t)TYPE_STR_MAX + 2);
  double curx = 0;
  if (str) (void)data_getstr(var, s, cur.data());
  else curx = data_getnum(var, s);
  int n = 1;
  starts[0] = s;
  for (int32_t i = s + 1; i <= last; ++i) {
    // Observations failing if do not split a group but stay within its range, so users of the
    // ranges must test if again, as box_counts does.
    if (!qualifies(i)) continue;
    int cmp;
    if (str) {
      cmp = std::strcmp(data_getstr(var, i, now.data()), cur.data());
    } else {
      const double x = data_getnum(var, i);
      // Missing numbers must come last. A later nonmissing value means the data are not sorted;
      // otherwise the last group ends here and obs_range.last is cut so that the missing tail is
      // left out of later loops over it.
      if (is_missing(x)) {
        for (int32_t j = i + 1; j <= last; ++j)
          if (!is_missing(data_getnum(var, j))) return -5;
        ends[n - 1] = i - 1;
        obs_range.last = i - 1;
        return n;
      }
      cmp = x > curx ? 1 : x < curx ? -1 : 0;
    }
    if (cmp < 0) return -5;
    if (cmp == 0) continue;
    if (n >= max) return -134;
    ends[n - 1] = i - 1;
    starts[n++] = i;
    // Swapping makes the new value current without a copy; the old buffer is overwritten by the
    // next read.
    if (str) std::swap(cur, now);
    else curx = data_getnum(var, i);
  }
  ends[n - 1] = last;
  return n;
}

// ---- titles --------------------------------------------------------------------------

void gr7_var_title(char *dst, int var, int len) {
  std::vector<char> label((size_t)len + 1);
  (void)varlab_get_n(var, label.data(), (size_t)len + 1);
  std::snprintf(dst, (size_t)len + 1, "%s", label[0] ? label.data() : var_table.names[var - 1]);
}

void gr7_plotvar_title(char *out, int i, int len) {
  const tsop *op = ts_opvar(i);
  const int var = varlist_var(i);
  if (!op) {
    gr7_var_title(out, var, len);
    return;
  }
  const std::string ops = tsop_text(op, false);
  const std::string name = var_table.names[var - 1];
  std::string t = ops + "." + name;
  if ((int)t.size() > len - 1) {
    // The name is kept whole and the operators are cut: with len 16, a 6-letter name leaves room
    // for 7 characters of them, then two dots, 15 in all. If even the dots and name do not fit,
    // the title is empty.
    const int room = len - 1 - (int)name.size() - 2;
    t = room < 0 ? "" : ops.substr(0, (size_t)room) + ".." + name;
  }
  std::snprintf(out, (size_t)len, "%s", t.c_str());
}

void gr7_group_title(char *out, int var, int32_t obs, bool labels) {
  auto trim32 = [](std::string t) {
    const size_t a = t.find_first_not_of(' ');
    t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
    if (t.size() > 32) t.resize(32);
    return t;
  };
  if (is_str_var(var)) {
    std::vector<char> buf((size_t)TYPE_STR_MAX + 2);
    std::snprintf(out, 33, "%s", trim32(data_getstr(var, obs, buf.data())).c_str());
    return;
  }
  const double x = data_getnum(var, obs);
  const ValueLabelSet *set = labels && var_table.label_names[var - 1][0]
                                 ? vlab_find(var_table.label_names[var - 1])
                                 : nullptr;
  char text[512];
  const std::string value = trim32(numfmt_number_labeled_to(text, var_table.formats[var - 1], x, set));
  // A value label stands alone, while a bare number needs the name to make sense, as in rep==3. In
  // that form out must hold the name, ==, up to 32 characters and the terminator.
  if (set) std::snprintf(out, 33, "%s", value.c_str());
  else std::sprintf(out, "%s==%s", var_table.names[var - 1], value.c_str());
}

// ---- numbers --------------------------------------------------------------------------

void gr7_linmap(const double *lo, const double *hi, double at_lo, double at_hi, double *slope,
                double *intercept) {
  *slope = (at_lo - at_hi) / (*lo - *hi);
  *intercept = at_lo - *slope * *lo;
}

void zero_if_tiny(double *x, const double *step) {
  // A rounding residue such as 3e-17 with a step of 0.1 becomes 0; with a step no larger than
  // 1e-15 such a value may be real and is kept.
  if (std::fabs(*x) < 1e-15 && *step > 1e-15) *x = 0;
}
