// The number formatter: fixed ('f'), scientific ('e') and general ('g')
// layouts built from 19 correctly rounded decimal digits, missing values,
// decimal comma and thousands separators.  Results go to the message buffer;
// nothing here allocates.
#include "engine/output/numfmt.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/expr/datefmt.h"
#include "engine/expr/fmtwidth.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

static constexpr int kMaxField = 26;  // widest laid-out field before extra_width

// Above 0 while a number is written with a decimal point whatever the
// decimal-comma setting: per thread, so that the writers of text files may
// format on the pool's workers without touching the setting itself.
static thread_local int period_depth = 0;

// The decimal digits of a number: 0.05 has exponent -1, 123.4 exponent 3.
struct NumDigits {
  int exponent;
  int count;         // significant digits held
  char digits[20];   // count digits, NUL-terminated
  bool negative;
};

// Reads an optionally signed decimal number, stopping at the first other
// character; huge values are held at a bound so that nothing overflows.
static int read_signed(const char **pp) {
  const char *p = *pp;
  bool neg = false;
  if (*p == '-' || *p == '+') neg = *p++ == '-';
  int v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < 100000) v = v * 10 + (*p - '0');
    ++p;
  }
  *pp = p;
  return neg ? -v : v;
}

void numfmt_parse(NumFormat *f, const char *text) {
  const char *p = *text ? text + 1 : text;
  f->just = 1;
  if (*p == '-') {
    f->just = -1;
    ++p;
  }
  f->zero_fill = *p == '0';
  int width = read_signed(&p);
  f->explicit_comma = *p == ',';
  f->decimal_comma = *p == ',' || (dp != 0 && period_depth == 0);
  if (*p) ++p;
  int decimals = read_signed(&p);
  f->type = *p;
  f->comma = (*p && p[1] == 'c') ? 'c' : ' ';
  if (!(f->type == 'f' && f->comma == ' ')) f->zero_fill = false;
  // Formats reach here checked; the bounds keep unchecked texts inside the
  // message buffer.
  width = std::clamp(width, 0, NUMFMT_MAX_WIDTH);
  f->extra_width = width > kMaxField ? width - kMaxField : 0;
  f->width = std::min(width, kMaxField);
  f->decimals = (decimals > f->width || decimals < 0) ? 0 : decimals;
}

// The 19 digits of a whole number below 10^19 (its digits, then zeros), as
// the conversion below gives them; false for any other number.
static bool numfmt_digits_whole(NumDigits *d, double ax) {
  if (!(ax < 1e19) || ax != std::trunc(ax)) return false;
  auto res = std::to_chars(d->digits, d->digits + 20, (uint64_t)ax);
  const int n = (int)(res.ptr - d->digits);
  memset(res.ptr, '0', (size_t)(19 - n));
  d->digits[19] = 0;
  d->count = 19;
  d->exponent = n;
  return true;
}

