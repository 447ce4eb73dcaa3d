// insheet: a delimited text file, as spreadsheets write it, into an empty
// dataset.  The engine reads its source in passes (the delimiter, the size,
// the names line and the column types, then the data), rewinding between
// them; the source is a file or a text buffer.
#include "engine/datacmd/insheet.h"

#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/rename.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/infile.h"
#include "engine/datacmd/retype.h"
#include "engine/datacmd/textsource.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "engine/core/dataeditor.h"
#include "editors/deditclip.h"
#include "w/console.h"
#include "w/msgbox.h"

namespace {

constexpr int ISH_FIELD_MAX = 244;
constexpr int ISH_BUFSIZE = 65536;

struct IshField {
  std::string text;
  std::string_view view;  // the field: text, or its bytes in the block
  bool ended_line = false;
  bool exhausted = false;  // no field: the input is over
};

struct Insheet {
  TextSource src{ISH_BUFSIZE};
  int delim = 0;
  int ncols = 0;
  int64_t nrows = 0;
  int64_t line = 1;        // the line counter of error messages
  int64_t first_line = 1;  // the line the data begin on
  int names = -1;          // 1 names line, 0 none, -1 decide
  bool keep_case = false;
  bool dbl = false;
  std::vector<int> codes, widths;
  std::vector<std::string> varnames;  // names from the command's varlist
  bool mid_eof = false;    // the input ended inside the previous line
  bool at_line_start = true;
  bool stops[256] = {};    // the bytes that end the common field: set_stops
};

// The common field ends at the delimiter or a line end; a quote or a
// carriage return sends it to the reading one character at a time.
void ish_set_stops(Insheet &s) {
  for (int c : {(int)'\n', (int)'\r', (int)'"', s.delim}) s.stops[(unsigned char)c] = true;
}

// Reads one character for a field: after a line end, further line ends
// and blanks are passed over (counted as lines).
int ish_getc(Insheet &s) {
  int c = s.src.getc();
  if (c == '\n') {
    ++s.line;
    int d;
    while ((d = s.src.getc()) == '\n' || d == ' ')
      if (d == '\n') ++s.line;
    if (d >= 0) s.src.unget(d);
  }
  return c;
}

// The first byte of p..e that ends the common field, or e: eight bytes at
// a time (the lowest byte found equal to a stop is exact), then one by one.
const unsigned char *ish_find_stop(const Insheet &s, const unsigned char *p, const unsigned char *e) {
  constexpr uint64_t ONES = 0x0101010101010101u, HIGHS = 0x8080808080808080u;
  const uint64_t d = ONES * (unsigned char)s.delim;
  for (; e - p >= 8; p += 8) {
    uint64_t v;
    memcpy(&v, p, 8);
    uint64_t hit = 0;
    for (uint64_t c : {ONES * '\n', ONES * '\r', ONES * '"', d}) {
      const uint64_t x = v ^ c;
      hit |= (x - ONES) & ~x & HIGHS;
    }
    if (hit) return p + __builtin_ctzll(hit) / 8;
  }
  while (p < e && !s.stops[*p]) ++p;
  return p;
}

// Moves the source past the line end at q, as ish_getc reads it, with the
// blank lines and blanks after it.  The field's bytes stay in the block
// unless passing over them reads the next one: false then, and nothing is
// read (the caller copies the field first).
bool ish_line_end_in_block(Insheet &s, const unsigned char *q, const unsigned char *e) {
  const unsigned char *r = q;
  while (r < e && (*r == '\n' || *r == '\r' || *r == ' ')) ++r;
  s.src.pos = (size_t)(q - (const unsigned char *)s.src.data());
  if (r == e) return false;
  (void)ish_getc(s);
  return true;
}

// The common field read from the block at once: unquoted, or quoted as a
// whole without a line end inside the quotes, and ended by the delimiter
// or a line end inside the block.  False, with nothing read, for any
// other field.
bool ish_field_in_block(Insheet &s, IshField &f) {
  if (s.src.pending >= 0) return false;
  const unsigned char *p = (const unsigned char *)s.src.data() + s.src.pos;
  const unsigned char *e = (const unsigned char *)s.src.data() + s.src.count;
  const unsigned char *q = ish_find_stop(s, p, e);
  if (q == e) return false;
  const unsigned char *z;
  bool quoted = false;
  if (*q == '"') {
    if (s.delim == '"') return false;
    // Only blanks before the quote, the closing quote in the block with
    // no line end before it, and the field's end right after it.
    for (const unsigned char *b = p; b < q; ++b)
      if (*b != ' ') return false;
    const unsigned char *open = q + 1, *close = open;
    while (close < e && *close != '"' && *close != '\n' && *close != '\r') ++close;
    if (close + 1 >= e || *close != '"') return false;
    q = close + 1;
    if (*q != s.delim && *q != '\n' && *q != '\r') return false;
    p = open;
    z = p + std::min<size_t>((size_t)(close - open), ISH_FIELD_MAX);
    quoted = true;
  } else {
    z = p + std::min<size_t>((size_t)(q - p), ISH_FIELD_MAX);
  }
  const bool line_end = *q == '\n' || *q == '\r';
  if (!line_end && *q != s.delim) return false;
  if (!quoted) {
    while (p < z && *p == ' ') ++p;
    while (z > p && z[-1] == ' ') --z;
  }
  f.view = std::string_view((const char *)p, (size_t)(z - p));
  if (line_end) {
    if (!ish_line_end_in_block(s, q, e)) {
      f.text.assign(f.view);
      f.view = f.text;
      (void)ish_getc(s);
    }
  } else {
    s.src.pos = (size_t)(q - (const unsigned char *)s.src.data()) + 1;
  }
  f.ended_line = line_end;
  s.at_line_start = line_end;
  return true;
}

// The stops of a line in order: the bytes that end the common field (as
// ish_find_stop finds them), sixteen bytes compared at once and the hits
// of each block kept as a bit mask, so that the fields of a line cost one
// scan of its bytes.
struct IshStopScan {
  const Insheet &s;
  const unsigned char *const e;
  const unsigned char *block = nullptr;  // the sixteen bytes mask covers
  unsigned mask = 0;
#ifdef __SSE2__
  const __m128i nl = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), quote = _mm_set1_epi8('"'),
                dl = _mm_set1_epi8((char)s.delim);
#endif

