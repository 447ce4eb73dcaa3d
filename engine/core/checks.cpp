// Checks and converters of the words commands read.  The converters only
// report by their result; the checks print when asked to (noisy) and every
// failure that prints returns 198.
#include "engine/core/checks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/expr/datefmt.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/qtag.h"

static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A message line in the error class.
static void error_line(const char *a, const char *b = nullptr, const char *c = nullptr) {
  out_class = OUT_ERROR;
  for (const char *s : {a, b, c})
    if (s && *s) out_text(s);
  out_newline();
}

// ---------------------------------------------------------------------------
// Names

static constexpr const char *reserved_names[] = {
    "_pred", "_b", "_n", "_N", "float", "double", "int", "long", "_uniform", "_coef",
    "_rc", "_pi", "byte",
};

static constexpr const char *reserved_members[] = {
    "Arrdropall", "Arrdropel", "Arrpop", "Arrpush", "Declare", "Global", "Local",
    "Super", "_cls", "array", "arrnels", "arrindexof", "classmv", "classname",
    "copy", "double", "dynamicmv", "exit", "instancemv", "isa", "isofclass",
    "objkey", "objtype", "ref", "ref_n", "string", "superclass", "uname",
};

static bool in_list(const char *name, const auto &list) {
  for (const char *w : list)
    if (name[0] == w[0] && strcmp(name, w) == 0) return true;
  return false;
}

int name_error(const char *name) {
  unsigned char saved = out_class;
  if (!name || !*name)
    error_line("nothing found where name expected");
  else
    err_name(1, name);
  out_class = saved;
  return 198;
}

// The characters a name may not hold, as a table over the byte values
// (every name of every command passes here).
static constexpr auto name_refused = [] {
  std::array<bool, 256> t{};
  for (const char *p = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|."; *p; ++p) t[(unsigned char)*p] = true;
  return t;
}();

static bool name_chars_ok(const char *name) {
  size_t n = 0;
  for (; name[n]; ++n)
    if (n >= (size_t)NAME_MAX_LEN || name_refused[(unsigned char)name[n]]) return false;
  return true;
}

int name_check(const char *name, bool noisy) {
  bool ok = name && (is_alpha(name[0]) || name[0] == '_') && name_chars_ok(name);
  if (ok) return 0;
  if (noisy) name_error(name);
  return 198;
}

int lmacname_check(char *buf, const char *name) {
  static char work[LMACNAME_SIZE];
  if (!name || !*name) {
    error_line("nothing found where local macro name expected");
    return 198;
  }
  if (strlen(name) >= NAME_MAX_LEN) {
    error_line("local macro name ", name, " too long");
    return 198;
  }
  if (!buf) buf = work;
  buf[0] = '_';
  strcpy(buf + 1, name);
  return name_check(buf, true);
}

int name_reserved_error(const char *name) {
  error_line(name, " invalid name (reserved word)");
  return 198;
}

int name_reserved_check(const char *name) {
  return in_list(name, reserved_names) ? name_reserved_error(name) : 0;
}

int name_reserved_check_all(const char *name) {
  return name_is_reserved(name) ? name_reserved_error(name) : 0;
}

bool name_is_reserved(const char *name) {
  return in_list(name, name_clause_words) || in_list(name, reserved_names);
}

int cls_reserved_check(bool member_var, const char *name, bool noisy) {
  bool reserved = in_list(name, reserved_members) || (member_var && strcmp(name, "new") == 0);
  if (!reserved) return 0;
  if (noisy) {
    out_class = OUT_ERROR;
    out_text(name);
    out_text(" invalid ");
    out_text(member_var ? "member variable" : "object");
    out_text(" identifier");
    out_newline();
  }
  return 198;
}

int cls_namecheck(bool member_var, const char *name, bool noisy) {
  if (int rc = name_check(name, noisy)) return rc;
  return cls_reserved_check(member_var, name, noisy);
}

// ---------------------------------------------------------------------------
// Integers

int txt_isinteger(const char *text) {
  const char *p = txt_skip_spaces(text);
  if (*p == '+' || *p == '-') ++p;
  if (!is_digit(*p)) return 2;
  while (is_digit(*p)) ++p;
  return *p ? 1 : 0;
}

int parse_int(const char *text, int32_t *out) {
  int code = txt_isinteger(text);
  if (code != 0) return code;
  const char *p = txt_skip_spaces(text);
  bool neg = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  // Beyond the 32-bit range the value stays at the bound.
  int64_t v = 0;
  for (; is_digit(*p); ++p) v = std::min<int64_t>(v * 10 + (*p - '0'), INT64_C(1) << 32);
  if (neg) v = -v;
  *out = (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
  return 0;
}

int parse_long(const char *text, int32_t *out) { return parse_int(text, out); }

// ---------------------------------------------------------------------------
// Reals

// True when p is a decimal number: sign, digits with an optional point (one
// digit at least), an optional exponent with e, E, d or D, and nothing after
// it.
static bool is_decimal(const char *p) {
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (is_digit(*p)) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (is_digit(*p)) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!is_digit(*p)) return false;
    while (is_digit(*p)) ++p;
  }
  return *p == 0;
}