// Powers of ten up to 10^19.
static constexpr auto POW10 = [] {
  std::array<uint64_t, 20> t{};
  t[0] = 1;
  for (size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
  return t;
}();

// The 19 correctly rounded significant digits (ties to even) of a number
// from 10^-8 to 2^53 that is not whole, by exact integer arithmetic: with
// ax = m * 2^-q, round(ax * 10^p) = round(m * 5^p / 2^(q-p)).  p is chosen
// so that the result has 19 digits: 10^18 <= *n < 10^19, ax about
// 0.n * 10^*exponent.  False outside that range.
static bool numfmt_exact19(double ax, uint64_t *digits, int *exponent) {
  if (!(ax >= 1e-8 && ax < 9007199254740992.0)) return false;
  const uint64_t bits = std::bit_cast<uint64_t>(ax);
  const int biased = (int)(bits >> 52);
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int q = 1075 - biased;  // ax = m * 2^-q, q > 0 here
  static constexpr uint64_t TEN18 = 1000000000000000000u;
  static constexpr auto POW5 = [] {
    std::array<uint64_t, 28> t{};
    t[0] = 1;
    for (size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 5;
    return t;
  }();
  // ax >= 2^k gives floor(log10(ax)) >= floor(k log10(2)), at most one more.
  const int k = biased - 1023;
  int p = 18 - (k >= 0 ? k * 78913 >> 18 : -((-k * 78913 + 262143) >> 18));
  for (int tries = 0; tries < 3; ++tries) {
    if (p < 0 || p > 27) return false;
    const unsigned __int128 prod = (unsigned __int128)m * POW5[p];
    const int s = q - p;
    unsigned __int128 n;
    if (s <= 0) {
      n = prod << -s;
    } else {
      n = prod >> s;
      const unsigned __int128 rest = prod - (n << s), half = (unsigned __int128)1 << (s - 1);
      if (rest > half || (rest == half && (n & 1))) ++n;
    }
    if (n >= (unsigned __int128)TEN18 * 10) {
      --p;
    } else if (n < TEN18) {
      ++p;
    } else {
      *digits = (uint64_t)n;
      *exponent = 19 - p;
      return true;
    }
  }
  return false;
}

static bool numfmt_digits_exact(NumDigits *d, double ax) {
  uint64_t n;
  if (!numfmt_exact19(ax, &n, &d->exponent)) return false;
  std::to_chars(d->digits, d->digits + 20, n);
  d->digits[19] = 0;
  d->count = 19;
  return true;
}

static void numfmt_digits(NumDigits *d, double x) {
  d->negative = std::signbit(x) && x != 0;
  const double ax = std::fabs(x);
  if (ax != 0 && (numfmt_digits_whole(d, ax) || numfmt_digits_exact(d, ax))) return;
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 18);
  *res.ptr = 0;
  const char *p = buf;
  d->negative = *p == '-';
  if (d->negative) ++p;
  int n = 0;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d->digits[n++] = *p;
  d->digits[n] = 0;
  d->count = n;
  const char *e = p + (*p == 'e');
  d->exponent = (x == 0) ? 1 : read_signed(&e) + 1;
}

// Rounds to n significant digits, half up on the decimal digits.
static void numfmt_round(NumDigits *d, int n) {
  if (n < 1) n = 1;
  if (n >= d->count) return;
  bool up = d->digits[n] >= '5';
  d->count = n;
  d->digits[n] = 0;
  if (!up) return;
  int i = n - 1;
  while (i >= 0 && d->digits[i] == '9') d->digits[i--] = '0';
  if (i >= 0) {
    ++d->digits[i];
  } else {
    d->digits[0] = '1';
    ++d->exponent;
  }
}

static char digit_at(const NumDigits &d, int i) { return i < d.count ? d.digits[i] : '0'; }

static char *put_blanks(char *o, int n) {
  for (; n > 0; --n) *o++ = ' ';
  return o;
}

// Pads to width: blanks behind for a left-justified layout, else in front.
static void numfmt_pad(char *s, int width, int just) {
  int len = (int)strlen(s);
  if (len >= width) return;
  if (just < 0) {
    memset(s + len, ' ', (size_t)(width - len));
  } else {
    memmove(s + width - len, s, (size_t)len);
    memset(s, ' ', (size_t)(width - len));
  }
  s[width] = 0;
}

// Strips blanks around the text, then pads behind to width.
static void numfmt_left(char *s, int width) {
  size_t b = strspn(s, " ");
  size_t len = strlen(s + b);
  while (len > 0 && s[b + len - 1] == ' ') --len;
  memmove(s, s + b, len);
  s[len] = 0;
  numfmt_pad(s, width, -1);
}

// Puts a "," after every group of three integer digits, counted from the
// right, in a laid-out number; keeps the text when it would pass width.
static void numfmt_insert_commas(char *s, int width) {
  int blanks = (int)strspn(s, " ");
  const char *p = s + blanks;
  bool neg = *p == '-';
  if (neg) ++p;
  int n = 0;
  while (p[n] >= '0' && p[n] <= '9') ++n;
  int seps = n > 0 ? (n - 1) / 3 : 0;
  if (seps == 0 || blanks < seps) return;
  char out[512];
  char *o = put_blanks(out, blanks - seps);
  if (neg) *o++ = '-';
  for (int i = 0; i < n; ++i) {
    *o++ = p[i];
    if (i < n - 1 && (n - 1 - i) % 3 == 0) *o++ = ',';
  }
  size_t rest = strlen(p + n);
  if ((o - out) + rest >= sizeof out) return;
  memcpy(o, p + n, rest + 1);
  if ((int)strlen(out) > width) return;
  strcpy(s, out);
}

// Scientific layout: d.ddde+XX, at least 8 wide.
static void numfmt_sci(char *out, const NumFormat &f, NumDigits d) {
  int w = std::max(f.width, 8);
  int shown = d.exponent - 1;
  int after = w - ((shown > 99 || shown < -99) ? 8 : 7);
  if (f.decimals >= 1 && f.decimals < after) after = f.decimals;
  if (after < 0) after = 0;
  numfmt_round(&d, after + 1);
  shown = d.exponent - 1;
  int ashown = shown < 0 ? -shown : shown;
  int expdigits = ashown > 99 ? 3 : 2;
  int pad = f.extra_width + w - (after + expdigits + 5);
  char *o = out;
  if (f.just >= 0) {
    o = put_blanks(o, pad);
    *o++ = d.negative ? '-' : ' ';
  } else if (d.negative) {
    *o++ = '-';
  }
  *o++ = digit_at(d, 0);
  *o++ = '.';
  for (int i = 1; i <= after; ++i) *o++ = digit_at(d, i);
  *o++ = 'e';
  *o++ = shown < 0 ? '-' : '+';
  if (expdigits == 3) *o++ = (char)('0' + ashown / 100);
  *o++ = (char)('0' + ashown / 10 % 10);
  *o++ = (char)('0' + ashown % 10);
  *o = 0;
  if (f.just < 0) numfmt_left(out, w + f.extra_width);
}

// The general field of width f.width (plus f.extra_width): right-justified
// blanks, the sign or a blank, the whole part, then, with flen digits of
// fraction, the point, lz zeros and those digits; left-justified the sign,
// the digits and the blanks.  The text fits: the caller checked its length.
static void put_general(char *out, const NumFormat &f, bool negative, const char *ipart, int ilen, int lz,
                        const char *frac, int flen) {
  const int pad = f.width - (ilen + 1 + (flen ? 1 + lz + flen : 0)) + f.extra_width;
  char *o = out;
  if (f.just >= 0) {
    o = put_blanks(o, pad);
    *o++ = negative ? '-' : ' ';
  } else if (negative) {
    *o++ = '-';
  }
  memcpy(o, ipart, (size_t)ilen);
  o += ilen;
  if (flen) {
    *o++ = '.';
    for (int i = 0; i < lz; ++i) *o++ = '0';
    memcpy(o, frac, (size_t)flen);
    o += flen;
  }
  if (f.just < 0) o = put_blanks(o, pad + (negative ? 0 : 1));
  *o = 0;
}

// General layout with decimals 0: as many significant digits as the width
// holds, no exponent.  False when the number does not fit.
static bool numfmt_general(char *out, const NumFormat &f, NumDigits d) {
  int w = f.width;
  int lz = d.exponent < 0 ? -d.exponent : 0;
  int s = w - 2 - lz;
  if (f.comma == 'c' && d.exponent > 3) {
    s -= (d.exponent - 1) / 3;
    if (s < 1) return false;
  }
  if (s < std::max(w - 6, 2) || s < d.exponent) return false;
  numfmt_round(&d, s);
  lz = d.exponent < 0 ? -d.exponent : 0;
  if (d.exponent > s) return false;

  int ni = d.exponent > 0 ? d.exponent : 0;
  if (ni > w - 1) return false;
  char ipart[64];
  int ilen = 0;
  int seps = (f.comma == 'c' && ni > 3) ? (ni - 1) / 3 : 0;
  if (ni + seps > w - 1) seps = 0;
  for (int i = 0; i < ni; ++i) {
    ipart[ilen++] = digit_at(d, i);
    if (seps && i < ni - 1 && (ni - 1 - i) % 3 == 0) ipart[ilen++] = ',';
  }
  // A number with more whole digits than the digits held has no fraction:
  // the fraction starts at the last digit held, not past the array.
  int fstart = std::min(ni, d.count), fend = d.count;
  while (fend > fstart && d.digits[fend - 1] == '0') --fend;
  int flen = fend > fstart ? fend - fstart : 0;

  if (ilen + 1 + (flen ? 1 + lz + flen : 0) > w) return false;
  put_general(out, f, d.negative, ipart, ilen, lz, d.digits + fstart, flen);
  return true;
}

// The general layout with decimals 0 of a whole number whose digits take
// at most the width less 2, as numfmt_general lays it out: blanks, the
// sign or a blank, the digits (left-justified: the sign, the digits, the
// blanks).  False for any other number.
static bool numfmt_general_whole(char *out, const NumFormat &f, double x) {
  if (f.width < 4 || !(x > -1e15 && x < 1e15) || x != std::trunc(x)) return false;
  const bool negative = x < 0;
  char digits[20];
  const auto res = std::to_chars(digits, digits + sizeof digits, (uint64_t)std::fabs(x));
  const int n = (int)(res.ptr - digits);
  if (n > f.width - 2) return false;
  put_general(out, f, negative, digits, n, 0, nullptr, 0);
  return true;
}

bool numfmt_exact_general = true;

// The number of digits numfmt_general shows of a number with exponent e in
// a plain general field of f's width, when it lays them out without
// refusing: 0 when it would refuse before rounding, or when the digits
// would be all 19.
static int numfmt_shown_count(const NumFormat &f, int e) {
  const int w = f.width;
  const int s = w - 2 - (e < 0 ? -e : 0);
  return s < std::max(w - 6, 2) || s < e || s >= 19 ? 0 : s;
}

// The 19 digits n rounded to their first s (1 <= s <= 18), half up on the
// first digit dropped.  Each power of ten is a constant divisor, so that
// the division is a multiplication.
static uint64_t numfmt_kept(uint64_t n, int s) {
  uint64_t kept = 0, rest = 0, half = 0;
  switch (19 - s) {
#define NUMFMT_DROP(k)                       \
  case k:                                    \
    kept = n / POW10[k], rest = n % POW10[k]; \
    half = POW10[k] / 2;                     \
    break;
    NUMFMT_DROP(1) NUMFMT_DROP(2) NUMFMT_DROP(3) NUMFMT_DROP(4) NUMFMT_DROP(5) NUMFMT_DROP(6)
    NUMFMT_DROP(7) NUMFMT_DROP(8) NUMFMT_DROP(9) NUMFMT_DROP(10) NUMFMT_DROP(11) NUMFMT_DROP(12)
    NUMFMT_DROP(13) NUMFMT_DROP(14) NUMFMT_DROP(15) NUMFMT_DROP(16) NUMFMT_DROP(17) NUMFMT_DROP(18)
#undef NUMFMT_DROP
    default:
      break;
  }
  return kept + (rest >= half);
}

// The digits of x as the general layout with decimals 0 and no thousands
// separators shows them (numfmt_general, after numfmt_digits and
// numfmt_round), for a number that is not whole and that layout takes:
// the 19 digits held as one integer and rounded to those shown by one
// division (half up on the first digit dropped).  False, with nothing
// rounded, for any other number, and when the rounding carries into
// another power of ten or the layout would fall back to the scientific
// one, which rounds the 19 digits its own way.
static bool numfmt_digits_shown(NumDigits *d, const NumFormat &f, double x) {
  const double ax = std::fabs(x);
  uint64_t n;
  int e;
  if (ax == std::trunc(ax) || !numfmt_exact19(ax, &n, &e)) return false;
  // numfmt_general's count of digits shown and its refusals before rounding;
  // with them passed it lays out any s digits.
  const int s = numfmt_shown_count(f, e);
  if (s == 0) return false;
  const uint64_t kept = numfmt_kept(n, s);
  if (kept == POW10[(size_t)s]) return false;
  std::to_chars(d->digits, d->digits + sizeof d->digits, kept);  // s digits
  d->digits[s] = 0;
  d->count = s;
  d->exponent = e;
  d->negative = x < 0;
  return true;
}

// General layout with decimals d: d significant digits in a field chosen by
// the size of the number, or scientific when it has no room.  The field is
// laid out without the width beyond 26 and then padded to the whole width,
// so that %30.2g is as wide as %30.0g.
static void numfmt_general_sig(char *out, NumFormat f, const NumDigits &digits) {
  int w = std::max(f.width, 4);
  int d = std::max(std::min(f.decimals, w - 2), 2);
  int e = digits.exponent;
  int whole = w + f.extra_width;
  f.extra_width = 0;
  int field = 0;
  if (e > 0) {
    if (e <= w - 2) field = e <= std::min(d + 2, w) - 2 ? std::min(w, d + 2) : e + 2;
  } else {
    int k = 1 - e;
    if (d > w - 6) {
      if (k + d + 1 <= w) field = k + d + 1;
      else if (k <= 7) field = w;
    } else if (k < 6 && k + d + 1 <= w) {
      field = k + d + 1;
    }
  }
  if (field == 0) {  // scientific fallback
    int shown = e - 1;
    if (shown > 99 || shown < -99) {
      if (w - 7 >= d) f.width = d + 7;
    } else if (w - 6 >= d) {
      f.width = d + 6;
    }
    f.decimals = 0;
    numfmt_sci(out, f, digits);
    numfmt_pad(out, whole, f.just);
    return;
  }
  char comma = f.comma;
  f.width = field;
  f.decimals = 0;
  f.comma = ' ';
  if (!numfmt_general(out, f, digits)) {
    numfmt_sci(out, f, digits);
  } else if (comma == 'c' && (int)strlen(out) < w) {
    char tmp[512];
    strcpy(tmp, out);
    size_t len = strlen(tmp);
    while (len > 0 && tmp[len - 1] == ' ') tmp[--len] = 0;
    numfmt_insert_commas(tmp, w);
    if ((int)strlen(tmp) <= w) strcpy(out, tmp);
  }
  numfmt_pad(out, whole, f.just);
}

// Fixed layout through a printf-style conversion in the C locale.  Returns
// the field width used, or 0 when the number went to the scientific layout.
static int numfmt_fixed(char *out, NumFormat f, const NumDigits &d, double x) {
  if (d.exponent > 0) {
    int nonneg = d.negative ? 0 : 1, nodec = f.decimals == 0 ? 1 : 0;
    int fit = f.width - f.decimals - 2 + nonneg + nodec;
    if (d.exponent > fit) {
      int need = d.exponent + f.decimals + 2 - nonneg - nodec;
      if (need > 8) {
        f.extra_width = 0;  // an 'f' field is at most 26 wide, in either layout
        numfmt_sci(out, f, d);
        return 0;
      }
      f.width = need;
    }
  }
  if (f.comma == 'c') {
    snprintf(out, OUT_MSGBUF_SIZE, "%*.*f", f.width, f.decimals, x);
    numfmt_insert_commas(out, f.width);
    if (f.just < 0) numfmt_left(out, f.width);
  } else if (f.zero_fill) {
    snprintf(out, OUT_MSGBUF_SIZE, "%0*.*f", f.width, f.decimals, x);
  } else {
    int w = f.decimal_comma ? f.width : f.just * f.width;
    snprintf(out, OUT_MSGBUF_SIZE, "%*.*f", w, f.decimals, x);
  }
  return f.width;
}

// The text of a missing value into text (4 bytes).
static const char *missing_text_into(char *text, double x) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  unsigned code = (unsigned)((bits >> 40) & 0xFF);
  if (std::isnan(x) || !(x >= sys_missing) || code == 0) {
    text[0] = '.';
    text[1] = 0;
  } else if (code > 26) {
    memcpy(text, ".z_", 4);
  } else {
    text[0] = '.';
    text[1] = (char)('a' + code - 1);
    text[2] = (bits & ((uint64_t{1} << 40) - 1)) ? '_' : 0;
    text[3] = 0;
  }
  return text;
}