  IshStopScan(const Insheet &ins, const unsigned char *end) : s(ins), e(end) {}

  // The first stop at or after p, or e.
  const unsigned char *next(const unsigned char *p) {
#ifdef __SSE2__
    for (;;) {
      if (block && p >= block && p < block + 16) {
        if (const unsigned m = mask & (~0u << (p - block))) return block + __builtin_ctz(m);
        p = block + 16;
      }
      if (e - p < 16) break;
      const __m128i v = _mm_loadu_si128((const __m128i *)p);
      const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nl), _mm_cmpeq_epi8(v, cr)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, dl)));
      block = p;
      mask = (unsigned)_mm_movemask_epi8(hit);
    }
#endif
    return ish_find_stop(s, p, e);
  }
};

// The rest of the line at the source's position split into its fields at
// once, when every field is a common one (as ish_field_in_block reads it)
// and the line's end with the blank lines and blanks after it lies inside
// the block: each(j, field) receives the fields in order as they are found
// (views into the block), *count their number, and the source stands at
// the next line.  False, with nothing read, for any other line; the field
// reader takes it then, and passes the fields each received again, so
// each must be one that can be repeated.
template <class Each>
bool ish_split_line(Insheet &s, int *count, Each &&each) {
  if (s.mid_eof || s.src.pending >= 0 || s.delim == '"') return false;
  const unsigned char *const base = (const unsigned char *)s.src.data();
  const unsigned char *p = base + s.src.pos, *const e = base + s.src.count;
  IshStopScan scan(s, e);
  int n = 0;
  for (;;) {
    const unsigned char *q = scan.next(p);
    if (q == e) return false;
    const unsigned char *a = p, *z;
    if (*q == '"') {
      // Only blanks before the quote, the closing quote with no line end
      // before it, and the field's end right after it.
      for (const unsigned char *b = p; b < q; ++b)
        if (*b != ' ') return false;
      const unsigned char *close = scan.next(q + 1);
      while (close < e && *close != '"' && *close != '\n' && *close != '\r') close = scan.next(close + 1);
      if (close + 1 >= e || *close != '"') return false;
      a = q + 1;
      z = a + std::min<size_t>((size_t)(close - a), ISH_FIELD_MAX);
      q = close + 1;
      if (*q != s.delim && *q != '\n' && *q != '\r') return false;
    } else {
      z = a + std::min<size_t>((size_t)(q - a), ISH_FIELD_MAX);
      while (a < z && *a == ' ') ++a;
      while (z > a && z[-1] == ' ') --z;
    }
    each(n++, std::string_view((const char *)a, (size_t)(z - a)));
    if (*q != '\n' && *q != '\r') {
      p = q + 1;  // the delimiter
      continue;
    }
    const unsigned char *r = q;
    while (r < e && (*r == '\n' || *r == '\r' || *r == ' ')) ++r;
    if (r == e) return false;
    s.src.pos = (size_t)(q - base);
    (void)ish_getc(s);
    s.at_line_start = true;
    *count = n;
    return true;
  }
}