// The bits of the hexadecimal real form: sign, "1." and 1 to 13 fraction
// digits, x, a signed exponent of 1 to 3 digits (-3ff to +3ff); or the zero
// form "0." with 1 to 13 zeros and x-3ff.  False when p is neither.
static bool hexreal_bits(const char *p, uint64_t *bits) {
  uint64_t sign = 0;
  if (*p == '+' || *p == '-') sign = (uint64_t)(*p++ == '-') << 63;
  bool zero = p[0] == '0';
  if ((p[0] != '1' && !zero) || p[1] != '.') return false;
  p += 2;
  uint64_t frac = 0;
  int n = 0;
  for (; qtag_hex_digit(*p) >= 0 && n < 13; ++p, ++n) {
    if (zero && *p != '0') return false;
    frac |= (uint64_t)qtag_hex_digit(*p) << (48 - 4 * n);
  }
  if (n == 0 || (*p != 'x' && *p != 'X')) return false;
  ++p;
  if (zero) {
    if (p[0] != '-' || p[1] != '3' || (p[2] | 0x20) != 'f' || (p[3] | 0x20) != 'f' || p[4])
      return false;
    *bits = sign;
    return true;
  }
  if (*p != '+' && *p != '-') return false;
  bool eneg = *p++ == '-';
  int e = 0, m = 0;
  for (; qtag_hex_digit(*p) >= 0 && m < 3; ++p, ++m) {
    if (m == 0 && qtag_hex_digit(p[0]) > 3 && qtag_hex_digit(p[1]) >= 0 &&
        qtag_hex_digit(p[2]) >= 0)
      return false;
    e = e * 16 + qtag_hex_digit(*p);
  }
  if (m == 0 || *p) return false;
  if (eneg) e = -e;
  *bits = sign | (uint64_t)(e + 1023) << 52 | frac;
  return true;
}

int txt_isreal(const char *text) {
  const char *p = txt_skip_spaces(text);
  uint64_t bits;
  if (is_decimal(p)) return 0;
  if (hexreal_bits(p, &bits)) return 1;
  return 2;
}

bool parse_hexreal(const char *text, double *out) {
  uint64_t bits;
  if (!hexreal_bits(txt_skip_spaces(text), &bits)) return true;
  *out = std::bit_cast<double>(bits);
  return false;
}

// The decimal number at p (already checked), in the C conventions whatever
// the process locale.  Beyond the double range the result is an infinity or
// zero of the number's sign, as the standard conversion gives.
static double decimal_value(const char *p) {
  std::string s(p);
  for (char &c : s)
    if (c == 'd' || c == 'D') c = 'e';
  bool neg = s[0] == '-';
  size_t start = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Decimal magnitude: position of the first significant digit plus the
    // exponent; positive means too large.
    const char *q = s.c_str() + start;
    long lead = 0;
    bool seen = false, point = false;
    for (; is_digit(*q) || *q == '.'; ++q) {
      if (*q == '.') {
        point = true;
      } else if (!seen && *q == '0') {
        if (point) --lead;
      } else {
        seen = true;
        if (!point) ++lead;
      }
    }
    long e = 0;
    if (*q == 'e' || *q == 'E') {
      ++q;
      bool eneg = *q == '-';
      if (*q == '+' || *q == '-') ++q;
      for (; is_digit(*q); ++q) e = std::min(e * 10 + (*q - '0'), 100000000L);
      if (eneg) e = -e;
    }
    v = lead + e > 0 ? HUGE_VAL : 0.0;
  }
  return neg ? -v : v;
}