const char *numfmt_missing_text(double x) {
  static char text[4];
  return missing_text_into(text, x);
}

// A text in a string field as wide as the display format.
static void numfmt_string_field(char *out, const char *format, const char *text) {
  char sf[16];
  numfmt_strfmt(format, sf, 0);
  int width = atoi(sf + 1);
  snprintf(out, OUT_MSGBUF_SIZE, "%*s", width, text);
}

// The text of x by the display format into out (OUT_MSGBUF_SIZE bytes);
// parsed, when given, is the format already taken apart.
static char *numfmt_into(char *out, const char *format, const NumFormat *parsed, double x) {
  const char *p = *format ? format + 1 : format;
  if (x == 0) x = 0.0;  // negative zero prints as zero
  if (strncmp(p, "21x", 3) == 0) return numfmt_hexreal(out, x);
  if (p[0] == '1' && p[1] == '6' && (p[2] == 'H' || p[2] == 'L'))
    return numfmt_bytes(out, x, 16, p[2]);
  if (p[0] == '8' && (p[1] == 'H' || p[1] == 'L')) return numfmt_bytes(out, x, 8, p[1]);
  // NaN and minus infinity have no layout of their own: they show as "."
  if (!(x >= sys_missing) && !std::isfinite(x)) x = sys_missing;
  if (x >= sys_missing) {
    char missing[4];
    numfmt_string_field(out, format, missing_text_into(missing, x));
    return out;
  }
  if (p[0] == 'd' || p[0] == 't' || ((p[0] == '-' || p[0] == '~') && (p[1] == 'd' || p[1] == 't')))
    return tfmt_format_value(out, format, x);

  NumFormat f;
  if (parsed) f = *parsed;
  else numfmt_parse(&f, format);
  const bool plain_general = f.type == 'g' && f.decimals == 0 && f.comma == ' ';
  if (plain_general && numfmt_general_whole(out, f, x)) return out;
  NumDigits d;
  if (!(plain_general && numfmt_exact_general && numfmt_digits_shown(&d, f, x))) numfmt_digits(&d, x);
  int fixed_width = 0;
  if (f.type == 'f') {
    fixed_width = numfmt_fixed(out, f, d, x);
  } else if (f.type == 'g' && f.decimals == 0) {
    if (!numfmt_general(out, f, d)) {
      bool done = false;
      if (f.comma == 'c') {
        f.comma = ' ';
        done = numfmt_general(out, f, d);
      }
      if (!done) numfmt_sci(out, f, d);
    }
  } else if (f.type == 'g') {
    numfmt_general_sig(out, f, d);
  } else {
    numfmt_sci(out, f, d);
  }
  if (f.decimal_comma) {
    for (char *c = out; *c; ++c) {
      if (*c == '.') *c = ',';
      else if (*c == ',') *c = '.';
    }
    if (fixed_width > 0 && f.just < 0) numfmt_left(out, fixed_width);
  }
  return out;
}