void ish_restart(Insheet &s) {
  (void)s.src.rewind();
  s.line = s.first_line;
  s.mid_eof = false;
  s.at_line_start = true;
}

int ish_read_field(Insheet &s, IshField &f) {
  f.text.clear();
  f.view = {};
  f.ended_line = false;
  f.exhausted = false;
  if (s.mid_eof) {
    s.mid_eof = false;
    f.ended_line = f.exhausted = true;
    return 0;
  }
  if (int brk = poll_step()) return brk;
  if (ish_field_in_block(s, f)) return 0;
  bool inside = false, quoted = false;
  bool any = false;
  for (;;) {
    const int c = ish_getc(s);
    if (c < 0) {
      if (s.src.error) return 691;
      if (!any && s.at_line_start) {
        f.ended_line = f.exhausted = true;
        return 0;
      }
      s.mid_eof = true;
      f.ended_line = true;
      break;
    }
    any = true;
    if (c == '"') {
      if (!inside) {
        f.text.clear();
        quoted = true;
      }
      inside = !inside;
      continue;
    }
    if (!inside && (c == s.delim || c == '\n')) {
      f.ended_line = c == '\n';
      break;
    }
    const char ch = c == '\n' ? ' ' : (char)c;
    if (f.text.size() < (size_t)ISH_FIELD_MAX) f.text.push_back(ch);
  }
  s.at_line_start = f.ended_line;
  if (!quoted) {
    size_t a = 0, z = f.text.size();
    while (a < z && f.text[a] == ' ') ++a;
    while (z > a && f.text[z - 1] == ' ') --z;
    f.text.resize(z);
    f.text.erase(0, a);
  }
  f.view = f.text;
  return 0;
}

// One raw line for guessing the delimiter: commas and tabs outside quotes;
// false at the end of the input.
bool ish_count_line(Insheet &s, int *commas, int *tabs) {
  *commas = *tabs = 0;
  bool inside = false, any = false;
  for (;;) {
    const int c = ish_getc(s);
    if (c < 0) return any;
    any = true;
    if (c == '\n') return true;
    if (c == '"') inside = !inside;
    else if (!inside && c == ',') ++*commas;
    else if (!inside && c == '\t') ++*tabs;
  }
}

int ish_guess_delim(Insheet &s) {
  ish_restart(s);
  int c0, t0;
  (void)ish_count_line(s, &c0, &t0);
  if (c0 && !t0) return ',';
  if (!c0) return '\t';
  for (;;) {
    int c, t;
    if (!ish_count_line(s, &c, &t)) c = t = 0;
    const bool cd = c != c0, td = t != t0;
    if (cd && td) return -615;
    if (cd) return '\t';
    if (td) return ',';
  }
}

bool ish_missing_text(std::string_view t) {
  return t.empty() || t == "." || (t.size() == 2 && t[0] == '.' && t[1] >= 'a' && t[1] <= 'z');
}

// The type code a plain decimal needs (a sign, digits, a point and
// digits, nothing else), found from its digits alone: a whole number by its
// value, any other as a float (a double with dbl).  0 for any other text,
// and for one of more than 19 digits or beyond 2^53 as an integer of its
// digits, which the full conversion decides.  Within those bounds the
// conversion's value is whole exactly when the digits after the point are
// all zero, so the codes agree with type_needed_for of the value.
int ish_quick_code(std::string_view t, bool dbl) {
  const char *p = t.data(), *e = p + t.size();
  const bool neg = p < e && *p == '-';
  if (p < e && (*p == '-' || *p == '+')) ++p;
  uint64_t whole = 0, m = 0;
  int digits = 0;
  bool fraction = false;
  for (; p < e && (unsigned)(*p - '0') < 10; ++p, ++digits) {
    whole = whole * 10 + (uint64_t)(*p - '0');
    if (digits >= 19) return 0;
  }
  m = whole;
  if (p < e && *p == '.') {
    for (++p; p < e && (unsigned)(*p - '0') < 10; ++p, ++digits) {
      if (digits >= 19) return 0;
      m = m * 10 + (uint64_t)(*p - '0');
      if (*p != '0') fraction = true;
    }
  }
  if (p != e || digits == 0 || m > (uint64_t{1} << 53)) return 0;
  if (fraction) return dbl ? 5 : 4;
  const int64_t n = neg ? -(int64_t)whole : (int64_t)whole;
  if (n >= -127 && n <= CELL_BYTE_MAX) return 1;
  if (n >= -32767 && n <= CELL_INT_MAX) return 2;
  if (n >= -2147483647 && n <= CELL_LONG_MAX) return 3;
  return 5;
}