// The common decimal form at once: a sign, at most 19 digits with an
// optional point, and nothing after them before end or a zero byte (without
// end, the zero byte), whose digits make an integer m up to 2^53 with at
// most 22 of them after the point.  m and the power of ten are then exact
// doubles, so their one division is the correctly rounded value, the same
// as the general conversion gives.  False when the text is not of that form
// (the general path then decides).
static bool decimal_fast(const char *p, const char *end, double *out) {
  static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // The byte at q, 0 past end; without end the text's own zero byte ends it,
  // and no scan below passes a zero byte, so no length is taken first.
  auto at = [end](const char *q) -> unsigned char { return !end || q < end ? (unsigned char)*q : 0; };
  const bool neg = at(p) == '-';
  if (at(p) == '+' || at(p) == '-') ++p;
  const char *const d0 = p;
  uint64_t m = 0;
  int digits = 0, after = 0;
  bool fits = true;  // at most 19 digits, gathered in m
  for (unsigned d; (d = at(p) - 0u - '0') < 10; ++p) {
    if (++digits > 19) fits = false;
    else m = m * 10 + d;
  }
  if (at(p) == '.') {
    for (unsigned d; (d = at(++p) - 0u - '0') < 10;) {
      if (++digits > 19) {
        fits = false;
      } else {
        m = m * 10 + d;
        ++after;
      }
    }
  }
  // A zero byte ends the text, as for parse_real.
  if (at(p) || digits == 0) return false;
  if (fits && m <= (UINT64_C(1) << 53)) {
    const double v = (double)m / tens[after];
    *out = neg ? -v : v;
    return true;
  }
  // A longer plain decimal, as dataset documents write full doubles: the
  // general conversion of the same digits, as the general path gives it,
  // without its copy of the text; out of range, that path decides.
  double v = 0;
  const auto [q, ec] = std::from_chars(d0, p, v);
  if (ec != std::errc() || q != p) return false;
  *out = neg ? -v : v;
  return true;
}

bool parse_real_n(const char *text, size_t n, double *out, bool allow_missing) {
  const char *end = text + n;
  const char *p = text;
  while (p < end && *p == ' ') ++p;
  if (decimal_fast(p, end, out)) return false;
  const std::string copy(text, n);
  return parse_real(copy.c_str(), out, allow_missing);
}

bool parse_real(const char *text, double *out, bool allow_missing) {
  if (decimal_fast(txt_skip_spaces(text), nullptr, out)) return false;
  // A name is no number: every number starts with a sign, a digit or a
  // point.
  const char first = *txt_skip_spaces(text);
  if (is_alpha(first) || first == '_') return true;
  switch (txt_isreal(text)) {
    case 0: *out = decimal_value(txt_skip_spaces(text)); return false;
    case 1: return parse_hexreal(text, out);
  }
  if (!allow_missing || text[0] != '.') return true;
  if (text[1] == 0) {
    *out = sys_missing;
    return false;
  }
  if (text[1] >= 'a' && text[1] <= 'z' && text[2] == 0) {
    *out = missing_value(text[1] - 'a' + 1);
    return false;
  }
  return true;
}

int parse_intrange(const char *text, int32_t *out) {
  double x;
  if (parse_real(text, &x, false)) return 1;
  if (!(x >= -2147483648.0 && x <= 2147483647.0)) return 2;
  *out = (int32_t)x;
  return 0;
}

bool dbl_toint(double x, int32_t *out) {
  if (x > -2147483649.0 && x < 2147483648.0) {
    *out = (int32_t)x;
    return false;
  }
  *out = x < 0 ? INT32_MIN : INT32_MAX;  // NaN counts as too large
  return true;
}

// Whether comb(n, r), 0 < r <= n/2, is taken to overflow: whether
// (n + 1) ln(n + 1) - (n + 1 - r) ln(n + 1 - r) - r ln r - 1 exceeds
// ln(1e300).  Written as given, the first two terms are each near n ln n
// and cancel once n is large beside r: the difference loses every digit (or
// is inf - inf near the top of the range), and an overflow would be let
// through to a product of r factors.  With m = n + 1 and q = m - r the sum
// is r ln(m/r) + q ln(m/q), and ln(m/q) = log1p(r/q): every term is
// positive and nothing cancels.
static bool comb_overflows(double n, double r) {
  const double m = n + 1, q = m - r;
  return r * std::log(m / r) + (q * std::log1p(r / q) - 1) > std::log(1e300);
}

double math_comb(double n, double k) {
  if (is_missing(n) || is_missing(k)) return sys_missing;
  double rn = math_round(n, 1), rk = math_round(k, 1);
  if (!(std::fabs(n - rn) < 1e-5 * std::max(1.0, rn)) ||
      !(std::fabs(k - rk) < 1e-5 * std::max(1.0, rk)))
    return sys_missing;
  n = rn;
  k = rk;
  if (!(n >= 0 && k >= 0 && n >= k)) return sys_missing;
  double r = std::min(k, n - k);
  if (n == 0 || r == 0) return 1;
  if (n > 1000 && comb_overflows(n, r)) return sys_missing;
  double c = 1;
  for (double i = 1; i <= r; ++i) {
    c *= n - r + i;
    c /= i;
  }
  return math_round(c, 1);
}

