// The hexdump command.  Bytes come from a file (or the payload of a named
// object) 1024 at a time; the dump prints 16 per line and folds runs of
// equal lines into one "*" line; the analysis counts every byte value and
// follows the line ends.
#include "engine/session/hexdump.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/version.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

namespace {

// Prints a run of bytes as a hex dump, or counts it and prints and saves an analysis. hexdump_cmd
// wraps hexdump_run, which settles the options, points a ByteSource at a file or at a copied
// object payload, and hands it to dump or analyse. Both pull single bytes through next() until it
// goes negative, a read failure becoming error 692. analyse only fills an Analysis; report then
// derives the tables and the saved results from it.
constexpr int64_t HEX_LIMIT = 2147483647;
constexpr int HEX_BLOCK = 1024;

// The bytes of the run: a file or an object's payload, from the start
// offset up to (not including) the `to` limit.
struct ByteSource {
  // Stays -1 for an object run; hexdump_run closes only a descriptor that is not negative.
  int fd = -1;
  const unsigned char *payload = nullptr;
  int64_t payload_len = 0;
  int64_t offset = 0;  // offset of the next byte
  int64_t limit = HEX_LIMIT;
  unsigned char block[HEX_BLOCK];
  int n = 0, at = 0;

  // The next byte, -1 at the end, -2 on a read failure.
  int next() {
    // The limit is tested before any read: from offset 0 with limit 16, bytes 0 to 15 come out and
    // the next call returns -1. A block may hold bytes past the limit, but they are not handed
    // out.
    if (offset >= limit) return -1;
    // Both start at 0, so the first call fills the block. A payload is copied from offset, while a
    // file is read at its own position, which hexdump_run must have moved to offset beforehand.
    if (at == n) {
      if (payload) {
        const int64_t left = payload_len - offset;
        if (left <= 0) return -1;
        n = (int)std::min<int64_t>(left, HEX_BLOCK);
        memcpy(block, payload + offset, (size_t)n);
      } else {
        const int64_t got = file_read(fd, block, HEX_BLOCK);
        if (got < 0) return -2;
        if (got == 0) return -1;
        n = (int)got;
      }
      at = 0;
    }
    ++offset;
    // The block is unsigned, so bytes 128-255 stay positive and cannot be taken for -1 or -2.
    return block[at++];
  }
};

// Output at fixed columns: the line's column is tracked so that a piece can
// start at a column given, counted from 1 as the markup's columns are.
struct ColumnLine {
  int col = 0;
  void text(const char *s, unsigned char cls = OUT_TEXT) {
    out_class = cls;
    out_text(s);
    col += (int)strlen(s);
  }
  // Markup whose directives draw `width` columns.
  void qtag(const char *s, int width) {
    out_class = OUT_TEXT;
    out_qtag(s);
    col += width;
  }
  // Only moves right: text that already ran past column c is left alone, and the next piece
  // follows it directly.
  void at(int c) {
    if (c - 1 > col) {
      out_class = OUT_TEXT;
      out_spaces(c - 1 - col);
      col = c - 1;
    }
  }
  void end() {
    out_newline();
    col = 0;
  }
};

// Extended mode still leaves out 128-160 and 255, which the dump then shows as dots.
bool displayable(int b, bool extended) {
  return (b >= 32 && b <= 126) || (extended && b >= 161 && b <= 254);
}

// ---- the dump --------------------------------------------------------------------

// One dump line: 16 bytes' hex pairs (columns 18-58) and characters.
struct DumpLine {
  char hex[42];
  char chars[17];
  int count = 0;
  // Blanks, not zeros, so that a short last line prints at full width and the second rule stays in
  // its column.
  void clear() {
    memset(hex, ' ', 41);
    hex[41] = '\0';
    memset(chars, ' ', 16);
    chars[16] = '\0';
    count = 0;
  }
  void add(int b, bool extended) {
    const int k = count++;
    char pair[3];
    snprintf(pair, sizeof pair, "%02x", (unsigned)b);
    // For k = 0, 1, 2, 3 the pairs start at 1, 3, 6, 8, and for k = 15 at 38, so index 40 stays
    // blank. Nothing checks k here; the caller must clear the line after 16 bytes.
    const int c = 1 + (k / 2) * 5 + (k % 2) * 2;  // column 19, 21, 24, 26, ... less 18
    hex[c] = pair[0];
    hex[c + 1] = pair[1];
    chars[k] = displayable(b, extended) ? (char)b : '.';
  }
  bool same(const DumpLine &o) const {
    return memcmp(hex, o.hex, 41) == 0 && memcmp(chars, o.chars, 16) == 0;
  }
};

void dump_print(const DumpLine &l, uint64_t offset) {
  char addr[24];
  snprintf(addr, sizeof addr, "%16llx ", (unsigned long long)offset);
  out_class = OUT_TEXT;
  out_text(addr);
  out_qtag("{c |}");
  out_class = OUT_RESULT;
  out_text(l.hex);
  out_class = OUT_TEXT;
  out_qtag("{c |}");
  out_text(" ");
  out_text(l.chars);
  out_newline();
}

int dump(ByteSource &src, bool extended) {
  out_class = OUT_TEXT;
  out_qtag("                 {c |}                                         {c |}    character");
  out_newline();
  out_qtag("                 {c |}           hex representation            {c |}  representation");
  out_newline();
  out_qtag("         address {c |}  0 1  2 3  4 5  6 7  8 9  a b  c d  e f {c |} 0123456789abcdef");
  out_newline();
  out_qtag("{hline 17}{c +}{hline 41}{c +}{hline 17}");
  out_newline();
  DumpLine cur, prev;
  cur.clear();
  prev.clear();
  bool have_prev = false, printed = false, starred = false;
  uint64_t offset = (uint64_t)src.offset;
  for (;;) {
    const int b = src.next();
    if (b == -2) return err_report(692);
    if (b < 0) break;
    cur.add(b, extended);
    if (int rc = poll_step()) return rc;
    if (cur.count < 16) continue;
    // Only the first repeat prints the star line, but offset advances for each, so the next
    // different line shows its true address. Equal lines at 0, 10 and 20 hex print as the line at
    // 0 and one star.
    if (have_prev && cur.same(prev)) {
      if (!starred) {
        out_class = OUT_TEXT;
        out_qtag("               * {c |}                                         {c |}");
        out_newline();
        starred = true;
      }
    } else {
      // A spacer precedes a printed line on a 64-byte boundary, but not the first line: from(65)
      // starts at 64 and opens without one, since printed is still false. A boundary inside a
      // folded run gets none.
      if (printed && offset % 64 == 0) {
        out_qtag("                 {c |}                                         {c |}");
        out_newline();
      }
      dump_print(cur, offset);
      printed = true;
      starred = false;
    }
    prev = cur;
    have_prev = true;
    cur.clear();
    offset += 16;
  }
  // A last line of 1 to 15 bytes is not compared with prev, so it prints even after a star line.
  if (cur.count) dump_print(cur, offset);
  return break_pending ? 1 : 0;
}

// ---- the analysis ----------------------------------------------------------------

struct Analysis {
  int64_t counts[256] = {};
  int64_t total = 0, pairs = 0;
  int64_t lines_ended = 0;
  // -1 stands for a length that was not seen, since 0 is the real length of an empty line; report
  // tests for >= 0.
  int64_t lmin = -1, lmax = -1;
  int64_t first[5] = {-1, -1, -1, -1, -1};
  bool eol_at_eof = false;