// The type of a column after field t.
void ish_type_field(bool dbl, int &code, int &width, std::string_view t) {
  if (ish_missing_text(t)) return;
  width = std::max(width, (int)t.size());
  if (code <= 5) {
    if (const int quick = ish_quick_code(t, dbl)) {
      code = std::max(code, quick);
      return;
    }
    double x;
    if (parse_real_n(t.data(), t.size(), &x, false)) {
      code = 6 + width;
      return;
    }
    int need = type_needed_for(TYPE_BYTE, x) - TYPE_BYTE + 1;
    if (need == 4 && dbl) need = 5;
    code = std::max(code, need);
  } else {
    code = std::max(code, 6 + (int)t.size());
  }
}

// A plain decimal of at most 15 digits (a sign, digits and one point, as
// parse_plain_decimal takes them), found from the field's bytes at once;
// end bounds the bytes that may be read.  Its value stays within 2^53.
struct IshPlain {
  int digits = 0;
  bool point = false;
};

bool ish_plain_shape(std::string_view t, const char *end, IshPlain *out) {
#ifdef __SSE2__
  const size_t n = t.size();
  if (n == 0 || n > 16 || end - t.data() < 16) return false;
  const __m128i v = _mm_loadu_si128((const __m128i *)t.data());
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const unsigned len = (1u << n) - 1;
  const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);  // d <= 9, unsigned
  const unsigned digit = (unsigned)_mm_movemask_epi8(is_digit) & len;
  const unsigned point = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))) & len;
  const unsigned sign = (t[0] == '-' || t[0] == '+') ? 1u : 0u;
  if ((digit | point | sign) != len || (point & (point - 1)) || !digit) return false;
  out->point = point != 0;
  out->digits = (int)n - (out->point ? 1 : 0) - (int)sign;
  return out->digits <= 15;
#else
  (void)t, (void)end, (void)out;
  return false;
#endif
}

// The common case of ish_type_field: a plain decimal of few digits in a
// column it cannot change, where only the width grows.  Few digits keep a
// whole number within the long range: a double column stays double, a
// float column float, and a long column long for a whole number.  False
// leaves the field to ish_type_field.
bool ish_type_unchanged(int code, int &width, std::string_view t, const char *end) {
  IshPlain f;
  if (code < 3 || code > 5 || !ish_plain_shape(t, end, &f)) return false;
  if (!(code == 5 || (f.digits <= 9 && (code == 4 || !f.point)))) return false;
  width = std::max(width, (int)t.size());
  return true;
}