char *numfmt_number(const char *format, double x) {
  return numfmt_into(out_msg_buffer, format ? format : "%9.0g", nullptr, x);
}

char *numfmt_number_labeled(const char *format, double x, const ValueLabelSet *set) {
  char text[NUMFMT_MAX_WIDTH + 1];
  if (!set || !vlab_lookup_ok(set, x, text, sizeof text)) return numfmt_number(format, x);
  if (format && *format) {
    const char *p = format + 1;
    int cut = read_signed(&p);
    if (cut >= 1 && cut <= 32000 && (size_t)cut < strlen(text)) text[cut] = 0;
  }
  numfmt_string_field(out_msg_buffer, format ? format : "%9.0g", text);
  return out_msg_buffer;
}

// Runs fn into the message buffer and copies its result into dst (cut to
// n-1 characters), keeping the message buffer's former content.
template <typename Fn>
static char *numfmt_keep_buffer(char *dst, size_t n, Fn fn) {
  if (n == 0) return dst;
  if (dst == out_msg_buffer) {
    fn();
    if (n < OUT_MSGBUF_SIZE) dst[n - 1] = 0;
    return dst;
  }
  char saved[OUT_MSGBUF_SIZE];
  memcpy(saved, out_msg_buffer, sizeof saved);
  fn();
  size_t len = strnlen(out_msg_buffer, OUT_MSGBUF_SIZE - 1);
  if (len > n - 1) len = n - 1;
  memcpy(dst, out_msg_buffer, len);
  dst[len] = 0;
  memcpy(out_msg_buffer, saved, sizeof saved);
  return dst;
}