double math_sign(double a, double b) { return b < 0 ? -std::fabs(a) : std::fabs(a); }

// ---------------------------------------------------------------------------
// Confidence levels

constexpr int LEVEL_MAX_LEN = 33;

int level_error(const char *text, bool noisy) {
  if (!noisy) return 198;
  out_class = OUT_ERROR;
  if (!text) {
    error_line("level too long");
    out_flush();
    return 198;
  }
  const char *p = text;
  bool skipped = false;
  if (*p == '+') ++p, skipped = true;
  while (*p == '0') ++p, skipped = true;
  bool number = true;
  int points = 0;
  for (int i = 0; p[i] && i < LEVEL_MAX_LEN; ++i) {
    char c = p[i];
    if (is_digit(c) || (c == '.' && points++ == 0) || (c == '-' && !skipped)) continue;
    number = false;
    break;
  }
  double v = 0;
  if (number && parse_real(text, &v, false)) number = false;
  if (!number)
    error_line(text, " found where number expected");
  else if (v < 10 || v > 99.99)
    error_line("level() must be between 10 and 99.99 inclusive");
  else
    error_line("level() can have at most two digits after the decimal point");
  return 198;
}

int level_parse(double *out, const char *text, bool noisy) {
  const char *s = txt_skip_spaces(text);
  size_t n = strlen(s);
  if (n >= (size_t)LEVEL_MAX_LEN) return level_error(nullptr, noisy);
  char copy[LEVEL_MAX_LEN];
  memcpy(copy, s, n + 1);
  while (n > 0 && copy[n - 1] == ' ') copy[--n] = 0;
  const char *p = copy;
  if (*p == '+') ++p;
  while (*p == '0') ++p;
  if (!is_digit(p[0]) || !is_digit(p[1])) return level_error(copy, noisy);
  int hundredths = ((p[0] - '0') * 10 + (p[1] - '0')) * 100;
  p += 2;
  if (*p == '.') {
    ++p;
    if (is_digit(*p)) hundredths += (*p++ - '0') * 10;
    if (is_digit(*p)) hundredths += *p++ - '0';
  }
  if (*p) return level_error(copy, noisy);
  *out = hundredths / 100.0;
  return 0;
}

char *level_format(char *dst, double level) {
  // Two decimals with a period whatever the process locale, as "%6.2f"
  // gives in the C locale; the padding is trimmed anyway.
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, level, std::chars_format::fixed, 2);
  std::string t = ec == std::errc{} ? std::string(buf, end) : std::string();
  if (t.empty() || t.size() > 33) t = "00";
  if (t.size() >= 5 && t[2] == '.' && t[3] == '0' && t[4] == '0')
    t.resize(2);
  else if (t.size() >= 5 && t[4] == '0')
    t.resize(4);
  return strcpy(dst, t.c_str());
}

// ---------------------------------------------------------------------------
// Display formats

// Copies at most a format's worth of src into dst.
static void copy_format(char *dst, const char *src) {
  size_t n = strnlen(src, DFMT_SIZE - 1);
  memmove(dst, src, n);
  dst[n] = 0;
}

// 1 to 3 digits with a value from lo to hi; advances p.
static bool read_number(const char *&p, int lo, int hi, int32_t *v) {
  int n = 0, d = 0;
  while (is_digit(*p) && d < 3) n = n * 10 + (*p++ - '0'), ++d;
  if (d == 0 || is_digit(*p) || n < lo || n > hi) return false;
  *v = n;
  return true;
}

bool dfmt_parse(const char *text, int mode, FormatSpec *out) {
  FormatSpec work;
  FormatSpec &f = out ? *out : work;
  f = FormatSpec{};
  bool centred_ok = mode >= 10;
  int kinds = centred_ok ? mode - 10 : mode;
  if (!text || text[0] != '%' || strlen(text) > DFMT_SIZE - 1) return true;
  const char *p = text + 1;
  const char *q = (*p == '-' || *p == '~') ? p + 1 : p;
  if (*q == 'd' || *q == 't') {
    if (kinds == 2) return true;
    DateFormat rec{};
    if (tfmt_parse(&rec, text) != 0) return true;
    f.width = rec.width;
    f.justify = rec.justify == -1 ? -1 : 1;
    f.kind = 't';
    f.date_kind = rec.kind;
    return false;
  }
  if (*p == '-') f.justify = -1, ++p;
  else if (*p == '~') {
    if (!centred_ok) return true;
    f.justify = 0, ++p;
  }
  if (!read_number(p, 1, 244, &f.width)) return true;
  if (p[0] == 's' && p[1] == 0) {
    if (kinds == 1) return true;
    f.base = f.kind = 's';
    return false;
  }
  if (kinds == 2 || f.justify == 0) return true;
  if ((p[0] == 'x' || p[0] == 'H' || p[0] == 'L') && p[1] == 0) {
    f.kind = p[0];
    return p[0] == 'x' ? f.width != 21 : (f.width != 8 && f.width != 16);
  }
  if (*p != '.' && *p != ',') return true;
  f.decimal_comma = *p++ == ',';
  if (!read_number(p, 0, f.width - 1, &f.decimals)) return true;
  if (*p != 'e' && *p != 'f' && *p != 'g') return true;
  f.kind = *p++;
  f.base = f.kind == 'f' ? 'f' : 'g';
  if (f.kind != 'e' && *p == 'c') f.comma = 'c', ++p;
  return *p != 0;
}

