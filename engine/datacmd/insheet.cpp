// insheet: a delimited text file, as spreadsheets write it, into an empty
// dataset.  The engine reads its source in passes (the delimiter, the size,
// the names line and the column types, then the data), rewinding between
// them; the source is a file or a text buffer.  With more than one thread
// the passes over a large text run on the worker pool, piece by piece.
#include "engine/datacmd/insheet.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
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
#include "engine/core/workpool.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/infile.h"
#include "engine/datacmd/retype.h"
#include "engine/datacmd/textcuts.h"
#include "engine/datacmd/textsource.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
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

// Fields a piece's reader reads between two looks at whether its run is
// being stopped.
constexpr int ISH_STOP_RATE = 1024;

// One reader of a delimited text: the engine's, over the whole source, or
// one of a piece of it on the worker pool (which shares no cache line with
// another thread's reader).
struct alignas(64) IshReader {
  TextSource src;
  int delim = 0;
  bool dbl = false;
  bool piece = false;      // a piece's reader, on any thread of a run
  int steps = 0;           // a piece's steps since it last looked
  int64_t line = 1;        // the line counter of error messages
  bool mid_eof = false;    // the input ended inside the previous line
  bool at_line_start = true;
  bool stops[256] = {};    // the bytes that end the common field: set_stops
  explicit IshReader(size_t bufsize) : src(bufsize) {}

  // n poll steps, one per field read; 1 when a Break (or a termination
  // request) stops the reading.  The engine's reader counts them towards
  // the regular poll.  A piece's reader asks now and then whether its run
  // is being stopped: on a worker, by a Break the engine's thread took; on
  // the engine's thread, which looks at Break there itself; and where the
  // pieces run in order on the engine's thread alone, at the Break flag.
  int step(int n) {
    if (!piece) {
      poll_steps(n);
      return break_pending ? 1 : 0;
    }
    if ((steps += n) < ISH_STOP_RATE) return 0;
    steps = 0;
    if (pool_stopping()) return 1;
    return pool_worker() == 0 && pool_break_pending() ? 1 : 0;
  }
};

struct Insheet : IshReader {
  Insheet() : IshReader(ISH_BUFSIZE) {}
  int ncols = 0;
  int64_t nrows = 0;
  int64_t first_line = 1;  // the line the data begin on
  int names = -1;          // 1 names line, 0 none, -1 decide
  bool keep_case = false;
  std::vector<int> codes, widths;
  std::vector<std::string> varnames;  // names from the command's varlist
  // The passes on the worker pool: the text's span and its pieces, and per
  // piece (field cuts) the lines it holds and the line ends it counts.
  bool pieces = false;
  TextSpan span;
  TextCuts cuts;
  std::vector<int64_t> piece_rows, piece_lines;
};

// The common field ends at the delimiter or a line end; a quote or a
// carriage return sends it to the reading one character at a time.
void ish_set_stops(IshReader &s) {
  for (int c : {(int)'\n', (int)'\r', (int)'"', s.delim}) s.stops[(unsigned char)c] = true;
}

// Passes over the line ends and blanks that follow a line end (counted as
// lines).
void ish_skip_blank_run(IshReader &s) {
  int d;
  while ((d = s.src.getc()) == '\n' || d == ' ')
    if (d == '\n') ++s.line;
  if (d >= 0) s.src.unget(d);
}

// Reads one character for a field: after a line end, further line ends
// and blanks are passed over (counted as lines).
int ish_getc(IshReader &s) {
  int c = s.src.getc();
  if (c == '\n') {
    ++s.line;
    ish_skip_blank_run(s);
  }
  return c;
}

// The first byte of p..e that ends the common field, or e: eight bytes at
// a time (the lowest byte found equal to a stop is exact), then one by one.
const unsigned char *ish_find_stop(const IshReader &s, const unsigned char *p, const unsigned char *e) {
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
bool ish_line_end_in_block(IshReader &s, const unsigned char *q, const unsigned char *e) {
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
bool ish_field_in_block(IshReader &s, IshField &f) {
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
  const IshReader &s;
  const unsigned char *const e;
  const unsigned char *block = nullptr;  // the sixteen bytes mask covers
  unsigned mask = 0;
#ifdef __SSE2__
  const __m128i nl = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), quote = _mm_set1_epi8('"'),
                dl = _mm_set1_epi8((char)s.delim);
#endif

  IshStopScan(const IshReader &ins, const unsigned char *end) : s(ins), e(end) {}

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

// ish_split_line for a line without quotes or blanks that ends in LF or
// CR LF, as programs write their files, whose fields end at the delimiters
// alone:
// the delimiters and the line end of each sixteen bytes found at once and
// taken bit by bit.  False, with nothing read, for any other line, and
// when the line or the byte after its end lies beyond the block;
// ish_split_line takes it then.
template <class Each>
bool ish_split_plain(IshReader &s, int *count, Each &each) {
#ifdef __SSE2__
  if (s.delim == ' ' || s.delim == '\n' || s.delim == '\r') return false;
  const unsigned char *const base = (const unsigned char *)s.src.data();
  const unsigned char *const e = base + s.src.count;
  const __m128i nl = _mm_set1_epi8('\n'), dl = _mm_set1_epi8((char)s.delim), quote = _mm_set1_epi8('"'),
                cr = _mm_set1_epi8('\r'), blank = _mm_set1_epi8(' ');
  const unsigned char *a = base + s.src.pos;  // the next field's start
  int n = 0;
  for (const unsigned char *b = a; e - b >= 16; b += 16) {
    const __m128i v = _mm_loadu_si128((const __m128i *)b);
    const unsigned ends = (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, nl), _mm_cmpeq_epi8(v, cr)));
    const unsigned odd = (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, blank)));
    // The bytes up to the line's end when it is among these, else all.
    const unsigned upto = ends ? ends ^ (ends - 1) : 0xFFFFu;
    if (odd & upto) return false;
    unsigned stops = ((unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, dl)) | ends) & upto;
    for (; stops; stops &= stops - 1) {
      const unsigned char *const q = b + __builtin_ctz(stops);
      each(n++, std::string_view((const char *)a, std::min<size_t>((size_t)(q - a), ISH_FIELD_MAX)));
      a = q + 1;
    }
    if (ends) {
      // Past the line end (LF, or CR LF) as ish_getc reads it, when no
      // blank line or blank follows.
      if (a[-1] == '\r') {
        if (a >= e || *a != '\n') return false;
        ++a;
      }
      if (a >= e || *a == '\n' || *a == '\r' || *a == ' ') return false;
      s.src.pos = (size_t)(a - base);
      ++s.line;
      s.at_line_start = true;
      *count = n;
      return true;
    }
  }