// numfmt_number into dst of n bytes through a buffer of its own, so that
// the message buffer is never touched.
char *numfmt_number_to_n(char *dst, size_t n, const char *format, double x) {
  if (n == 0) return dst;
  char text[OUT_MSGBUF_SIZE];
  numfmt_into(text, format ? format : "%9.0g", nullptr, x);
  size_t len = strnlen(text, OUT_MSGBUF_SIZE - 1);
  if (len > n - 1) len = n - 1;
  memcpy(dst, text, len);
  dst[len] = 0;
  return dst;
}

char *numfmt_number_to(char *dst, const char *format, double x) {
  return numfmt_number_to_n(dst, OUT_MSGBUF_SIZE, format, x);
}

char *numfmt_number_labeled_to(char *dst, const char *format, double x,
                               const ValueLabelSet *set) {
  return numfmt_keep_buffer(dst, OUT_MSGBUF_SIZE,
                            [&] { numfmt_number_labeled(format, x, set); });
}

size_t numfmt_whole_text(char *dst, double x) {
  if (!(x > -1e15 && x < 1e15) || x != std::trunc(x)) return 0;
  const auto n = (int64_t)x;
  const auto res = std::to_chars(dst, dst + 17, n);
  *res.ptr = 0;
  return (size_t)(res.ptr - dst);
}