// The size (the most fields on a line, the lines) and the types in one
// pass, counted as the two passes of the size and of the types that it
// stands for: each field read counts two poll steps.  The types are over
// the lines after the first, and with skip_first false also over the
// first; all_codes (when given) receives the types over every line: a
// column's final type does not depend on the order its fields are seen in.
int ish_size_types(Insheet &s, bool skip_first, std::vector<int> *all_codes) {
  ish_restart(s);
  s.codes.clear();
  s.widths.clear();
  IshField f;
  std::vector<std::string> first;
  bool on_first = true;
  int k = 0, n = 0;
  // Typing a field again leaves its column as it was.
  auto type_one = [&](int j, std::string_view t) {
    const size_t c = (size_t)(k + j);
    if (c >= s.codes.size()) s.codes.resize(c + 1, 1), s.widths.resize(c + 1, 0);
    if (!ish_type_unchanged(s.codes[c], s.widths[c], t, s.src.data() + s.src.count))
      ish_type_field(s.dbl, s.codes[c], s.widths[c], t);
  };
  for (;;) {
    if (!on_first && ish_split_line(s, &n, type_one)) {
      // Each field counts its step of the reader and of the pass.
      poll_steps(2 * n);
      if (break_pending) return 1;
      s.ncols = std::max(s.ncols, k + n);
      ++s.nrows;
      k = 0;
      continue;
    }
    const bool stepped = !s.mid_eof;
    if (int rc = ish_read_field(s, f)) return rc;
    if (stepped && poll_step()) return 1;
    if (f.exhausted) break;
    if (on_first && (skip_first || all_codes)) {
      first.emplace_back(f.view);
    } else {
      if ((size_t)k >= s.codes.size()) s.codes.push_back(1), s.widths.push_back(0);
      ish_type_field(s.dbl, s.codes[(size_t)k], s.widths[(size_t)k], f.view);
    }
    ++k;
    if (f.ended_line) {
      s.ncols = std::max(s.ncols, k);
      ++s.nrows;
      k = 0;
      on_first = false;
    }
  }
  s.codes.resize((size_t)s.ncols, 1);
  s.widths.resize((size_t)s.ncols, 0);
  if (all_codes) {
    *all_codes = s.codes;
    std::vector<int> widths = s.widths;
    for (size_t j = 0; j < first.size(); j++) ish_type_field(s.dbl, (*all_codes)[j], widths[j], first[j]);
  }
  if (!skip_first)
    for (size_t j = 0; j < first.size(); j++) ish_type_field(s.dbl, s.codes[j], s.widths[j], first[j]);
  return 0;
}

int ish_storage_type(int code) {
  static const int num[] = {TYPE_BYTE, TYPE_BYTE + 1, TYPE_BYTE + 2, TYPE_FLOAT, TYPE_DOUBLE};
  if (code >= 1 && code <= 5) return num[code - 1];
  return std::max(1, std::min(code - 6, 244));
}

bool name_taken(const std::string &n) { return var_index(n.c_str()) > 0; }

// The name a header text makes, before any clash with existing names;
// "" when it makes none.
std::string ish_name_text(const Insheet &s, const std::string &text) {
  std::string n;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || isdigit((unsigned char)text[i]))) ++i;
  for (; i < text.size(); i++) {
    unsigned char c = (unsigned char)text[i];
    if (isalpha(c)) n.push_back(s.keep_case ? (char)c : (char)tolower(c));
    else if (isdigit(c) || c == '_') n.push_back((char)c);
  }
  if (n.size() > 32) n.resize(32);
  return n.empty() || name_check(n.c_str(), false) ? "" : n;
}

int ish_name_from_text(const Insheet &s, const std::string &text, int col, std::string *out) {
  std::string n = ish_name_text(s, text);
  const std::string dflt = "v" + std::to_string(col);
  if (n.empty()) n = dflt;
  if (!name_taken(n)) {
    *out = n;
    return 0;
  }
  if (!name_taken(dflt)) {
    *out = dflt;
    return 0;
  }
  for (int j = 1; j <= maxvar; j++) {
    const std::string t = "v" + std::to_string(j);
    if (!name_taken(t)) {
      *out = t;
      return 0;
    }
  }
  return 9263;
}

int ish_make_vars(Insheet &s) {
  IshField f;
  bool names_open = s.names == 1;
  for (int i = 1; i <= s.ncols; i++) {
    if (int brk = poll_step()) return brk;
    std::string text = "v" + std::to_string(i);
    if (names_open) {
      if (int rc = ish_read_field(s, f)) return rc;
      if (f.ended_line) names_open = false;
      if (f.exhausted) f.view = {};
      text = (size_t)i <= s.varnames.size() ? s.varnames[(size_t)i - 1] : std::string(f.view.substr(0, 80));
    } else if ((size_t)i <= s.varnames.size()) {
      text = s.varnames[(size_t)i - 1];
    }
    if (version < 700 && text.size() > 8) text.resize(8);
    std::string name;
    if (int rc = ish_name_from_text(s, text, i, &name)) return rc;
    if (int rc = var_add(name.c_str(), ish_storage_type(s.codes[(size_t)i - 1]))) return -rc;
    if (text != name && !text.empty())
      if (int rc = varlab_set(var_table.count, text.c_str())) return rc;
  }
  // The rest of a names line longer than the columns.
  while (names_open) {
    if (int rc = ish_read_field(s, f)) return rc;
    if (f.ended_line) names_open = false;
  }
  return 0;
}