#else
  (void)s, (void)count, (void)each;
#endif
  return false;
}

// The rest of the line at the source's position split into its fields at
// once, when every field is a common one (as ish_field_in_block reads it)
// and the line's end with the blank lines and blanks after it lies inside
// the block: each(j, field) receives the fields in order as they are found
// (views into the block), *count their number, and the source stands at
// the next line.  False, with nothing read, for any other line; the field
// reader takes it then, and passes the fields each received again, so
// each must be one that can be repeated.
template <class Each>
bool ish_split_line(IshReader &s, int *count, Each &&each) {
  if (s.mid_eof || s.src.pending >= 0 || s.delim == '"') return false;
  if (ish_split_plain(s, count, each)) return true;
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

// Back to the first line of data for the next pass: 0, or 691 when the
// source cannot be positioned there (a read error, in the first line).
[[nodiscard]] int ish_restart(Insheet &s) {
  s.line = s.first_line;
  s.mid_eof = false;
  s.at_line_start = true;
  return s.src.rewind() ? 0 : 691;
}

int ish_read_field(IshReader &s, IshField &f) {
  f.text.clear();
  f.view = {};
  f.ended_line = false;
  f.exhausted = false;
  if (s.mid_eof) {
    s.mid_eof = false;
    f.ended_line = f.exhausted = true;
    return 0;
  }
  if (int brk = s.step(1)) return brk;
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
// 1, 0 at the end of the input, or -1 after a Break (a poll step for each
// field either delimiter would give the line).  A read that failed on the
// way, also in the look past the line end, leaves s.src.error set: the
// caller asks.
int ish_count_line(IshReader &s, int *commas, int *tabs) {
  *commas = *tabs = 0;
  bool inside = false, any = false;
  for (;;) {
    const int c = ish_getc(s);
    if (c < 0 && !any) return 0;
    if (c < 0 || c == '\n') return s.step(1) ? -1 : 1;
    any = true;
    if (c == '"') {
      inside = !inside;
    } else if (!inside && (c == ',' || c == '\t')) {
      ++*(c == ',' ? commas : tabs);
      if (s.step(1)) return -1;
    }
  }
}

// The delimiter that a later line's counts of commas c and tabs t decide,
// against the first line's c0 and t0; 0 when they decide nothing.
int ish_delim_decided(int c0, int t0, int c, int t) {
  const bool cd = c != c0, td = t != t0;
  if (cd && td) return -615;
  if (cd) return '\t';
  if (td) return ',';
  return 0;
}

int ish_guess_delim_pieces(Insheet &s, int c0, int t0);

// The delimiter, -615, -691 after a read error (s.line the line it failed
// in), or -1 after a Break.
int ish_guess_delim(Insheet &s) {
  if (int rc = ish_restart(s)) return -rc;
  int c0, t0;
  if (ish_count_line(s, &c0, &t0) < 0) return -1;
  if (s.src.error) return -691;
  if (c0 && !t0) return ',';
  if (!c0) return '\t';
  if (s.pieces) return ish_guess_delim_pieces(s, c0, t0);
  for (;;) {
    int c, t;
    const int got = ish_count_line(s, &c, &t);
    if (got < 0) return -1;
    if (!got) c = t = 0;
    if (s.src.error) return -691;
    if (const int d = ish_delim_decided(c0, t0, c, t)) return d;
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
// whole number within its type's range: a double column stays double, a
// float column float, and a long, int or byte column its type for a whole
// number of at most 9, 4 or 2 digits.  False leaves the field to
// ish_type_field.
bool ish_type_unchanged(int code, int &width, std::string_view t, const char *end) {
  IshPlain f;
  if (code < 1 || code > 5 || !ish_plain_shape(t, end, &f)) return false;
  if (!(code == 5 || (code == 4 && f.digits <= 9) || (!f.point && f.digits <= (code == 3 ? 9 : code == 2 ? 4 : 2))))
    return false;
  width = std::max(width, (int)t.size());
  return true;
}

// What the pass of the size and the types finds over some lines: per column
// a type code and a width, the most fields on a line, the lines, and the
// fields of the text's first line when they are typed apart.
struct IshSizes {
  std::vector<int> codes, widths;
  std::vector<std::string> first;
  int ncols = 0;
  int64_t nrows = 0;
};

// The size and the types in one pass over the rest of the reader's text,
// counted as the two passes of the size and of the types that it stands
// for: each field read counts two poll steps.  on_first: the reader stands
// at the text's first line, whose fields go to z.first instead when
// keep_first.  Columns from the most there may be on are counted but not
// typed: the import stops at their count.
int ish_size_scan(IshReader &s, bool on_first, bool keep_first, IshSizes &z) {
  IshField f;
  int k = 0, n = 0;
  const size_t typed = (size_t)std::max(maxvar, 0);
  // Typing a field again leaves its column as it was.
  auto type_one = [&](int j, std::string_view t) {
    const size_t c = (size_t)(k + j);
    if (c >= typed) return;
    if (c >= z.codes.size()) z.codes.resize(c + 1, 1), z.widths.resize(c + 1, 0);
    if (!ish_type_unchanged(z.codes[c], z.widths[c], t, s.src.data() + s.src.count))
      ish_type_field(s.dbl, z.codes[c], z.widths[c], t);
  };
  // Where the split of the current line failed, in the block: the rest of
  // the line is read field by field, and split again only from a block read
  // since (its position then lies before this one), so that a line longer
  // than the block costs its length once, not a walk to the block's end
  // for each field.
  constexpr size_t NOT_FAILED = SIZE_MAX;
  size_t split_failed = NOT_FAILED;
  for (;;) {
    if (!on_first && (split_failed == NOT_FAILED || s.src.pos < split_failed)) {
      if (ish_split_line(s, &n, type_one)) {
        // Each field counts its step of the reader and of the pass.
        if (s.step(2 * n)) return 1;
        z.ncols = std::max(z.ncols, k + n);
        ++z.nrows;
        k = 0;
        split_failed = NOT_FAILED;
        continue;
      }
      split_failed = s.src.pos;
    }
    const bool stepped = !s.mid_eof;
    if (int rc = ish_read_field(s, f)) return rc;
    if (stepped && s.step(1)) return 1;
    if (f.exhausted) break;
    if (on_first && keep_first) {
      if ((size_t)k < typed) z.first.emplace_back(f.view);
    } else if ((size_t)k < typed) {
      if ((size_t)k >= z.codes.size()) z.codes.push_back(1), z.widths.push_back(0);
      ish_type_field(s.dbl, z.codes[(size_t)k], z.widths[(size_t)k], f.view);
    }
    ++k;
    if (f.ended_line) {
      z.ncols = std::max(z.ncols, k);
      ++z.nrows;
      k = 0;
      on_first = false;
      split_failed = NOT_FAILED;
    }
  }
  return 0;
}

// The findings of other lines (not a first line kept apart) added to z's,
// in any order: a column's final type does not depend on the order its
// fields are seen in (numeric codes only rise, and a column that is a
// string anywhere is as wide as its widest field anywhere).
void ish_sizes_merge(IshSizes &z, const IshSizes &other) {
  z.ncols = std::max(z.ncols, other.ncols);
  z.nrows += other.nrows;
  if (z.codes.size() < other.codes.size()) {
    z.codes.resize(other.codes.size(), 1);
    z.widths.resize(other.codes.size(), 0);
  }
  for (size_t c = 0; c < other.codes.size(); ++c) {
    const int width = std::max(z.widths[c], other.widths[c]);
    int code = std::max(z.codes[c], other.codes[c]);
    if (code > 5) code = std::max(code, 6 + width);
    z.codes[c] = code;
    z.widths[c] = width;
  }
}

// The size and the types of the whole text into s: the types are over the
// lines after the first, and with skip_first false also over the first;
// all_codes (when given) receives the types over every line.  0, or 103
// when there are more columns than variables may be (checked on the count
// alone, before any type is used), with s.line, standing after the last
// line, taken back by one.
[[nodiscard]] int ish_size_finish(Insheet &s, IshSizes &z, bool skip_first, std::vector<int> *all_codes) {
  if (std::max(s.ncols, z.ncols) >= maxvar) {
    --s.line;
    return 103;
  }
  s.ncols = std::max(s.ncols, z.ncols);
  s.nrows += z.nrows;
  s.codes = std::move(z.codes);
  s.widths = std::move(z.widths);
  s.codes.resize((size_t)s.ncols, 1);
  s.widths.resize((size_t)s.ncols, 0);
  const std::vector<std::string> &first = z.first;
  if (all_codes) {
    *all_codes = s.codes;
    std::vector<int> widths = s.widths;
    for (size_t j = 0; j < first.size(); j++) ish_type_field(s.dbl, (*all_codes)[j], widths[j], first[j]);
  }
  if (!skip_first)
    for (size_t j = 0; j < first.size(); j++) ish_type_field(s.dbl, s.codes[j], s.widths[j], first[j]);
  return 0;
}

int ish_size_types(Insheet &s, bool skip_first, std::vector<int> *all_codes) {
  if (int rc = ish_restart(s)) return rc;
  IshSizes z;
  if (int rc = ish_size_scan(s, true, skip_first || all_codes, z)) return rc;
  return ish_size_finish(s, z, skip_first, all_codes);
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
  return var_name_addable(n.c_str()) ? n : "";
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

// The value of the l digits (0 to 8) at p, the first the highest, from the
// eight bytes at p, which may all be read: those after the digits are
// shifted out, and the digits are added up in three steps of pairs.  False
// when one of the l bytes is no digit.
[[gnu::always_inline]] inline bool ish_digits8(const char *p, int l, uint64_t *out) {
  if (l == 0) {
    *out = 0;
    return true;
  }
  constexpr uint64_t ZEROS = 0x3030303030303030u, HIGHS = 0xF0F0F0F0F0F0F0F0u;
  uint64_t x;
  memcpy(&x, p, 8);
  const int shift = 8 * (8 - l);
  x <<= shift;  // the digits in the top l bytes, the last one highest
  const uint64_t keep = ~uint64_t{0} << shift;
  // Each kept byte 0x30 to 0x39: its high half 3, also after adding 6 (a
  // byte that carries out is no digit already).
  if ((x & HIGHS) != (ZEROS & keep) || ((x + 0x0606060606060606u) & HIGHS & keep) != (ZEROS & keep)) return false;
  x &= 0x0F0F0F0F0F0F0F0Fu;
  x = x * 10 + (x >> 8);
  x = (((x & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
       (((x >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
      32;
  *out = x;
  return true;
}

[[gnu::always_inline]] inline bool ish_digits16(const char *p, int l, uint64_t *out) {
  if (l <= 8) return ish_digits8(p, l, out);
  uint64_t hi, lo;
  if (!ish_digits8(p, l - 8, &hi) || !ish_digits8(p + l - 8, 8, &lo)) return false;
  *out = hi * 100000000u + lo;
  return true;
}

// parse_plain_decimal of a field of at most 16 bytes from its bytes at
// once, for a field of which 24 bytes may be read (end bounds them): the
// same digits m and the same count of them after the point, so the same
// correctly rounded m / 10^after.  False for any other field, which the
// full conversion then takes.
[[gnu::always_inline]] inline bool ish_plain_value(std::string_view t, const char *end, double *out) {
#ifdef __SSE2__
  static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                    1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  static constexpr uint64_t utens[] = {1,          10,          100,          1000,          10000,         100000,
                                       1000000,    10000000,    100000000,    1000000000,    10000000000,   100000000000,
                                       1000000000000, 10000000000000, 100000000000000, 1000000000000000,
                                       10000000000000000};
  const char *const p = t.data();
  const int n = (int)t.size();
  if (n == 0 || n > 16 || end - p < 24) return false;
  const __m128i v = _mm_loadu_si128((const __m128i *)p);
  const unsigned points = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))) & ((1u << n) - 1);
  if (points & (points - 1)) return false;
  const bool neg = p[0] == '-';
  const int s = neg || p[0] == '+' ? 1 : 0;
  const int at = points ? __builtin_ctz(points) : n;  // the point, or the end
  const int whole = at - s, after = points ? n - at - 1 : 0;
  if (whole + after == 0) return false;
  uint64_t a, b;
  if (!ish_digits16(p + s, whole, &a) || !ish_digits16(p + at + 1, after, &b)) return false;
  const uint64_t m = a * utens[after] + b;
  if (m > (uint64_t{1} << 53)) return false;
  const double x = (double)m / tens[after];
  *out = neg ? -x : x;
  return true;
#else
  (void)t, (void)end, (void)out;
  return false;
#endif
}

// Where each column's cell lies in the record, and its storage type.
struct IshCell {
  size_t off;
  int type;
};

// Field t into the cell c of the record at rec: a string cut to the
// variable's width, a number, or "." for an empty field or one that does
// not parse.  end bounds the bytes after the field that may be read (null
// when only its own).
void ish_store_cell(unsigned char *rec, const IshCell &c, std::string_view t, const char *end) {
  const int type = c.type;
  unsigned char *const cell = rec + c.off;
  if (type_is_str(type)) {
    // The text's bytes up to a zero byte, and zero bytes to the cell's
    // end: every byte of the record is the file's, so that what is saved
    // of it does not depend on what the memory held before.
    const size_t w = (size_t)type_width(type);
    size_t n = std::min(t.size(), w);
    if (n) {
      if (const void *nul = memchr(t.data(), 0, n)) n = (size_t)((const char *)nul - t.data());
      memcpy(cell, t.data(), n);
    }
    if (n < w) memset(cell + n, 0, w - n);
    return;
  }
  double x = sys_missing;
  if (end && ish_plain_value(t, end, &x)) {
    // As cell_put stores it, with the type's conversion inlined.
    switch (type) {
      case TYPE_DOUBLE: memcpy(cell, &x, 8); return;
      case TYPE_LONG: {
        const int32_t a = cvt_dbl_to_long(x);
        memcpy(cell, &a, 4);
        return;
      }
      case TYPE_INT: {
        const int16_t a = cvt_dbl_to_int(x);
        memcpy(cell, &a, 2);
        return;
      }
      case TYPE_BYTE: *cell = (unsigned char)cvt_dbl_to_byte(x); return;
      default: cell_put(cell, type, x); return;
    }
  }
  if (!t.empty() && !parse_plain_decimal(t.data(), t.data() + t.size(), &x) &&
      parse_real_n(t.data(), t.size(), &x, true))
    x = sys_missing;
  if (type == TYPE_DOUBLE) memcpy(cell, &x, 8);
  else cell_put(cell, type, x);
}

// The pages of the records of observations row on, a run of them up to
// before limit, made at once before they are written.  *next receives the
// first observation after the run.
void ish_prefault(int64_t row, int64_t limit, int64_t *next) {
  constexpr int64_t RUN = 4096;
  *next = row + RUN;
  data_populate_records(row, std::min(row + RUN, limit) - row);
}

// Stores the next rows of the reader's text as observations first_obs on,
// rows of them (a text that ends first gives missing values); with grow,
// room for each observation is made as it comes and dataset.N follows.
// *stored receives the rows stored whole: a row that a failure or a Break
// cut short is not one of them.  0 or a return code.
int ish_store_rows(IshReader &s, int ncols, int64_t first_obs, int64_t rows, bool grow, int64_t *stored) {
  IshField f;
  // Counted here and handed over at the end: the counts of the pieces other
  // threads store lie in the same cache line.
  int64_t whole = 0, faulted = 0;
  std::vector<IshCell> cells((size_t)ncols);
  std::vector<std::string_view> fields((size_t)ncols);
  for (int k = 0; k < ncols; ++k) cells[(size_t)k] = {(size_t)var_table.offsets[k], var_table.types[k]};
  auto store = [&]() -> int {
    for (; whole < rows; ++whole) {
      const int64_t row = first_obs + whole;
      if (grow) {
        if (row > INT32_MAX - 2) return 902;
        if (int rc = infile_room_for((int32_t)row)) return rc;
        dataset.N = (int32_t)row;
      }
      const int32_t obs = (int32_t)row;
      unsigned char *const rec = data_recordptr(obs);
      if (row >= faulted) ish_prefault(row, std::min<int64_t>(first_obs + rows, dataset.maxobs), &faulted);
      // No line has more fields than the columns.
      // The line's fields are found first and then stored: the numbers'
      // conversions of a line, apart from the splitting's branches, overlap.
      auto keep = [&](int j, std::string_view t) {
        if (j < ncols) fields[(size_t)j] = t;
      };
      int n = 0;
      if (ish_split_line(s, &n, keep)) {
        const char *const end = s.src.data() + s.src.count;
        n = std::min(n, ncols);
        for (int k = 0; k < n; k++) ish_store_cell(rec, cells[(size_t)k], fields[(size_t)k], end);
        for (int k = n; k < ncols; k++) ish_store_cell(rec, cells[(size_t)k], {}, nullptr);
        if (s.step(n)) {
          ++whole;  // the row is whole
          return 1;
        }
        continue;
      }
      bool line_done = false;
      for (int k = 0; k < ncols; k++) {
        std::string_view t;
        if (!line_done) {
          if (int rc = ish_read_field(s, f)) return rc;
          if (!f.exhausted) t = f.view;
          line_done = f.ended_line;
        }
        ish_store_cell(rec, cells[(size_t)k], t, nullptr);
      }
      // Fields beyond the columns cannot occur: the columns are the most
      // fields of any line; a line that did not end yet ends here.
      while (!line_done) {
        if (int rc = ish_read_field(s, f)) return rc;
        line_done = f.ended_line;
      }
    }
    return 0;
  };
  const int rc = store();
  *stored = whole;
  return rc;
}

int ish_store(Insheet &s) {
  if (int rc = ish_restart(s)) return rc;
  if (int rc = ish_make_vars(s)) return rc;
  int64_t stored = 0;
  const int rc = ish_store_rows(s, s.ncols, 1, s.nrows, true, &stored);
  // Only whole rows stay.
  dataset.N = (int32_t)stored;
  return rc;
}

// ---- the passes on the worker pool ---------------------------------------------
//
// With more than one thread, each pass over a large text runs over pieces
// of whole lines (cut where no quote is open), each read by a reader of its
// own, and what the pieces find is merged in text order: the same columns,
// types, rows and line numbers as one reader over the whole text finds.

// The bytes of the runs a text is cut into; a text of fewer than two runs
// is read by one thread, where the pool cannot pay.
constexpr int64_t ISH_CHUNK_BYTES = 1 << 20;
int64_t ish_chunk_bytes = ISH_CHUNK_BYTES;
// A piece's reader reads its file in blocks of this size.
constexpr size_t ISH_PIECE_BUFSIZE = 256 * 1024;
// A range's code for "the line looked for is in this piece".
constexpr int ISH_FOUND = -1;

// Makes r a reader of bytes b to e of s's text, standing where the reader
// of the whole text would stand after the line end just before b (for b
// after the text's begin): past the blank run that follows it.
void ish_open_piece(IshReader &r, const Insheet &s, int64_t b, int64_t e) {
  r.delim = s.delim;
  r.dbl = s.dbl;
  r.piece = true;
  r.line = 0;
  r.mid_eof = false;
  r.at_line_start = true;
  memcpy(r.stops, s.stops, sizeof r.stops);
  if (s.span.mem) r.src.view(s.span.mem + b, (size_t)(e - b));
  else r.src.window(s.span.fd, b, e);
  if (b > s.span.begin) ish_skip_blank_run(r);
}

// What the ranges of one pass share: per thread one reader, through which
// each piece that thread takes is read.
struct IshPass {
  const Insheet &s;
  const std::vector<int64_t> &cuts;
  PoolScratch<std::unique_ptr<IshReader>> readers;
  IshPass(const Insheet &ins, const std::vector<int64_t> &c) : s(ins), cuts(c) {}
  IshReader &reader(int64_t k) {
    std::unique_ptr<IshReader> &r = readers.mine();
    if (!r) r = std::make_unique<IshReader>(ISH_PIECE_BUFSIZE);
    ish_open_piece(*r, s, cuts[(size_t)k], cuts[(size_t)k + 1]);
    return *r;
  }
  // Runs f(k, reader of piece k) over the pieces on the pool, as pool_for;
  // 909 when the readers' slots cannot be had.
  template <class F>
  int run(F &&f, int64_t *done) {
    try {
      readers.make();
    } catch (const std::bad_alloc &) {
      return 909;
    }
    return pool_for_each(
        (int64_t)cuts.size() - 1, 1, [&](int64_t k, int64_t, int64_t) { return f(k, reader(k)); }, done);
  }
};

// Whether the tables a pass over the pieces keeps could be had (make fills
// them): without them the pass is one reader's, which needs none.
template <class F>
static bool ish_pass_room(F &&make) {
  try {
    make();
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

// The code of a pass over the pieces that more passes follow: a Break that
// came once every piece was taken leaves the pass its pieces' code, and
// the next pass would see it only once it had begun; it is taken now, as
// one reader's next poll step would take it.
int ish_pass_end(int rc) { return (rc == 0 || rc == ISH_FOUND) && pool_break_pending() ? 1 : rc; }

// Whether a pass over the pieces failed for want of memory (the readers
// and sums every thread holds): the pass is then made again by one reader,
// which needs none of that and gives one thread's result, its own failure
// included.
bool ish_pieces_short(int rc) { return pool_rc_no_memory(rc); }

// The line a reader of the whole text is on when its read of the byte at
// offset at fails: its first line and the line ends it passed before.  A
// read that fails again on the way ends the count there.
int64_t ish_line_at(const Insheet &s, int64_t at) {
  IshReader r(ISH_PIECE_BUFSIZE);
  ish_open_piece(r, s, s.span.begin, at);
  while (ish_getc(r) >= 0) {
  }
  return s.first_line + r.line;
}

// Whether the passes run on the pool, and the cuts of the text: with more
// than one thread, for a file or a held text of two runs or more.  0, 1
// after a Break, 691 (reported) after a read error, with s.line the line
// of the failed read, or 9948 (reported) for a fault inside a run.
int ish_plan_pieces(Insheet &s) {
  s.pieces = false;
  if (pool_threads() <= 1) return 0;
  TextSpan span;
  span.begin = (int64_t)s.src.start;
  if (s.src.in_memory) {
    span.mem = s.src.data();
    span.end = (int64_t)s.src.held;
  } else {
    struct stat st;
    if (fstat(s.src.fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    span.fd = s.src.fd;
    span.end = (int64_t)st.st_size;
  }
  if (span.end - span.begin < 2 * ish_chunk_bytes) return 0;
  const int rc = ish_pass_end(textcuts_find(span, ish_chunk_bytes, &s.cuts));
  if (rc == 1) return 1;
  if (rc == 691) {
    s.span = span;
    s.line = ish_line_at(s, s.cuts.failed_at);
    return err_report(691);
  }
  // Short of memory the text is read by one reader; a fault of the program
  // (reported by the pool) ends the import.
  if (ish_pieces_short(rc)) return 0;
  if (rc) return rc;
  s.span = span;
  s.pieces = true;
  return 0;
}

// The line ends of the blank run at offset b, as the reader of the whole
// text counts them after a line end; *failed when a read failed in it
// (the count then goes to the failure).
int64_t ish_blank_run_lines(const Insheet &s, int64_t b, bool *failed) {
  IshReader r(ISH_PIECE_BUFSIZE);
  ish_open_piece(r, s, b, s.span.end);
  *failed = r.src.error;
  return r.line;
}

// The lines after the first of ish_guess_delim over the pieces cut at every
// line end: each piece looks for its first line whose counts differ from
// the first line's (c0 and t0), and the earliest piece that finds one
// decides.
int ish_guess_delim_pieces(Insheet &s, int c0, int t0) {
  struct Found {
    int commas = 0, tabs = 0;
    int64_t lines = 0;
    bool run_out = false;  // the blank run after the line reached the piece's end
  };
  const int64_t pieces = s.cuts.pieces();
  std::vector<Found> found;
  if (!ish_pass_room([&] { found.resize((size_t)pieces); })) {
    s.pieces = false;
    return ish_guess_delim(s);
  }
  int64_t done = 0;
  const int rc = ish_pass_end(IshPass(s, s.cuts.lines).run(
      [&](int64_t k, IshReader &r) {
        // Found on the stack and stored once: the slots of other threads'
        // pieces lie in the same cache line.
        Found d;
        int c, t, code = 0, got = 1;
        if (k == 0) got = ish_count_line(r, &c, &t);  // the first line, counted above
        while (got >= 0 && (got = ish_count_line(r, &c, &t)) > 0 && !r.src.error) {
          if (c != c0 || t != t0) {
            d.commas = c;
            d.tabs = t;
            const int b = r.src.byte();
            if (b < 0) d.run_out = true;
            else r.src.unget(b);
            code = ISH_FOUND;
            break;
          }
        }
        if (got < 0) return 1;
        // A read that failed is the piece's end, where one reader stops too.
        if (r.src.error) code = 691;
        d.lines = r.line;
        found[(size_t)k] = d;
        return code;
      },
      &done));
  if (rc == 1) return -1;
  if (ish_pieces_short(rc)) {
    s.pieces = false;
    return ish_guess_delim(s);
  }
  s.line = s.first_line;
  for (int64_t k = 0; k < done; ++k) s.line += found[(size_t)k].lines;
  if (rc == 691) {
    s.line += found[(size_t)done].lines;
    return -691;
  }
  // Any other code of a piece (a fault the pool has already reported) ends
  // the guess: it is no line without delimiters.
  if (rc != 0 && rc != ISH_FOUND) return -rc;
  int c = 0, t = 0;  // the end of the input counts as a line with none
  if (rc == ISH_FOUND) {
    const Found &d = found[(size_t)done];
    s.line += d.lines;
    // The blank lines after it are counted with it, to the run's end.
    if (d.run_out && done + 1 < pieces) {
      bool failed = false;
      s.line += ish_blank_run_lines(s, s.cuts.lines[(size_t)done + 1], &failed);
      if (failed) return -691;
    }
    c = d.commas;
    t = d.tabs;
  }
  return ish_delim_decided(c0, t0, c, t);
}

// ish_size_types over the pieces: the rows and line ends of each piece are
// kept for the store.  Each thread adds the types and the columns of the
// pieces it reads to its own sums, which are added up at the end: the
// merge does not depend on the order (ish_sizes_merge), and what is held
// stays one set of columns per thread.
int ish_size_types_pieces(Insheet &s, bool skip_first, std::vector<int> *all_codes) {
  const int64_t pieces = s.cuts.pieces();
  PoolScratch<IshSizes> sums;
  std::vector<int64_t> rows, lines;
  if (!ish_pass_room([&] {
        sums.make();
        rows.assign((size_t)pieces, 0);
        lines.assign((size_t)pieces, 0);
      })) {
    s.pieces = false;
    return ish_size_types(s, skip_first, all_codes);
  }
  std::vector<std::string> first;  // the first piece's first line
  const bool keep_first = skip_first || all_codes;
  int64_t done = 0;
  const int rc = ish_pass_end(IshPass(s, s.cuts.fields).run(
      [&](int64_t k, IshReader &r) {
        IshSizes z;
        const int rc = ish_size_scan(r, k == 0, keep_first, z);
        lines[(size_t)k] = r.line;
        rows[(size_t)k] = z.nrows;
        if (k == 0) first = std::move(z.first);
        ish_sizes_merge(sums.mine(), z);
        return rc;
      },
      &done));
  if (ish_pieces_short(rc)) {
    s.pieces = false;
    return ish_size_types(s, skip_first, all_codes);
  }
  if (rc) {
    // A read error: the line of the failing piece where it failed.
    if (rc != 1) {
      s.line = s.first_line;
      for (int64_t k = 0; k <= done; ++k) s.line += lines[(size_t)k];
    }
    return rc;
  }
  IshSizes total;
  for (const IshSizes &z : sums) ish_sizes_merge(total, z);
  total.first = std::move(first);
  s.piece_rows = rows;
  s.piece_lines = lines;
  s.line = s.first_line;
  for (int64_t k = 0; k < pieces; ++k) s.line += lines[(size_t)k];
  return ish_size_finish(s, total, skip_first, all_codes);
}

// Makes room for rows 1 to nrows as the store of one reader makes it row by
// row: the same growth at the same rows, with the records before each moved
// as they would be.  The first row there is no room for, its code in *rc;
// nrows + 1 and 0 when there is room for all.
int64_t ish_make_room(int64_t nrows, int *rc) {
  *rc = 0;
  for (int64_t row = 1; row <= nrows;) {
    if (row > INT32_MAX - 2) {
      *rc = 902;
      return row;
    }
    if (row >= dataset.maxobs) {
      dataset.N = (int32_t)(row - 1);
      if ((*rc = infile_room_for((int32_t)row))) return row;
    }
    // The next row that needs room, or the last that may be stored.
    row = std::max(row + 1, std::min<int64_t>(dataset.maxobs, (int64_t)INT32_MAX - 1));
  }
  return nrows + 1;
}

// ish_store over the pieces: each piece's rows go to the observations the
// size pass counted for the pieces before it.  After a failure or a Break
// the rows stored are a prefix of whole rows, as one reader leaves them.
int ish_store_pieces(Insheet &s) {
  const int64_t pieces = s.cuts.pieces();
  std::vector<int64_t> first, rows, stored, lines;
  if (!ish_pass_room([&] {
        first.resize((size_t)pieces);
        rows.resize((size_t)pieces);
        stored.assign((size_t)pieces, 0);
        lines.assign((size_t)pieces, 0);
      })) {
    s.pieces = false;
    return ish_store(s);
  }
  if (int rc = ish_restart(s)) return rc;
  if (int rc = ish_make_vars(s)) return rc;
  // The look past the names line, which one reader makes before its first
  // row, failed: the pieces read on their own and would not see it.
  if (s.src.error) return 691;
  int room_rc = 0;
  const int64_t limit = ish_make_room(s.nrows, &room_rc);
  dataset.N = 0;
  for (int64_t k = 0, obs = 1; k < pieces; ++k) {
    // The names line is the first piece's first line.
    rows[(size_t)k] = std::max<int64_t>(0, s.piece_rows[(size_t)k] - (k == 0 && s.names == 1 ? 1 : 0));
    first[(size_t)k] = obs;
    obs += rows[(size_t)k];
  }
  int64_t done = 0;
  const int rc = IshPass(s, s.cuts.fields).run(
      [&](int64_t k, IshReader &r) {
        const size_t i = (size_t)k;
        // The rows there is room for; the piece that holds the first row
        // without room fails there.
        const int64_t want = std::clamp<int64_t>(limit - first[i], 0, rows[i]);
        if (rows[i] == 0) return 0;
        if (k == 0 && s.names == 1) {
          IshField f;
          do
            if (int rc = ish_read_field(r, f)) return rc;
          while (!f.ended_line);
        }
        const int rc = ish_store_rows(r, s.ncols, first[i], want, false, &stored[i]);
        lines[i] = r.line;
        if (rc) return rc;
        return want < rows[i] ? room_rc : 0;
      },
      &done);
  if (ish_pieces_short(rc)) {
    // The rows again by one reader, into the variables made and the room
    // found, as ish_store stores them.
    s.pieces = false;
    dataset.N = 0;
    if (int rc1 = ish_restart(s)) return rc1;
    if (s.names == 1) {
      IshField f;
      do
        if (int rc1 = ish_read_field(s, f)) return rc1;
      while (!f.ended_line);
    }
    int64_t n = 0;
    const int rc1 = ish_store_rows(s, s.ncols, 1, s.nrows, true, &n);
    dataset.N = (int32_t)n;
    return rc1;
  }
  int64_t n = 0;
  for (int64_t k = 0; k < done; ++k) n += stored[(size_t)k];
  if (rc && rc != 1) {
    n += stored[(size_t)done];
    s.line = s.first_line + lines[(size_t)done];
    for (int64_t k = 0; k < done; ++k) s.line += s.piece_lines[(size_t)k];
  }
  dataset.N = (int32_t)n;
  return rc;
}

int ish_engine(Insheet &s) {
  if (int rc = ish_plan_pieces(s)) return rc;
  if (!s.delim) {
    const int d = ish_guess_delim(s);
    if (d == -1) return 1;
    if (d < 0) return err_report(-d);
    s.delim = d;
  }
  ish_set_stops(s);
  std::vector<int> all;
  const bool skip_first = s.names != 0;
  std::vector<int> *const all_codes = s.names < 0 ? &all : nullptr;
  if (int rc = s.pieces ? ish_size_types_pieces(s, skip_first, all_codes) : ish_size_types(s, skip_first, all_codes))
    return err_report(rc);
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
  if (int rc = s.pieces ? ish_store_pieces(s) : ish_store(s))
    return rc < 0 ? -rc : rc == 1 || rc == 9263 ? rc : err_report(rc);
  return 0;
}

int error_line(const char *text) {
  out_line_in(OUT_ERROR, {text});
  return 198;
}

// Positions the source at the first line holding anything but blanks,
// tabs and commas; false when there is none, a read fails (s.src.error,
// s.line the line it failed in) or a Break stops it (one poll step per
// line and per comma passed).
bool ish_skip_leading(Insheet &s) {
  int64_t offset = 0, line_start = 0, lines = 1;
  for (;;) {
    const int c = s.src.byte();
    if (c < 0) {
      s.line = lines;
      return false;
    }
    ++offset;
    if (c == '\r') {
      const int d = s.src.byte();
      if (d == '\n') ++offset;
      else if (d >= 0) s.src.pending = d;
    }
    if (c == '\n' || c == '\r' || c == ',')
      if (s.step(1)) return false;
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
  // A pipe or fifo cannot be rewound: its text is held instead.  A Break
  // while the read waits for the writer stops it: the Break, not a read
  // error.
  if (!s.src.hold_if_unseekable()) return poll_step() ? 1 : err_report(691);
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
  auto fail = [&](int rc) {
    if (rc != 1) {
      const std::string msg = "error in line " + std::to_string(s.line) + " of file";
      out_line_in(OUT_ERROR, {msg.c_str()});
    }
    // A Break leaves no data; another failure keeps the rows stored.
    if (rc == 1 || dataset.N == 0 || var_table.count == 0) {
      data_clear(false);
    } else {
      data_touch();
      cmd_state.nvars_visible = var_table.count;
    }
    return rc;
  };
  // A Break while the source is opened or held leaves no data, as later.
  if (int rc = open_source(s)) return rc == 1 ? fail(rc) : rc;
  if (!ish_skip_leading(s)) {
    // A read a Break broke off ended the text: the Break, at this poll.
    if (int brk = poll_step()) return fail(brk);
    // A read that failed is said as one, as it is later in the file; only
    // a text without a line of data ends unexpectedly, at its first line.
    const int rc = s.src.error ? 691 : 612;
    if (rc == 612) s.line = 1;
    (void)err_report(rc);
    return fail(rc);
  }
  if (int rc = ish_restart(s)) return fail(err_report(rc));
  if (int rc = ish_engine(s)) return fail(rc);
  data_touch();
  cmd_state.nvars_visible = var_table.count;
  // Every row is in: the note asks the heap for nothing.
  char note[64];
  snprintf(note, sizeof note, "(%d var%s, %d obs)", (int)var_table.count, var_table.count > 1 ? "s" : "",
           (int)dataset.N);
  out_note({note});
  return cmd_whole(0);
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
  s.src.hold_text();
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
  if (d == -1) return 1;
  if (d < 0) return fail(err_report(-d), s.line);
  s.delim = d;
  ish_set_stops(s);
  std::vector<int> all;
  // Too many columns is said without a line.
  if (int rc = ish_size_types(s, true, &all))
    return rc == 1 ? 1 : rc == 103 ? err_report(103) : fail(err_report(rc), s.line);
  s.names = 0;
  for (int k = 0; k < s.ncols; k++)
    if (s.codes[(size_t)k] <= 5 && all[(size_t)k] > 5) s.names = 1;
  if (s.names == 1) s.nrows = std::max<int64_t>(0, s.nrows - 1);
  if (int rc = ish_restart(s)) return fail(err_report(rc), s.line);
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

void insheet_set_chunk_bytes(int64_t bytes) { ish_chunk_bytes = bytes > 0 ? bytes : ISH_CHUNK_BYTES; }