// "%18.0g" of a whole number below 10^15 in magnitude, the text of every
// loop counter and macro number: the digits right-aligned in 18 places,
// one of them the sign's.  False for any other format or number.
static bool numfmt_whole_g18(char *dst, const char *format, double x) {
  if (!numfmt_is_g18(format)) return false;
  char digits[20];
  const size_t len = numfmt_whole_text(digits, x);
  if (len == 0) return false;
  const bool negative = digits[0] == '-';
  const size_t pad = 17 - (len - negative);
  memset(dst, ' ', pad);
  dst[pad] = negative ? '-' : ' ';
  memcpy(dst + pad + 1, digits + negative, len - negative);
  dst[18] = 0;
  return true;
}

char *numfmt_number_period(char *dst, const char *format, double x) {
  if (numfmt_whole_g18(dst, format, x)) return dst;
  ++period_depth;
  numfmt_number_to(dst, format, x);
  --period_depth;
  return dst;
}

void numfmt_prepare_period(NumFormatPeriod *p, const char *format) {
  snprintf(p->format, sizeof p->format, "%s", format ? format : "%9.0g");
  ++period_depth;
  numfmt_parse(&p->parsed, p->format);
  --period_depth;
  const NumFormat &f = p->parsed;
  p->plain_general = p->format[0] == '%' && p->format[1] >= '1' && p->format[1] <= '9' && f.type == 'g' &&
                     f.decimals == 0 && f.comma == ' ' && f.just > 0 && !f.decimal_comma;
}