// Field t into variable v of observation obs, whose record is at rec: a
// string cut to the variable's width, a number, or "." for an empty field
// or one that does not parse.
void ish_store_cell(unsigned char *rec, int v, int32_t obs, std::string_view t) {
  const int type = var_table.types[v - 1];
  unsigned char *const cell = rec + var_table.offsets[v - 1];
  if (type_is_str(type)) {
    // As data_putstrz stores a text: its bytes up to a zero byte, and a
    // zero byte when it is shorter than the width.
    const size_t w = (size_t)type_width(type);
    size_t n = std::min(t.size(), w);
    if (n) {
      if (const void *nul = memchr(t.data(), 0, n)) n = (size_t)((const char *)nul - t.data());
      memcpy(cell, t.data(), n);
    }
    if (n < w) cell[n] = 0;
    return;
  }
  double x = sys_missing;
  if (!t.empty() && !parse_plain_decimal(t.data(), t.data() + t.size(), &x) &&
      parse_real_n(t.data(), t.size(), &x, true))
    x = sys_missing;
  if (type == TYPE_DOUBLE) memcpy(cell, &x, 8);
  else data_putnum(v, obs, x);
}

int ish_store(Insheet &s) {
  ish_restart(s);
  if (int rc = ish_make_vars(s)) return rc;
  IshField f;
  for (int64_t r = 1; r <= s.nrows; r++) {
    if (r > INT32_MAX - 2) return 902;
    const int32_t obs = (int32_t)r;
    if (int rc = infile_room_for(obs)) return rc;
    dataset.N = obs;
    unsigned char *const rec = data_recordptr(obs);
    // No line has more fields than the columns.
    auto store_one = [&](int j, std::string_view t) {
      if (j < s.ncols) ish_store_cell(rec, j + 1, obs, t);
    };
    int n = 0;
    if (ish_split_line(s, &n, store_one)) {
      poll_steps(n);
      if (break_pending) return 1;
      for (int k = n; k < s.ncols; k++) ish_store_cell(rec, k + 1, obs, {});
      continue;
    }
    bool line_done = false;
    for (int k = 0; k < s.ncols; k++) {
      std::string_view t;
      if (!line_done) {
        if (int rc = ish_read_field(s, f)) return rc;
        if (!f.exhausted) t = f.view;
        line_done = f.ended_line;
      }
      ish_store_cell(data_recordptr(obs), k + 1, obs, t);
    }
    // Fields beyond the columns cannot occur: the columns are the most
    // fields of any line; a line that did not end yet ends here.
    while (!line_done) {
      if (int rc = ish_read_field(s, f)) return rc;
      line_done = f.ended_line;
    }
  }
  return 0;
}

int ish_engine(Insheet &s) {
  if (!s.delim) {
    const int d = ish_guess_delim(s);
    if (d < 0) return err_report(-d);
    s.delim = d;
  }
  ish_set_stops(s);
  std::vector<int> all;
  if (int rc = ish_size_types(s, s.names != 0, s.names < 0 ? &all : nullptr)) return err_report(rc);
  if (s.ncols >= maxvar) {
    --s.line;
    return err_report(103);
  }
  if (!s.varnames.empty() && (int)s.varnames.size() != s.ncols)
    return err_report((int)s.varnames.size() > s.ncols ? 103 : 102);
  if (s.names < 0) {
    s.names = 0;
    for (int k = 0; k < s.ncols; k++)
      if (s.codes[(size_t)k] <= 5 && all[(size_t)k] > 5) s.names = 1;
  }
  if (s.names == 1 && !s.varnames.empty()) out_note({"(note: variable names in file ignored)"});
  if (s.names == 1) s.nrows = std::max<int64_t>(0, s.nrows - 1);
  // Codes of the store: negative when already reported; Break and 9263
  // print nothing.
  if (int rc = ish_store(s)) return rc < 0 ? -rc : rc == 1 || rc == 9263 ? rc : err_report(rc);
  return 0;
}

int error_line(const char *text) {
  out_line_in(OUT_ERROR, {text});
  return 198;
}

// Positions the source at the first line holding anything but blanks,
// tabs and commas; false when there is none.
bool ish_skip_leading(Insheet &s) {
  int64_t offset = 0, line_start = 0, lines = 1;
  for (;;) {
    const int c = s.src.byte();
    if (c < 0) return false;
    ++offset;
    if (c == '\r') {
      const int d = s.src.byte();
      if (d == '\n') ++offset;
      else if (d >= 0) s.src.pending = d;
    }
    if (c == '\n' || c == '\r') {
      line_start = offset;
      ++lines;
      continue;
    }
    if (c != ' ' && c != '\t' && c != ',') break;
  }
  s.first_line = lines;
  s.src.start = (off_t)line_start;
  return true;
}