  void end_line(int64_t len) {
    if (lmin < 0 || len < lmin) lmin = len;
    if (len > lmax) lmax = len;
    if (lines_ended < 5) first[lines_ended] = len;
    ++lines_ended;
  }
};

// cur is the length of the open line. pending_cr says that the last byte was a CR whose line is
// still open, because an LF may follow and make a pair. The CR is counted in the length and the LF
// is not: "ab\r\n" records 3 and "ab\n" records 2.
int analyse(ByteSource &src, Analysis &a) {
  int64_t cur = 0;
  bool pending_cr = false;
  int last = -1;
  for (;;) {
    const int b = src.next();
    if (b == -2) return err_report(692);
    if (b < 0) break;
    ++a.counts[b];
    ++a.total;
    if (b == '\n') {
      if (pending_cr) ++a.pairs;
      a.end_line(cur);
      cur = 0;
      pending_cr = false;
    } else if (pending_cr) {
      // A lone CR closed the line; this byte starts the next.
      a.end_line(cur);
      // The byte in hand belongs to the new line, so its length starts at 1. In "a\rb" the b
      // records 2 for the first line and opens the second; a second CR in a row does the same and
      // becomes pending itself.
      cur = 1;
      pending_cr = b == '\r';
    } else {
      ++cur;
      pending_cr = b == '\r';
    }
    last = b;
    if (int rc = poll_step()) return rc;
  }
  // A final CR has no following byte to close its line, so it is closed here.
  if (last == '\r') {
    a.end_line(cur);
    a.eol_at_eof = true;
  } else if (cur > 0) {
    a.end_line(cur);
  } else {
    // No line is open: either the last byte was an LF, or there were no bytes at all, which does
    // not count as ending in a line end.
    a.eol_at_eof = a.total > 0;
  }
  return 0;
}

// One byte is enough to decide. An empty run is BINARY, as is any with 0, 127-159, 255 or a
// control byte other than tab, LF, form feed and CR. The extended option plays no part.
const char *format_name(const Analysis &a) {
  const int64_t *c = a.counts;
  bool binary = a.total == 0 || c[0] || c[127] || c[255];
  for (int b = 1; b <= 31 && !binary; ++b)
    if (b != 9 && b != 10 && b != 12 && b != 13 && c[b]) binary = true;
  for (int b = 128; b <= 159 && !binary; ++b)
    if (c[b]) binary = true;
  if (binary) return "BINARY";
  for (int b = 160; b <= 254; ++b)
    if (c[b]) return "EXTENDED ASCII";
  return "ASCII";
}

// The name of a byte value in the analysis.
std::string char_name(int b, bool extended) {
  switch (b) {
    case 0: return "\\0";
    case 9: return "\\t";
    case 10: return "\\n";
    case 13: return "\\r";
    case 27: return "Esc";
    case 32: return "blank";
    case 127: return "DEL";
    default: break;
  }
  // 1 becomes ^A and 12 becomes ^L.
  if (b < 32) return std::string("^") + (char)(b + 64);
  if (b <= 126) return std::string(1, (char)b);
  // 129 becomes E^A and 154 becomes E^Z. 128, 155-160 and 255 fall through to their decimal
  // number, as do 161-254 without extended.
  if (b >= 129 && b <= 154) return std::string("E^") + (char)(b - 64);
  if (extended && b >= 161 && b <= 254) return std::string(1, (char)b);
  return std::to_string(b);
}

int64_t count_range(const Analysis &a, int lo, int hi) {
  int64_t n = 0;
  for (int b = lo; b <= hi; ++b) n += a.counts[b];
  return n;
}

// A number by "%15.0gc" in the result class, its field starting at col; a
// length that does not exist prints "." at the field's end.
void put_num(ColumnLine &l, int col, int64_t v, bool exists = true) {
  // The field is 15 wide, so one starting at 65 ends in column 79; the "." goes to col + 14 to end
  // there too.
  l.at(col);
  if (!exists) {
    l.at(col + 14);
    l.text(".", OUT_RESULT);
    return;
  }
  l.text(numfmt_number("%15.0gc", (double)v), OUT_RESULT);
}

int report(const Analysis &a, bool extended, bool tabulate, bool results) {
  // The classes below, with LF, CR, tab, blank and comma apart, cover all 256 values without
  // overlap. A value added to one class must be taken out of another, or it is counted twice.
  const int64_t *c = a.counts;
  const int64_t lf = c[(unsigned char)'\n'], cr = c[(unsigned char)'\r'];
  const int64_t ctl0 = c[0], ctl = count_range(a, 1, 31) - c[9] - c[10] - c[13];
  const int64_t del = c[127], ext_lo = count_range(a, 128, 159) + c[255];
  const int64_t uc = count_range(a, 'A', 'Z'), lc = count_range(a, 'a', 'z');
  const int64_t digit = count_range(a, '0', '9'), ext_hi = count_range(a, 160, 254);
  const int64_t special = count_range(a, 33, 126) - c[(unsigned char)','] - uc - lc - digit;
  // A pair is in both lf and cr, so it is taken off once, and a last line without a line end adds
  // one. "a\r\nb" gives 1 + 1 - 1 + 1 = 2.
  const int64_t lnum = lf + cr - a.pairs + (a.total > 0 && !a.eol_at_eof ? 1 : 0);
  const bool has_len = a.lmin >= 0;
  const char *fmt = format_name(a);

  ColumnLine l;
  out_newline();
  l.at(3), l.text("Line-end characters"), l.at(46), l.text("Line length (tab=1)"), l.end();
  // A pair counts once here and is taken off both single rows, so the rows add up to the total
  // only after the pairs are added once more.
  l.at(5), l.text("\\r\\n         (Windows)"), put_num(l, 27, a.pairs);
  l.at(48), l.text("minimum"), put_num(l, 65, a.lmin, has_len), l.end();
  l.at(5), l.text("\\r by itself (Mac)"), put_num(l, 27, cr - a.pairs);
  l.at(48), l.text("maximum"), put_num(l, 65, a.lmax, has_len), l.end();
  l.at(5), l.text("\\n by itself (Unix)"), put_num(l, 27, lf - a.pairs), l.end();
  l.at(3), l.text("Space/separator characters"), l.at(46), l.text("Number of lines");
  put_num(l, 65, lnum), l.end();
  l.at(5), l.text("[blank]"), put_num(l, 27, c[(unsigned char)' ']), l.at(48), l.text("EOL at EOF?");
  // "yes" from 77 and "no" from 78 both end in column 79, in line with the numbers that start at
  // 65; the file format is placed the same way.
  if (a.eol_at_eof) l.at(77), l.text("yes", OUT_RESULT);
  else l.at(78), l.text("no", OUT_RESULT);
  l.end();
  l.at(5), l.text("[tab]"), put_num(l, 27, c[(unsigned char)'\t']), l.end();
  l.at(5), l.text("[comma] (,)"), put_num(l, 27, c[(unsigned char)',']), l.at(46);
  l.text("Length of first 5 lines"), l.end();
  const char *rows_ctl[4] = {"binary 0", "CTL excl. \\r, \\n, \\t", "DEL", "Extended (128-159,255)"};
  const int64_t vals_ctl[4] = {ctl0, ctl, del, ext_lo};
  l.at(3), l.text("Control characters"), l.at(48), l.text("Line 1");
  put_num(l, 65, a.first[0], a.first[0] >= 0), l.end();
  for (int i = 0; i < 4; ++i) {
    char nm[8];
    snprintf(nm, sizeof nm, "Line %d", i + 2);
    l.at(5), l.text(rows_ctl[i]), put_num(l, 27, vals_ctl[i]), l.at(48), l.text(nm);
    put_num(l, 65, a.first[i + 1], a.first[i + 1] >= 0), l.end();
  }
  l.at(3), l.text("ASCII printable"), l.end();
  l.at(5), l.text("A-Z"), put_num(l, 27, uc), l.end();
  l.at(5), l.text("a-z"), put_num(l, 27, lc), l.at(46), l.text("File format      ");
  l.at(80 - (int)strlen(fmt)), l.text(fmt, OUT_RESULT), l.end();
  l.at(5), l.text("0-9"), put_num(l, 27, digit), l.end();
  l.at(5), l.text("Special (!@#$ etc.)"), put_num(l, 27, special), l.end();
  l.at(5), l.text("Extended (160-254)"), put_num(l, 27, ext_hi), l.end();
  l.at(27), l.qtag("{hline 15}", 15), l.end();
  l.at(3), l.text("Total"), put_num(l, 27, a.total), l.end();

  out_newline();
  out_class = OUT_TEXT;
  out_text("  Observed were:");
  out_newline();
  // The heading bypassed l, which works because l.end() had left its column at 0. Mixing the two
  // in mid-line would put the tracked column out of step.
  l.text("    ");
  for (int b = 0; b < 256; ++b) {
    if (!c[b]) continue;
    const std::string nm = " " + char_name(b, extended);
    // The leading blank is part of nm, so a name moves to the next line whole and no line passes
    // column 77.
    if (l.col + (int)nm.size() >= 78) {
      l.end();
      l.text("    ");
    }
    l.text(nm.c_str(), OUT_RESULT);
    if (break_pending) return 1;
  }
  l.end();

  if (tabulate) {
    out_newline();
    out_class = OUT_TEXT;
    out_text("  Tabulation (character not listed if unobserved):");
    out_newline();
    out_text("     Dec Hex  Char        Frequency");
    out_newline();
    out_qtag("     {hline 30}");
    out_newline();
    for (int b = 0; b < 256; ++b) {
      if (!c[b]) continue;
      char head[48];
      snprintf(head, sizeof head, "     %03d  %02x  %-5s ", b, (unsigned)b,
               char_name(b, extended).c_str());
      l.text(head);
      l.text(numfmt_number("%15.0gc", (double)c[b]), OUT_RESULT);
      l.end();
      if (break_pending) return 1;
    }
    out_class = OUT_TEXT;
    out_qtag("     {hline 30}");
    out_newline();
    l.text("     Total          ");
    l.text(numfmt_number("%15.0gc", (double)a.total), OUT_RESULT);
    l.end();
  }

  // The results.
  struct Num {
    const char *name;
    int64_t v;
  };
  const Num nums[] = {{"Windows", a.pairs}, {"Mac", cr - a.pairs}, {"Unix", lf - a.pairs},
                      {"blank", c[(unsigned char)' ']},    {"tab", c[(unsigned char)'\t']},      {"comma", c[(unsigned char)',']},
                      {"ctl", ctl0 + ctl + del + ext_lo},           {"uc", uc},
                      {"lc", lc},           {"digit", digit},      {"special", special},
                      {"extended", ext_hi}, {"filesize", a.total}, {"lnum", lnum},
                      {"eoleof", a.eol_at_eof ? 1 : 0}};
  // A failed save returns at once with the earlier results still set; hexdump_cmd clears them.
  for (const Num &n : nums)
    if (int rc = rret_setnum(n.name, (double)n.v)) return rc;
  if (version < 1000)
    if (int rc = rret_setnum("DOS", (double)a.pairs)) return rc;
  // A run without lines, such as an empty one, saves no lmin, lmax or l1 to l5, rather than a
  // made-up 0.
  if (has_len) {
    if (int rc = rret_setnum("lmin", (double)a.lmin)) return rc;
    if (int rc = rret_setnum("lmax", (double)a.lmax)) return rc;
  }
  for (int i = 0; i < 5; ++i) {
    if (a.first[i] < 0) continue;
    char nm[4];
    snprintf(nm, sizeof nm, "l%d", i + 1);
    if (int rc = rret_setnum(nm, (double)a.first[i])) return rc;
  }
  if (int rc = rret_setstr("format", fmt)) return rc;
  // Unlike the tables, this saves values that did not occur too, with count 0.
  if (results)
    for (int b = 0; b < 256; ++b) {
      char nm[8];
      snprintf(nm, sizeof nm, "c%d", b);
      if (int rc = rret_setnum(nm, (double)c[b])) return rc;
    }
  return break_pending ? 1 : 0;
}

// from(#) or to(#): an integer from 0 to 2147483647; 198 after the message
// otherwise.
int offset_option(const char *name, int minlen, int64_t *v) {
  double x;
  // Without exactly one number *v is left alone, so the caller must set its default first.
  if (opt_reals(name, minlen, &x, 1, false) != 1) return 0;
  // The negated form also rejects a NaN, for which every comparison is false, and it makes the
  // cast below exact.
  if (!(x >= 0 && x <= (double)HEX_LIMIT && x == std::floor(x))) {
    out_line_in(OUT_ERROR, {name, " must be between 0 and 2147483647"});
    return 198;
  }
  *v = (int64_t)x;
  return 0;
}

int hexdump_run() {
  // The file name follows the command directly, so the word is put back for the parser shared with
  // commands that spell out using.
  tok_pushback("using");
  if (int rc = cmd_parse_using_options()) return rc;
  const bool tabulate = opt_switch("tabulate", 3, 0) == 1;
  const bool results = opt_switch("results", 3, 0) == 1;
  // tabulate and results are asked for on their own lines above, so the short circuit here cannot
  // skip an option lookup.
  const bool analyze = opt_switch("analyze", 1, 0) == 1 || tabulate || results;
  const bool extended = opt_switch("extended", 1, 1) == 1;
  (void)opt_switch("ebcdic", 6, 0);
  int64_t from = 0, to = HEX_LIMIT;
  if (int rc = offset_option("from", 1, &from)) return rc;
  if (int rc = offset_option("to", 2, &to)) return rc;
  double dmm_type = 0;
  const bool dmm = opt_reals("dmm", 3, &dmm_type, 1, false) == 1;
  if (int rc = opt_finish()) return rc;
  // Rounds down to a whole dump line, counting from() from 1: 1 to 16 give 0, 17 to 32 give 16.
  // The addresses and the spacer test in dump rely on a multiple of 16.
  const int64_t start = from == 0 ? 0 : 16 * ((from - 1) / 16);
  if (start > to) {
    out_line_in(OUT_ERROR, {"from() must be <= to()"});
    return 198;
  }

  ByteSource src;
  // src.payload points into this vector, so it must live and stay unchanged until the run is over.
  std::vector<unsigned char> payload;
  src.offset = start;
  src.limit = to;
  if (dmm) {
    // The range is tested before the cast, so a type outside it is reported as not found and does
    // not reach obj_lookup.
    void *obj = dmm_type >= 0 && dmm_type < OBJ_NTYPES ? obj_lookup(cmd_using, (int)dmm_type) : nullptr;
    if (!obj) return err_notfound(cmd_using);
    const NamedObject *o = obj_head(obj);
    char line[64];
    snprintf(line, sizeof line, "(user = %d; length=%u)", (int)o->attr1, (unsigned)o->size);
    // A copy: printing may make or move named objects.
    const auto *bytes = static_cast<const unsigned char *>(obj);
    payload.assign(bytes, bytes + o->size);
    src.payload = payload.data();
    src.payload_len = (int64_t)payload.size();
    out_line_in(OUT_TEXT, {line});
  } else {
    const std::string name(cmd_using);
    std::string buf = name;
    src.fd = file_open(buf.data(), FO_READ);
    // A failed open comes back as the negated return code.
    if (src.fd < 0) return -src.fd;
    // Input that cannot be positioned, such as a pipe, becomes an empty run: with limit 0, next()
    // reports the end at once and no bytes appear under wrong addresses.
    if (start > 0 && lseek(src.fd, start, SEEK_SET) != start) src.limit = 0;
  }
  // Results are gathered in rc instead of returned, so that the file is closed on errors and
  // breaks too.
  int rc;
  if (analyze) {
    Analysis a;
    rc = analyse(src, a);
    if (!rc) rc = report(a, extended, tabulate, results);
  } else {
    rc = dump(src, extended);
  }
  if (src.fd >= 0) (void)file_close(src.fd);
  return rc;
}

}  // namespace

int hexdump_cmd() {
  rret_clear();
  const unsigned char cls = out_class;
  const int rc = hexdump_run();
  out_class = cls;
  // A run can fail after some results were saved, so they are dropped again. The output class is
  // restored on both paths.
  if (rc) rret_clear();
  return rc;
}