char *numfmt_prepared_period(char *dst, const NumFormatPeriod &p, double x) {
  ++period_depth;
  numfmt_into(dst, p.format, &p.parsed, x);
  --period_depth;
  return dst;
}

// The text of a number in a right-justified plain general field without
// its blanks, straight from its digits: the sign when negative, the whole
// part's digits, and the point, the leading zeros and the fraction's digits
// when there is a fraction; what numfmt_general_whole and numfmt_general
// lay out, less the blanks in front.  0 for a number they would not lay out
// that way.
static size_t numfmt_plain_general_text(char *dst, const NumFormat &f, double x) {
  char *o = dst;
  if (x < 0) *o++ = '-';
  const double ax = std::fabs(x);
  if (ax < 1e15 && ax == std::trunc(ax)) {
    if (f.width < 4) return 0;
    const auto res = std::to_chars(o, o + 20, (uint64_t)ax);
    return res.ptr - o > f.width - 2 ? 0 : (size_t)(res.ptr - dst);
  }
  uint64_t n;
  int e;
  if (!numfmt_exact19(ax, &n, &e)) return 0;
  const int s = numfmt_shown_count(f, e);
  if (s == 0) return 0;
  const uint64_t kept = numfmt_kept(n, s);
  if (kept == POW10[(size_t)s]) return 0;
  char digits[20];
  std::to_chars(digits, digits + sizeof digits, kept);  // s digits, the first not 0
  int end = s;
  while (end > 0 && digits[end - 1] == '0') --end;
  const int whole = e > 0 ? e : 0;
  memcpy(o, digits, (size_t)whole);
  o += whole;
  if (end > whole) {
    *o++ = '.';
    for (int z = e; z < 0; ++z) *o++ = '0';
    memcpy(o, digits + whole, (size_t)(end - whole));
    o += end - whole;
  }
  return (size_t)(o - dst);
}