int dfmt_width(const char *text) {
  FormatSpec f;
  return dfmt_parse(text, 13, &f) ? -1 : f.width;
}

void dfmt_canonical(char *dst, const char *src) {
  char out[DFMT_SIZE];
  FormatSpec f;
  if (dfmt_parse(src, 3, &f)) {
    copy_format(out, "%9.0g");
  } else if (f.decimal_comma) {
    copy_format(out, src);
    *strchr(out, ',') = '.';
    FormatSpec g;
    if (dfmt_parse(out, 3, &g) || g.decimal_comma) copy_format(out, "%9.0g");
  } else if (f.justify == 1 && f.comma != 'c') {
    copy_format(out, src);
  } else if (f.base == 's' || f.kind == 't' || f.kind == 'x' || f.kind == 'H' ||
             f.kind == 'L') {
    // Only the justification character goes.
    out[0] = '%';
    copy_format(out + 1, src + 2);
  } else {
    snprintf(out, sizeof out, "%%%d.%d%c", f.width, f.decimals, f.kind);
  }
  copy_format(dst, out);
}

void dfmt_to_old(char *dst, const char *src) {
  char c = 0;
  bool date = src[0] == '%' && (src[1] == 't' || src[1] == 'd');
  if (!date) {
    copy_format(dst, src);
    return;
  }
  c = src[1] == 't' ? src[2] : 'd';
  const char *old = "%10.0g";
  char tx[4] = {'%', 't', c, 0};
  switch (c) {
    case 'c':
    case 'C': old = "%15.0g"; break;
    case 'd': old = "%d"; break;
    case 'h':
    case 'm':
    case 'q':
    case 'w':
    case 'y': old = tx; break;
  }
  copy_format(dst, old);
}

char *dfmt_merge(const char *fmt, const char *data, char *out) {
  char res[DFMT_SIZE];
  copy_format(res, fmt);
  FormatSpec a, b;
  if (!dfmt_parse(fmt, 3, &a) && !dfmt_parse(data, 3, &b)) {
    if (b.kind == 'f' || b.kind == 'g') {
      char m[DFMT_SIZE];
      snprintf(m, sizeof m, "%%%d.%d%c%s", a.width, b.decimals, b.kind,
               b.comma == 'c' ? "c" : "");
      // Decimals not below fmt's width make no valid format: keep fmt.
      if (!dfmt_parse(m, 3, nullptr)) copy_format(res, m);
    } else if (b.kind == 't') {
      copy_format(res, data);
    }
  }
  copy_format(out, res);
  return out;
}

char *dfmt_merge_date(const char *fmt, const char *data, char *out) {
  dfmt_merge(fmt, data, out);
  FormatSpec a, b;
  if (!dfmt_parse(fmt, 3, &a) && !dfmt_parse(data, 3, &b) && b.kind == 't' && a.width < b.width)
    tfmt_make(out, b.date_kind, a.width);
  return out;
}

void txt_rjust(char *buf, int width) {
  width = std::min(width, TXT_RJUST_MAX);
  size_t n = strlen(buf);
  if (width <= 0 || n >= (size_t)width) return;
  size_t pad = (size_t)width - n;
  memmove(buf + pad, buf, n + 1);
  memset(buf, ' ', pad);
}

void print_value(const char *fmt, double x, const ValueLabelSet *labels, int width) {
  width = std::clamp(width, 0, TXT_RJUST_MAX);
  char buf[TXT_RJUST_MAX + 1];
  if (!labels || !vlab_lookup_ok(labels, x, buf, (size_t)width + 1))
    numfmt_number_to_n(buf, sizeof buf, fmt, x);
  txt_rjust(buf, width);
  out_text(buf);
}