int open_source(Insheet &s) {
  bufrd rd;
  if (int rc = infile_open_text(&rd, "raw")) return rc;
  s.src.attach(rd.fd);
  // A pipe or fifo cannot be rewound: its text is held instead.
  if (!s.src.hold_if_unseekable()) return err_report(691);
  return 0;
}

}  // namespace

int insheet_cmd() {
  // Under by the data would be dropped group by group: refused first.
  if (cmd_state.by_pass) return err_report(190);
  cmd_clear_option();
  if (var_table.count || dataset.N) return err_report(18);
  cmd_state.varlist_mode = 0;
  cmd_state.existing_vars = 0;
  cmd_state.using_mode = 1;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.by_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  Insheet s;
  const bool tab = opt_switch("tab", 1, 0) == 1;
  const bool comma = opt_switch("comma", 1, 0) == 1;
  char dl[8] = "";
  if (!opt_text("delimiter", 5, dl, sizeof dl)) return err_report(9710);
  std::string d = dl;
  if (d.size() >= 2 && d.front() == '"' && d.back() == '"') d = d.substr(1, d.size() - 2);
  const bool delim_given = d.size() == 1;
  s.names = opt_switch("names", 1, -1);
  s.keep_case = opt_switch("case", 1, 0) == 1;
  s.dbl = opt_switch("double", 1, type == TYPE_DOUBLE ? 1 : 0) == 1;
  (void)opt_switch("clear", 5, 0);
  if (int rc = opt_finish()) return rc;
  if (tab && comma) return error_line("both tab and comma not allowed");
  if (tab && delim_given) return error_line("both tab and delimiter() not allowed");
  if (comma && delim_given) return error_line("both comma and delimiter() not allowed");
  if (s.keep_case && s.names == 0) return error_line("both nonames and case not allowed");
  for (int v = 1; v <= var_table.count; v++)
    if (var_table.types[v - 1] != type) return error_line("may not specify variable types");
  s.delim = tab ? '\t' : comma ? ',' : delim_given ? (unsigned char)d[0] : 0;
  for (int v = 1; v <= var_table.count; v++) s.varnames.push_back(var_table.names[v - 1]);
  var_table.count = 0;
  cmd_state.nvars_visible = 0;
  if (int rc = open_source(s)) return rc;
  auto fail = [&](int rc) {
    if (rc != 1) {
      const std::string msg = "error in line " + std::to_string(s.line) + " of file";
      out_line_in(OUT_ERROR, {msg.c_str()});
    }
    if (dataset.N == 0 || var_table.count == 0) {
      data_clear(false);
    } else {
      data_touch();
      cmd_state.nvars_visible = var_table.count;
    }
    return rc;
  };
  if (!ish_skip_leading(s)) {
    s.line = 1;
    (void)err_report(612);
    return fail(612);
  }
  if (!s.src.rewind()) return fail(err_report(691));
  if (int rc = ish_engine(s)) return fail(rc);
  data_touch();
  cmd_state.nvars_visible = var_table.count;
  const std::string note = "(" + std::to_string(var_table.count) + " var" + (var_table.count > 1 ? "s" : "") +
                           ", " + std::to_string(dataset.N) + " obs)";
  out_note({note.c_str()});
  return 0;
}

// ---- the Data Editor's paste ---------------------------------------------------------

namespace {

// The line a double quote opens that the text never closes, or 0.
int64_t ish_unclosed_quote(const std::string &t) {
  int64_t line = 1, opened = 0;
  bool inside = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') {
      inside = !inside;
      if (inside) opened = line;
    } else if (c == '\n' || (c == '\r' && (i + 1 == t.size() || t[i + 1] != '\n'))) {
      ++line;
    }
  }
  return inside ? opened : 0;
}

// A header text names the column's variable: its name when the text
// makes the same one, else a free name made from it with the text as its
// label.
void ish_name_column(const Insheet &s, int var, int col, const std::string &text) {
  if (var < 1 || text.empty()) return;
  if (ish_name_text(s, text) == var_table.names[var - 1]) return;
  std::string name;
  if (ish_name_from_text(s, text, col, &name)) return;
  if (var_rename(var, name.c_str())) return;
  if (text != name) (void)varlab_set(var, text.substr(0, 80).c_str());
  data_touch();
}

}  // namespace