size_t numfmt_prepared_period_text(char *dst, const NumFormatPeriod &p, double x) {
  if (p.plain_general)
    if (const size_t n = numfmt_plain_general_text(dst, p.parsed, x)) return n;
  numfmt_prepared_period(dst, p, x);
  const size_t blanks = strspn(dst, " ");
  const size_t n = strlen(dst + blanks);
  memmove(dst, dst + blanks, n + 1);
  return n;
}

bool numfmt_period_on_workers(const char *format) {
  const char *p = *format ? format + 1 : format;
  if (*p == '-' || *p == '~') ++p;
  return !(p[0] == 't' && p[1] == 'C');
}

void numfmt_widen(char *format, int n) {
  if (n > NUMFMT_MAX_WIDTH) n = NUMFMT_MAX_WIDTH;
  if (!*format) return;
  const char *p = format + 1;
  if (p[0] == 'd' || p[0] == 't' || (p[0] == '-' && (p[1] == 'd' || p[1] == 't'))) return;
  NumFormat f;
  numfmt_parse(&f, format);
  if (f.width + f.extra_width >= n) return;
  if (f.type != 'e' && f.type != 'f' && f.type != 'g') return;
  snprintf(format + 1, VAR_FORMAT_SIZE - 1, f.explicit_comma ? "%d,%d%c%s" : "%d.%d%c%s", n,
           f.decimals, f.type, f.comma == 'c' ? "c" : "");
}

void numfmt_widen_for_labels(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, (int)var_table.count);
  for (int v = first; v <= last; ++v) {
    if (var_table.types[v - 1] <= 244 || !var_table.label_names[v - 1][0]) continue;
    const ValueLabelSet *set = vlab_find(var_table.label_names[v - 1]);
    if (set) numfmt_widen(var_table.formats[v - 1], vlab_maxlen(set));
  }
}

char *numfmt_mem_size(char *dst, uint32_t bytes) {
  if (bytes % 1048576u == 0)
    snprintf(dst, 12, "%" PRIu32 "M", bytes / 1048576u);
  else
    snprintf(dst, 12, "%" PRIu32 "k", bytes / 1024u);
  return dst;
}

char *numfmt_uint_commas(char *dst, uint32_t value, int width) {
  snprintf(dst, 11, "%" PRIu32, value);
  return numfmt_commas(dst, width);
}

char *numfmt_commas(char *text, int width) {
  size_t len = strlen(text);
  if (len >= 80 || width >= 80 || len == 0 || (int)(len + (len - 1) / 3) > width) return text;
  char sep = dp ? '.' : ',';
  const char *s = text;
  const char *e = text + len;
  while (*s == ' ') ++s;
  while (e > s && e[-1] == ' ') --e;
  bool neg = s < e && *s == '-';
  if (neg) {
    ++s;
    while (s < e && *s == ' ') ++s;
  }
  int m = (int)(e - s);
  char digits[96];
  char *o = digits;
  for (int i = 0; i < m; ++i) {
    int left = m - i;
    if (i > 0 && (left == 3 || left == 6 || left == 9)) *o++ = sep;
    *o++ = s[i];
  }
  *o = 0;
  return numfmt_right_justify(text, digits, neg, width);
}

char *numfmt_right_justify(char *dst, const char *digits, bool negative, int width) {
  size_t dlen = strlen(digits);
  int pad = width - (int)dlen - (negative ? 1 : 0);
  if (pad < 0) pad = 0;
  size_t at = (size_t)pad + (negative ? 1 : 0);
  memmove(dst + at, digits, dlen + 1);
  memset(dst, ' ', (size_t)pad);
  if (negative) dst[pad] = '-';
  return dst;
}
