// Checks and converters of the words commands read: names and reserved
// words, integers and reals (decimal, the exact hexadecimal form, missing
// values), confidence levels and display formats; a few numeric helpers.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- Names ------------------------------------------------------------------
constexpr int NAME_MAX_LEN = 32;
constexpr int LMACNAME_SIZE = NAME_MAX_LEN + 2;  // "_", the name, NUL

// 0 when name is a valid name: at most 32 characters, a letter or "_" first,
// none of the punctuation characters; else 198, with the message when noisy.
[[nodiscard]] int name_check(const char *name, bool noisy);
// The message of an invalid name ("nothing found where name expected" for an
// empty one); 198.
int name_error(const char *name);
// Checks a local macro name and writes its stored form "_name" into buf
// (LMACNAME_SIZE bytes; null uses a work buffer).  Prints on failure; 198.
[[nodiscard]] int lmacname_check(char *buf, const char *name);
// 198 with "name invalid name (reserved word)" for a reserved name, else 0;
// the _all form also refuses the clause words (with, using, if, in, ...).
[[nodiscard]] int name_reserved_check(const char *name);
[[nodiscard]] int name_reserved_check_all(const char *name);
int name_reserved_error(const char *name);
// True for a clause word or a reserved name, without a message.
bool name_is_reserved(const char *name);
// name_check, then the reserved class-member names ("new" only for member
// variables); 198 with "name invalid member variable|object identifier".
[[nodiscard]] int cls_namecheck(bool member_var, const char *name, bool noisy);
[[nodiscard]] int cls_reserved_check(bool member_var, const char *name, bool noisy);

// The words that end a command's variable list.
inline constexpr const char *name_clause_words[] = {"with", "using", "if", "in", "%", "=", ","};

// ---- Numbers (leading blanks are skipped, and only blanks) -----------------
// 0 an optional sign and digits; 1 digits followed by anything else; 2 no
// digit.
int txt_isinteger(const char *text);
// The txt_isinteger code; on 0 out receives the value, held to the 32-bit
// bounds when the digits go beyond them.
[[nodiscard]] int parse_int(const char *text, int32_t *out);
[[nodiscard]] int parse_long(const char *text, int32_t *out);
// 0 a decimal number, 1 the hexadecimal real form (as %21x writes it), 2
// neither.
int txt_isreal(const char *text);
// The hexadecimal real form assembled bit by bit; true when text is not one.
[[nodiscard]] bool parse_hexreal(const char *text, double *out);
// A decimal number (d and D also mark the exponent), the hexadecimal form,
// and with allow_missing "." and ".a" to ".z".  Returns true on failure.
// Independent of the process locale.
[[nodiscard]] bool parse_real(const char *text, double *out, bool allow_missing);
// parse_real of the n bytes at text, read as text up to a zero byte among
// them.
[[nodiscard]] bool parse_real_n(const char *text, size_t n, double *out, bool allow_missing);
// The value of p..e when it is a plain decimal (an optional sign, digits,
// and a point with digits after it; no blanks) of at most 19 digits that
// make a whole number of at most 2^53: that number and the power of ten
// of the digits after the point are both exact doubles, so their one
// division is the correctly rounded value parse_real gives.  False, with
// out unchanged, for any other text (parse_real_n then decides).  Inline:
// the text readers convert every numeric field through it.
inline bool parse_plain_decimal(const char *p, const char *e, double *out) {
  static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  const bool neg = p < e && *p == '-';
  if (p < e && (*p == '-' || *p == '+')) ++p;
  const char *const d0 = p;
  uint64_t m = 0;
  for (unsigned d; p < e && (d = (unsigned)(unsigned char)*p - '0') < 10; ++p) m = m * 10 + d;
  const char *const point = p;
  if (p < e && *p == '.')
    for (unsigned d; ++p < e && (d = (unsigned)(unsigned char)*p - '0') < 10;) m = m * 10 + d;
  if (p != e) return false;
  const long after = point == e ? 0 : e - point - 1;
  const long digits = (point - d0) + after;
  if (digits == 0 || digits > 19 || m > (UINT64_C(1) << 53)) return false;
  const double v = (double)m / tens[after];
  *out = neg ? -v : v;
  return true;
}
// 0 and the value truncated toward zero for a real within the 32-bit range,
// 1 not a number, 2 out of range.
[[nodiscard]] int parse_intrange(const char *text, int32_t *out);
// x truncated toward zero, held to the 32-bit bounds (true when held).
bool dbl_toint(double x, int32_t *out);
// The binomial coefficient of comb(n, k); missing for non-integers, n < k,
// negative arguments and results beyond 1e300.
double math_comb(double n, double k);
// |a| with the sign of b (negative only when b < 0).
double math_sign(double a, double b);

// ---- Confidence levels -----------------------------------------------------
// Two integer digits with up to two decimals, 10 to 99.99; else 198 and,
// when noisy, the message of level_error.
[[nodiscard]] int level_parse(double *out, const char *text, bool noisy);
int level_error(const char *text, bool noisy);  // 198
// "95", "99.5", "90.25": the level in its shortest form.  dst: 34 bytes.
char *level_format(char *dst, double level);

// ---- Display formats -------------------------------------------------------
constexpr int DFMT_SIZE = 49;  // a display format text and its NUL

struct FormatSpec {
  int32_t justify = 1;   // 1 right, -1 left, 0 centred
  int32_t width = 0;     // 1-244; a date format's computed width
  int32_t decimals = 0;  // e, f, g formats only
  char base = 'g';       // 'f' for f formats, 's' strings, 'g' all others
  char kind = 'g';       // e f g s x H L, or t for every date format
  char date_kind = 0;    // d w m q h y c C g for date formats, else 0
  char comma = ' ';      // 'c' with thousands separators
  unsigned char decimal_comma = 0;  // 1 when written as %9,2f
};

// Modes of dfmt_parse: 1 numeric and date formats, 2 string formats, any
// other value both; adding 10 also allows centred (~) string formats.
// Returns true when text is not a valid format; out may be null.
[[nodiscard]] bool dfmt_parse(const char *text, int mode, FormatSpec *out);
int dfmt_width(const char *text);  // -1 for an invalid format
// The canonical form (no decimal comma, no left justification or comma flag
// in numeric formats); "%9.0g" for an invalid one.  dst: DFMT_SIZE bytes.
void dfmt_canonical(char *dst, const char *src);
// The form kept by dataset files of release 113.
void dfmt_to_old(char *dst, const char *src);
// fmt's width with data's style; a result that would not be valid is fmt.
char *dfmt_merge(const char *fmt, const char *data, char *out);
// dfmt_merge, except that a date format of data wider than fmt becomes the
// %t format of its kind at fmt's width (held to 9..79).
char *dfmt_merge_date(const char *fmt, const char *data, char *out);

// Right-justifies the text of buf (80 bytes) in width columns, at most 79.
constexpr int TXT_RJUST_MAX = 79;
void txt_rjust(char *buf, int width);
// Prints x literally, right-justified in width columns (at most 79): its
// text in the label set when it has one (cut to width), else x by fmt.
struct ValueLabelSet;
void print_value(const char *fmt, double x, const ValueLabelSet *labels, int width);