bool insheet_text_is_single(const char *text, size_t size) {
  const std::string_view t(text, std::min<size_t>(size, 246));
  const size_t a = t.find_first_not_of(' ');
  if (a != std::string_view::npos) {
    const size_t q = t.find('"', a);
    if (q != std::string_view::npos) {
      const size_t r = t.find('"', q + 1);
      return r != std::string_view::npos && r + 1 == t.size();
    }
  }
  return t.find_first_of("\t\r\n") == std::string_view::npos;
}

bool insheet_clip_is_single() {
  if (!dedit_clip_open(0)) return false;
  char buf[247];
  const int64_t n = dedit_clip_read(buf, 246);
  dedit_clip_close();
  return n > 0 && insheet_text_is_single(buf, (size_t)n);
}

int insheet_paste_into_editor(int32_t position, int32_t view_row, int32_t top, int32_t left) {
  if (!dedit_clip_open(0)) return 0;
  Insheet s;
  std::string &text = s.src.mem;
  char buf[65536];
  for (int64_t n; (n = dedit_clip_read(buf, (int64_t)sizeof buf)) > 0;) text.append(buf, (size_t)n);
  dedit_clip_close();
  s.src.in_memory = true;
  s.src.count = text.size();
  const bool was_empty = dataset.N == 0 || ed_columns().empty();
  auto fail = [&](int rc, int64_t line) {
    const std::string msg = "error in line " + std::to_string(line) + " of clipboard data";
    out_line_in(OUT_ERROR, {msg.c_str()});
    if (was_empty) data_clear(false);
    return rc;
  };
  if (const int64_t line = ish_unclosed_quote(text)) return fail(198, line);
  if (!ish_skip_leading(s) || !s.src.rewind()) return 0;
  const int d = ish_guess_delim(s);
  if (d < 0) return fail(err_report(-d), s.line);
  s.delim = d;
  ish_set_stops(s);
  std::vector<int> all;
  if (int rc = ish_size_types(s, true, &all)) return rc == 1 ? 1 : fail(err_report(rc), s.line);
  if (s.ncols >= maxvar) return err_report(103);
  s.names = 0;
  for (int k = 0; k < s.ncols; k++)
    if (s.codes[(size_t)k] <= 5 && all[(size_t)k] > 5) s.names = 1;
  if (s.names == 1) s.nrows = std::max<int64_t>(0, s.nrows - 1);
  ish_restart(s);
  IshField f;
  std::vector<std::string> header;
  if (s.names == 1) {
    do {
      if (int rc = ish_read_field(s, f)) return rc;
      if (!f.exhausted) header.emplace_back(f.view);
    } while (!f.ended_line);
  }
  bool refused = false, stopped = false;
  for (int64_t r = 0; r < s.nrows && !stopped; ++r) {
    const int64_t row = (int64_t)view_row + r;
    if (row > INT32_MAX - 2) return fail(902, s.line);
    const int32_t obs = dedit_row_to_obs((int32_t)row);
    bool line_done = false;
    for (int k = 0; k < s.ncols; ++k) {
      std::string t;
      if (!line_done) {
        if (int rc = ish_read_field(s, f)) return rc;
        if (!f.exhausted) t.assign(f.view);
        line_done = f.ended_line;
      }
      if (stopped) continue;
      const int var = dedit_column_variable(position + k);
      const std::string old = var > 0 ? dedit_cell_text(var, obs) : "";
      int why = 0;
      const int flags = ed_setcell_quiet(position + k, obs, &why, old.c_str(), t.c_str());
      if (why == 2) refused = true;
      else if (why == 1) stopped = true;  // the back end showed why
      dedit_notify_change(flags, top, left);
    }
    while (!line_done) {
      if (int rc = ish_read_field(s, f)) return rc;
      line_done = f.ended_line;
    }
  }
  for (size_t k = 0; k < header.size() && (int)k < s.ncols; ++k)
    ish_name_column(s, dedit_column_variable(position + (int32_t)k), position + (int)k, header[k]);
  if (refused)
    (void)stopbox(BOX_NOTE, "You attempted to paste one or more string",
                  "values into numeric variables.  The contents", "of these cells, if any, are unchanged.");
  const std::string note = "(" + std::to_string(s.ncols) + " var" + (s.ncols > 1 ? "s" : "") + ", " +
                           std::to_string(s.nrows) + " obs pasted into editor)";
  out_note({note.c_str()});
  return 0;
}
