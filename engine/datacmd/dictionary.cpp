// Dictionaries for fixed-format text data: the line reader shared by the
// dictionary and its data, the column table, the grammars of infile and
// infix dictionaries (and of infix specifications on the command line), and
// the reading of observations by the column table.
#include "engine/datacmd/dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/infile.h"
#include "engine/datacmd/labelcmd.h"
#include "engine/datacmd/textsource.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"


namespace {

// The gap between the two sizes leaves room: a line stops growing at DCT_LINE_MAX, and a record
// set by _lrecl at 524285, so the closing zero always fits in the line buffer.
constexpr int DCT_BUFSIZE = 524287;   // read buffer and line buffer
constexpr int DCT_LINE_MAX = 524277;  // a line this long is refused
constexpr int DCT_MAXLINE = 32000;    // lines of one observation
constexpr int FREE_FIELD_MAX = 262;

// One text source with the line last read from it. The same reader serves the dictionary and its
// data: unless open_data attaches another file, reading goes on in the dictionary's file at the
// line after the one with the closing brace.
struct DctReader {
  TextSource src{DCT_BUFSIZE};
  std::vector<char> line = std::vector<char>(DCT_BUFSIZE + 1);
  int len = 0;
  int lrecl = 0;
  int64_t lines_read = 0;
  bool at_end = false;  // the file ended inside an observation: stop at the next line

  void close() { src.close(); }
  // Starts the line count again for the new file. When the data follow in the dictionary file
  // there is no attach, so lines_read, and with it _firstlineoffile, counts the dictionary's lines
  // as well.
  void attach(int d) {
    src.attach(d);
    lines_read = 0;
  }
  int getc() { return src.getc(); }
};

// The common line taken from the block at once: ended by a line end inside
// the block, without a carriage return or a tab, and shorter than the
// longest line.  False, with nothing read, for any other line.
bool dct_line_in_block(DctReader &r) {
  // With a pending character in the source the line is left to the getc path, since this one looks
  // at the block alone.
  if (r.src.pending >= 0) return false;
  const char *p = r.src.data() + r.src.pos;
  const size_t avail = r.src.count - r.src.pos;
  // The search covers at most DCT_LINE_MAX bytes. A longer line is not found here and goes to the
  // slower path, which refuses it with 611.
  const char *e = (const char *)memchr(p, '\n', std::min(avail, (size_t)DCT_LINE_MAX));
  if (!e || (e - p > 0 && (memchr(p, '\r', (size_t)(e - p)) || memchr(p, '\t', (size_t)(e - p)))))
    return false;
  r.len = (int)(e - p);
  memcpy(r.line.data(), p, (size_t)r.len);
  // The extra 1 steps over the line end, which is not stored.
  r.src.pos += (size_t)r.len + 1;
  return true;
}

constexpr int DCT_BROKEN = -2;  // a Break ended the text before the line's end

// Reads the next line into r.line: 0, -1 at the end of the file,
// DCT_BROKEN, 611, 691 when a read failed.  A final line without a line
// end is read as a line; a line a Break cut short is not.
int dct_read_line(DctReader &r, bool echo) {
  r.len = 0;
  int c = -1;
  // Fixed records: characters are taken until lrecl of them are stored, and line ends are passed
  // over without counting, so a record may run across several lines of the file. A shorter last
  // record is still returned; the end is told only when nothing was stored.
  if (r.lrecl > 0) {
    while (r.len < r.lrecl && (c = r.getc()) >= 0)
      if (c != '\n') r.line[(size_t)r.len++] = (char)c;
    // A read error, a Break and the end of the file all arrive as a negative character, so the
    // first two must be ruled out before the end is concluded.
    if (c < 0 && r.src.error) return 691;
    if (c < 0 && r.src.broken) return DCT_BROKEN;
    if (r.len == 0 && c < 0) return -1;
  } else if (!dct_line_in_block(r)) {
    bool any = false;
    for (;;) {
      c = r.getc();
      if (c < 0 || c == '\n') break;
      any = true;
      if (c == '\t') {
        // A tab gives at least one blank and then fills up to the next multiple of 8: from length
        // 3 it adds 5 blanks, from length 8 it adds 8. Column numbers in a dictionary therefore
        // refer to the expanded line.
        do r.line[(size_t)r.len++] = ' ';
        while (r.len % 8 && r.len < DCT_LINE_MAX);
      } else {
        r.line[(size_t)r.len++] = (char)c;
      }
      if (r.len >= DCT_LINE_MAX) {
        r.src.stop();
        return 611;
      }
    }
    if (c < 0 && r.src.error) return 691;
    if (c < 0 && r.src.broken) return DCT_BROKEN;
    if (c < 0 && !any) return -1;
  }
  // The zero is for the tokenizer and the listing, which take the line as a C string; fields of
  // data are cut by len.
  r.line[(size_t)r.len] = 0;
  ++r.lines_read;
  if (echo) {
    const unsigned char saved = out_class;
    out_class = OUT_TEXT;
    (void)out_text_asis(r.line.data());
    (void)out_newline();
    out_class = saved;
  }
  return 0;
}

// Where one variable's value stands and how it is read. The parsers build one entry per variable,
// and dct_read_obs_fields walks the entries for every observation. The field starts at column, or
// where the previous field ended, plus skip.
struct ColEntry {
  char letter = 'f';  // 'f' number, 's' trimmed string, 'S' string as read
  int width = 0;      // 0 a free field
  int decimals = 0;
  int line = 1;
  int column = -1;    // from 0; -1 where the previous field ended
  int skip = 0;
  int var = 0;
};

// What either parser gathers and the data reader needs. The open descriptor data_fd belongs to
// this struct until open_data gives it to the reader; fail_clear and finish_read close it if it is
// still here.
struct Dictionary {
  std::vector<ColEntry> cols;
  int lrecl = 0;
  int lines = 0;      // given by _lines or n lines; 0 none
  int maxline = 1;
  int firstline = -1; // -1 not given
  std::string datafile;
  int data_fd = -1;   // the data file named by the dictionary, opened
  bool data_failed = false;
  bool from_file = false;  // the specifications came from a file
  DctReader *rd = nullptr;
  bool echo = true;  // dictionary lines are listed as they are read
};

// Returns 614 without a message; the command handlers report it once parsing has ended.
int invalid() { return 614; }

// Names the offending text first, then returns the same 614 as invalid.
int not_allowed_614(const std::string &what) {
  (void)err_notallowed(what.c_str());
  return 614;
}

// Tokens of the dictionary file: more lines are read (and echoed) as needed;
// empty at the end of the file, and with *rc 1 where a Break ended it.
std::string dct_token(Dictionary &d, const char *chars, int *rc) {
  *rc = 0;
  // Tokens come back as std::string copies, which stay valid when a further call reads the next
  // line over the same buffer.
  for (;;) {
    const char *t = tok_next(chars);
    if (t[0]) return t;
    // The end of the file gives an empty token with code 0, so a caller that still needs a token
    // must test for it; the parsers turn it into 612.
    const int r = dct_read_line(*d.rd, d.echo);
    if (r) {
      *rc = r == DCT_BROKEN ? 1 : r < 0 ? 0 : r;
      return "";
    }
    tok_set(d.rd->line.data());
  }
}

// With the tokenizer's text emptied, the next dct_token has to read a new line. This is how a
// comment starting with "*" is dropped.
void skip_rest_of_line() { tok_set(""); }

// Accepts digits alone, without sign or point, and at most 10 of them, so the sum cannot overflow
// 64 bits. Callers check the range themselves.
bool is_int_token(const std::string &t, int64_t *out) {
  if (t.empty() || t.size() > 10) return false;
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// True when t is a leading part of full with at least minlen characters. As t may not be longer
// than full, "_lines" does not match "_line", and the two directives stay apart.
bool abbrev_of(const std::string &t, const char *full, size_t minlen) {
  return t.size() >= minlen && t.size() <= strlen(full) && strncmp(t.c_str(), full, t.size()) == 0;
}

// (#) after a directive, 1 when absent; 614 when out of bounds.
int dct_paren_arg(Dictionary &d, int64_t lo, int64_t hi, int64_t *out) {
  int rc;
  std::string t = dct_token(d, tok_chars_std, &rc);
  if (rc) return rc;
  if (t != "(") {
    // The token belongs to whatever follows the directive, so it is put back for the caller's
    // loop.
    tok_unget();
    *out = 1;
    return 0;
  }
  const std::string num = dct_token(d, tok_chars_std, &rc);
  if (rc) return rc;
  int64_t v;
  if (!is_int_token(num, &v) || v < lo || v > hi) return not_allowed_614(num);
  t = dct_token(d, tok_chars_std, &rc);
  if (rc) return rc;
  if (t != ")") return invalid();
  *out = v;
  return 0;
}

// %[w][.d]letter, the text after the "%".
int dct_parse_informat(const std::string &text, ColEntry &e) {
  // For "8.2f" this gives width 8, decimals 2 and letter f; for "f" the width stays 0, which means
  // a free field. Both loops stop adding digits once the number reaches 100000, so a long run of
  // digits cannot overflow.
  size_t i = 0;
  int64_t w = 0, dec = 0;
  bool has_w = false, has_d = false;
  while (i < text.size() && isdigit((unsigned char)text[i]) && w < 100000) w = w * 10 + (text[i++] - '0'), has_w = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    has_d = true;
    while (i < text.size() && isdigit((unsigned char)text[i]) && dec < 100000) dec = dec * 10 + (text[i++] - '0');
  }
  // Exactly one character must be left for the letter. The test also guarantees that text[i]
  // exists.
  if (i + 1 != text.size()) return 120;
  const char letter = text[i];
  const bool num = letter == 'f' || letter == 'g' || letter == 'e';
  if (!num && letter != 's' && letter != 'S') return 120;
  if (has_w && (w < 1 || w > (num ? 30 : 244))) {
    (void)err_notallowed(std::to_string(w).c_str());
    return 120;
  }
  // Decimals need a number format with a width, and at most one less than it: "8.7f" passes,
  // "8.8f" and ".2f" do not.
  if (has_d && (!num || dec > w - 1 || !has_w)) {
    (void)err_notallowed(std::to_string(dec).c_str());
    return 120;
  }
  e.letter = num ? 'f' : letter;
  e.width = (int)w;
  e.decimals = (int)dec;
  return 0;
}

// The column table in line order, the line count, the data file opened.
int dct_finish(Dictionary &d) {
  // Both parsers end here. A dictionary that places no variable is refused.
  if (d.cols.empty()) return invalid();
  if (d.lines) {
    // The declared number of lines must reach the furthest line the dictionary used; without a
    // declaration that furthest line becomes the count.
    if (d.lines < d.maxline) return invalid();
  } else {
    d.lines = d.maxline;
  }
  // The reader moves only forward through an observation's lines, so the entries must be in line
  // order. The sort has to be stable, because an entry with column -1 starts where the entry
  // before it on the same line ended.
  std::stable_sort(d.cols.begin(), d.cols.end(),
                   [](const ColEntry &a, const ColEntry &b) { return a.line < b.line; });
  if (!d.datafile.empty()) {
    // fname_default_ext works on the global cmd_using, so the name there is set aside and put back
    // afterwards.
    char name[CMD_USING_SIZE];
    txt_lcopy(name, cmd_using, sizeof name);
    txt_lcopy(cmd_using, d.datafile.c_str(), CMD_USING_SIZE);
    if (fname_default_ext("raw") == 0) {
      // A file that cannot be opened is only remembered, not reported: a using() option, parsed
      // later, may name another file and make this one needless.
      const int fd = file_open(cmd_using, FO_READ | FO_TEXT | FO_QUIET);
      if (fd >= 0) d.data_fd = fd;
      else d.data_failed = true;
    } else {
      d.data_failed = true;
    }
    txt_lcopy(cmd_using, name, CMD_USING_SIZE);
  }
  return 0;
}

// Adds the variable at the end of the table; callers then take var_table.count as its number.
int add_var(const std::string &name, int type) {
  if (name.size() > 32 || name == "_all") return not_allowed_614(name);
  if (var_add(name.c_str(), type)) return invalid();
  return 0;
}

// One variable declaration of an infile dictionary, first token given.
int dct_parse_var(Dictionary &d, std::string t, int line, int column, int skip) {
  int rc;
  // A word that is no storage type is already the variable's name, and the type is then float.
  int type = type_parse(t.c_str());
  if (type) {
    t = dct_token(d, tok_chars_std, &rc);
    if (rc) return rc;
    if (t.empty()) return 612;
  } else {
    type = TYPE_FLOAT;
  }
  if ((rc = add_var(t, type))) return rc;
  ColEntry e;
  e.var = var_table.count;
  e.line = line;
  e.column = column;
  e.skip = skip;
  e.letter = type_is_str(type) ? 's' : 'f';
  t = dct_token(d, tok_chars_std, &rc);
  if (rc) return rc;
  if (t == ":") {
    const std::string lab = dct_token(d, tok_chars_std, &rc);
    if (rc) return rc;
    // Value labels belong to numbers: on a string variable 181 is reported and the dictionary is
    // refused.
    if (type_is_str(type)) {
      (void)err_report(181);
      return invalid();
    }
    txt_lcopy(var_table.label_names[e.var - 1], lab.c_str(), VAR_NAME_SIZE);
    t = dct_token(d, tok_chars_std, &rc);
    if (rc) return rc;
  }
  if (t == "%") {
    const std::string fmt = dct_token(d, tok_chars_std, &rc);
    if (rc) return rc;
    if ((rc = dct_parse_informat(fmt, e))) return rc;
    // The informat must agree with the storage type: s or S for a string variable, f, g or e for a
    // number.
    if (type_is_str(type) != (e.letter != 'f')) return 120;
    t = dct_token(d, tok_chars_std, &rc);
    if (rc) return rc;
  }
  // A quoted token is the variable label; its opening quote is skipped and at most 80 characters
  // are kept. Any other token starts the next item and is put back.
  if (!t.empty() && t[0] == '"') {
    if (varlab_set(e.var, t.substr(1, 80).c_str())) return invalid();
  } else {
    tok_unget();
  }
  d.cols.push_back(e);
  return 0;
}

// The first line of a dictionary file: 0, 612 when there is none, 1 where
// a Break ended the file, or the line's code.
int dct_first_line(Dictionary &d, bool echo) {
  const int rc = dct_read_line(*d.rd, echo);
  return rc == DCT_BROKEN ? 1 : rc < 0 ? 612 : rc;
}

// Reads the header, then works through directives and variables up to the closing brace. The
// directives move a cursor of line, column and skip that the next variable takes over. Variables
// are added to the dataset as they are met, so on failure the caller has to clear it.
int dct_parse_infile(Dictionary &d) {
  int rc = dct_first_line(d, d.echo);
  if (rc) return rc;
  tok_set(d.rd->line.data());
  std::string t = dct_token(d, tok_chars_std, &rc);
  if (rc) return rc;
  // The leading word infile may be left out; dictionary may not.
  if (t == "infile") t = dct_token(d, tok_chars_std, &rc);
  if (rc) return rc;
  if (t != "dictionary") return 613;
  t = dct_token(d, tok_chars_std, &rc);
  if (rc) return rc;
  if (t == "using") {
    char name[TOK_FILENAME_MAX + 1];
    if (tok_filename(name) || !name[0]) return 612;
    // A name given in quotes still carries its opening quote, which is stepped over.
    d.datafile = name[0] == '"' ? name + 1 : name;
    t = dct_token(d, tok_chars_std, &rc);
    if (rc) return rc;
  }
  if (t != "{") return invalid();
  int line = 1, column = -1, skip = 0;
  bool lrecl_given = false;
  for (;;) {
    if (int brk = poll_step()) return brk;
    t = dct_token(d, tok_chars_std, &rc);
    if (rc) return rc;
    if (t.empty()) return 612;
    if (t == "}") break;
    int64_t v;
    if (abbrev_of(t, "_newline", 8)) {
      if ((rc = dct_paren_arg(d, 1, DCT_MAXLINE, &v))) return rc;
      line += (int)v;
      if (line > DCT_MAXLINE || (d.lines && line > d.lines)) return invalid();
      column = -1, skip = 0;
    } else if (abbrev_of(t, "_line", 5)) {
      if ((rc = dct_paren_arg(d, 1, DCT_MAXLINE, &v))) return rc;
      // Sets the line outright, also to an earlier one. A variable without a column then follows
      // the fields already declared for that line, as the sort in dct_finish brings them together.
      line = (int)v;
      if (d.lines && line > d.lines) return invalid();
      column = -1, skip = 0;
    } else if (abbrev_of(t, "_skip", 5)) {
      if ((rc = dct_paren_arg(d, 1, DCT_BUFSIZE, &v))) return rc;
      // Skips add up and apply on top of a column: _column(10) _skip(2) starts at offset 9 + 2 =
      // 11. A _column after a _skip cancels the skip.
      skip += (int)v;
    } else if (abbrev_of(t, "_column", 7)) {
      if ((rc = dct_paren_arg(d, 1, DCT_BUFSIZE, &v))) return rc;
      column = (int)v - 1;
      skip = 0;
    } else if (abbrev_of(t, "_lrecl", 6)) {
      if ((rc = dct_paren_arg(d, 1, 524285, &v))) return rc;
      if (lrecl_given) return invalid();
      lrecl_given = true;
      d.lrecl = (int)v;
    } else if (abbrev_of(t, "_lines", 6)) {
      if ((rc = dct_paren_arg(d, 1, DCT_MAXLINE, &v))) return rc;
      if (d.lines) return invalid();
      d.lines = (int)v;
    } else if (abbrev_of(t, "_firstlineoffile", 6)) {
      if ((rc = dct_paren_arg(d, 1, DCT_MAXLINE, &v))) return rc;
      if (d.firstline >= 0) return invalid();
      // Kept as the number of lines to pass over, so _firstlineoffile(3) is stored as 2.
      d.firstline = (int)v - 1;
    } else if (t[0] == '*') {
      skip_rest_of_line();
    } else {
      if ((rc = dct_parse_var(d, t, line, column, skip))) return rc;
      // Column and skip hold for one variable; the next one follows on directly.
      column = -1, skip = 0;
    }
    // Raised even when no variable is placed on the line, so a trailing _newline lengthens the
    // observation.
    d.maxline = std::max(d.maxline, line);
  }
  return dct_finish(d);
}

// ---- infix specifications ----------------------------------------------------

std::string infix_token(Dictionary &d, int *rc) {
  // In a file, tokens run on over the following lines; on the command line they end with the
  // command.
  if (d.from_file) return dct_token(d, tok_chars_std, rc);
  *rc = 0;
  return tok_next(tok_chars_std);
}

// On the command line the specifications stop at the first word of another clause, while in a file
// the closing brace ends them.
bool infix_end(Dictionary &d, const std::string &t) {
  if (d.from_file) return t == "}" || t.empty();
  return t.empty() || is_clause_word(t.c_str());
}

// Reads one group: an optional type, one or more names or ranges, an optional "line:", then a
// column or a range of columns shared out equally among the names. It adds the variables and their
// entries; cur_line is used where the group gives no line.
int infix_parse_vars(Dictionary &d, std::string t, int cur_line) {
  int rc;
  int type = 0;
  bool str_word = false;
  if (t == "str") {
    str_word = true;
    // A bare str stands for a string as wide as its field; the 1 is replaced further down, once
    // the width is known.
    type = 1;
  } else {
    type = type_parse(t.c_str());
  }
  if (type) {
    t = infix_token(d, &rc);
    if (rc) return rc;
  } else {
    type = TYPE_FLOAT;
  }
  (void)str_word;
  std::vector<std::string> names;
  int64_t v;
  while (!t.empty() && !is_int_token(t, &v) && !infix_end(d, t)) {
    // One token is read ahead, because a name may be the start of a range, which only the "-"
    // after it shows.
    std::string next = infix_token(d, &rc);
    if (rc) return rc;
    if (next == "-") {
      const std::string second = infix_token(d, &rc);
      if (rc) return rc;
      // Splits each end of the range into a stem and its trailing digits. The stems must be equal
      // and both ends must have digits: x1-x3 gives stem x and the names x1, x2 and x3.
      size_t k = t.size();
      while (k > 0 && isdigit((unsigned char)t[k - 1])) --k;
      size_t k2 = second.size();
      while (k2 > 0 && isdigit((unsigned char)second[k2 - 1])) --k2;
      if (k == t.size() || k2 == second.size() || t.compare(0, k, second, 0, k2) != 0 || k != k2)
        return invalid();
      const int64_t a = atoll(t.c_str() + k), b = atoll(second.c_str() + k2);
      // A range must not run downwards and covers at most 32768 names.
      if (b < a || b - a > 32767) return invalid();
      for (int64_t i = a; i <= b; i++) names.push_back(t.substr(0, k) + std::to_string(i));
      t = infix_token(d, &rc);
      if (rc) return rc;
    } else {
      names.push_back(t);
      t = next;
    }
  }
  if (names.empty() || !is_int_token(t, &v)) return invalid();
  int line = cur_line;
  std::string n2 = infix_token(d, &rc);
  if (rc) return rc;
  // The number just read was a line, not a column. It applies to this group alone, since the
  // caller's own line is not changed.
  if (n2 == ":") {
    if (v < 1 || v > DCT_MAXLINE) return invalid();
    line = (int)v;
    t = infix_token(d, &rc);
    if (rc) return rc;
    if (!is_int_token(t, &v)) return invalid();
    n2 = infix_token(d, &rc);
    if (rc) return rc;
  }
  if (v < 1 || v > DCT_BUFSIZE) return invalid();
  const int64_t c1 = v;
  int64_t c2 = c1;
  if (n2 == "-") {
    t = infix_token(d, &rc);
    if (rc) return rc;
    if (!is_int_token(t, &c2) || c2 < 1 || c2 > DCT_BUFSIZE) return invalid();
  } else {
    // In a file the text must go on at least to the closing brace, so an empty token is 612.
    // Otherwise the token belongs to the next group and is put back.
    if (d.from_file && n2.empty()) return 612;
    tok_unget();
  }
  const int64_t span = c2 - c1 + 1, count = (int64_t)names.size();
  // The columns must divide evenly: 1-6 for three names gives each 2 columns, while 1-7 is
  // refused, as are fewer columns than names.
  if (span < count || span % count) return invalid();
  const int w = (int)(span / count);
  const bool is_str = type_is_str(type);
  // The field's width overrides the type: a number in one column is stored as a byte whatever type
  // was named, and a string wider than one column gets the width as its length, up to 244.
  if (!is_str && w == 1) type = TYPE_BYTE;
  if (is_str && w != 1) type = std::min(w, 244);
  d.maxline = std::max(d.maxline, line);
  for (size_t k = 0; k < names.size(); k++) {
    if ((rc = add_var(names[k], type))) return rc;
    ColEntry e;
    e.letter = is_str ? 's' : 'f';
    e.width = w;
    e.line = line;
    // The fields lie side by side: with columns 1-6 and width 2 the third name, k = 2, starts at
    // offset 0 + 2 * 2 = 4.
    e.column = (int)(c1 - 1 + (int64_t)k * w);
    e.var = var_table.count;
    d.cols.push_back(e);
  }
  return 0;
}

// Handles the specifications from both sources and keeps the current line between groups. What a
// leading number means is settled by the token after it.
int infix_parse(Dictionary &d) {
  int rc;
  int line = 1;
  bool first_given = false;
  for (;;) {
    if (int brk = poll_step()) return brk;
    std::string t = infix_token(d, &rc);
    if (rc) return rc;
    if (d.from_file && t.empty()) return 612;
    if (infix_end(d, t)) {
      // The clause word is put back, as parse_tail has to see it.
      if (!d.from_file) tok_unget();
      break;
    }
    int64_t n;
    if (t == "/") {
      if (++line > DCT_MAXLINE) return invalid();
      continue;
    }
    if (is_int_token(t, &n)) {
      const std::string w = infix_token(d, &rc);
      if (rc) return rc;
      if (n < 1 || n > DCT_MAXLINE) return invalid();
      if (w == ":") {
        // Unlike the "line:" inside a group, one that stands before a group stays in force for the
        // groups that follow.
        line = (int)n;
        d.maxline = std::max(d.maxline, line);
      } else if (w == "lines" || w == "records") {
        d.lines = (int)n;
      } else if (w.size() >= 5 && abbrev_of(w, "firstlineoffile", 5)) {
        if (first_given) return invalid();
        first_given = true;
        d.firstline = (int)n - 1;
      } else {
        return invalid();
      }
      continue;
    }
    // In a file a star starts a comment line; on the command line it is not taken as one.
    if (d.from_file && t[0] == '*') {
      skip_rest_of_line();
      continue;
    }
    if ((rc = infix_parse_vars(d, t, line))) return rc;
  }
  return dct_finish(d);
}

// Reads with tok_next and not with dct_token, so everything from infix to the opening brace has to
// stand on the file's first line.
int infix_parse_header(Dictionary &d) {
  int rc = dct_first_line(d, false);
  if (rc) return rc;
  tok_set(d.rd->line.data());
  std::string t = tok_next(tok_chars_std);
  if (t != "infix" || std::string(tok_next(tok_chars_std)) != "dictionary") return 613;
  t = tok_next(tok_chars_std);
  if (t == "using") {
    char name[TOK_FILENAME_MAX + 1];
    if (tok_filename(name) || !name[0]) return 612;
    d.datafile = name[0] == '"' ? name + 1 : name;
    t = tok_next(tok_chars_std);
  }
  if (t != "{") return invalid();
  // From here on infix_token may read further lines, and it does so without listing them.
  d.from_file = true;
  d.echo = false;
  return 0;
}

// ---- reading the data --------------------------------------------------------

struct DataJob {
  Dictionary *d;
  DctReader *rd;
  // Indexed by variable number less 1.
  std::vector<ValueLabelSet *> handles;
  bool automatic = false;
  // Observations kept so far. The next one is written to nobs + 1, so an observation that is not
  // counted is overwritten by its successor.
  int32_t nobs = 0;
};

// One field of the current line into out.
void dct_field(const DctReader &r, const ColEntry &e, int64_t *pos, std::string &out) {
  out.clear();
  int64_t p = *pos;
  const char *s = r.line.data();
  // A field that starts past the end of the line is empty, and the position stays where the caller
  // set it.
  if (p >= r.len) return;
  if (e.width > 0) {
    // A fixed field is cut at the end of the line: from offset 10 with width 5 in a line of 12
    // characters it has 2. Quotes inside it are ordinary characters.
    const int64_t end = std::min<int64_t>(r.len, p + e.width);
    out.assign(s + p, (size_t)(end - p));
    *pos = end;
    return;
  }
  while (p < r.len && s[p] == ' ') ++p;
  if (p < r.len && (s[p] == '"' || s[p] == '\'')) {
    const char q = s[p++];
    // Whichever quote was used, the field is marked by a leading '"'. trim_blanks and the test for
    // an empty number rely on the mark.
    out.push_back('"');
    while (p < r.len && s[p] != q) {
      // Characters beyond the limit are dropped while p moves on, so the next field still starts
      // in the right place. The <= makes up for the mark: quoted and bare fields both keep up to
      // 262 characters of text.
      if (out.size() <= (size_t)FREE_FIELD_MAX) out.push_back(s[p]);
      ++p;
    }
    if (p < r.len) ++p;
  } else {
    while (p < r.len && s[p] != ' ') {
      if (out.size() < (size_t)FREE_FIELD_MAX) out.push_back(s[p]);
      ++p;
    }
  }
  *pos = p;
}

void trim_blanks(std::string &f) {
  const size_t b = !f.empty() && f[0] == '"' ? 1 : 0;  // a quoted field keeps its mark
  size_t a = b;
  while (a < f.size() && f[a] == ' ') ++a;
  size_t z = f.size();
  while (z > a && f[z - 1] == ' ') --z;
  // The end is cut before the front, since z counts from the untrimmed start.
  f.resize(z);
  f.erase(b, a - b);
}

void implied_decimals(std::string &f, int dec) {
  // Blanks inside the number go too, so "1 234" is read as 1234.
  f.erase(std::remove(f.begin(), f.end(), ' '), f.end());
  // A point or an exponent letter in the data wins over the decimals implied by the format.
  if (dec <= 0 || f.empty() || f.find_first_of("DEde.") != std::string::npos) return;
  // With 2 decimals "12345" becomes "123.45", and "5" is first filled to "05" and then becomes
  // ".05".
  if ((int)f.size() < dec) f.insert(0, (size_t)(dec - (int)f.size()), '0');
  f.insert(f.size() - (size_t)dec, 1, '.');
}

// A data line: 0, -1 at the end, 1 (the Break code) where a Break ended
// the text, or a printed code.
int data_line(DctReader &r) {
  const int rc = dct_read_line(r, false);
  if (rc == DCT_BROKEN) return 1;
  return rc > 0 ? err_report(rc) : rc;
}

int dct_read_obs_fields(DataJob &job) {
  Dictionary &d = *job.d;
  DctReader &r = *job.rd;
  const int32_t n = job.nobs + 1;
  if (int rc = infile_room_for(n)) return err_report(rc);
  dataset.N = n;
  // The caller has already read the first line of the observation, so counting starts at 1 without
  // a read.
  int cur = 1;
  int64_t pos = 0;
  std::string field;
  for (size_t k = 0; k < d.cols.size(); k++) {
    if (int brk = poll_step_read(r.src.broken)) return brk;
    const ColEntry &e = d.cols[k];
    while (cur < e.line) {
      const int rc = data_line(r);
      if (rc > 0) return rc;
      if (rc < 0) {
        // The file ended inside the observation. Fields already read stay, the remaining variables
        // are set to missing or empty, and 612 is reported; the return is still 0, with at_end
        // stopping the outer loop, so the command itself does not fail.
        for (size_t j = k; j < d.cols.size(); j++) {
          const int v = d.cols[j].var;
          if (type_is_str(var_table.types[v - 1])) data_putstrz(v, n, "");
          else data_putnum(v, n, sys_missing);
        }
        // The if condition is tested after the values are stored, as it may depend on them. A
        // rejected observation leaves nobs unchanged and its place is used again.
        job.nobs = cmd_touse(n) ? n : n - 1;
        dataset.N = job.nobs;
        (void)err_report(612);
        r.at_end = true;
        return 0;
      }
      ++cur;
      pos = 0;
    }
    int64_t start = e.column >= 0 ? e.column : pos;
    start += e.skip;
    if (start > DCT_BUFSIZE) return err_report(611);
    pos = start;
    dct_field(r, e, &pos, field);
    // S is the letter that keeps a string's blanks as read.
    if (e.letter != 'S') trim_blanks(field);
    const int v = e.var;
    if (type_is_str(var_table.types[v - 1])) {
      (void)infile_store_field(v, n, field.c_str(), job.handles.data(), v - 1, false, n);
      continue;
    }
    // Implied decimals apply to fields of fixed width; a free field is taken as written.
    if (e.width > 0) implied_decimals(field, e.decimals);
    // A number left blank, or quoted with nothing inside, is stored as missing.
    if (field.empty() || field == "\"") field = ".";
    (void)infile_store_field(v, n, field.c_str(), job.handles.data(), v - 1, job.automatic, n);
  }
  // The lines after the last field's: the observation's fields are whole
  // when a Break ends the text among them.
  int rc = 0;
  // Reads up to the observation's last line even if no field is there, so that the next
  // observation starts on its own first line.
  while (cur < d.lines) {
    rc = data_line(r);
    if (rc > 1) return rc;
    if (rc) break;  // the end, or a Break
    ++cur;
  }
  if (rc < 0) rc = 0;
  job.nobs = cmd_touse(n) ? n : n - 1;
  dataset.N = job.nobs;
  return rc;
}

// One observation; a Break or a failure part way through it drops it, its
// cells not all written: the observations read before it stay.
int dct_read_obs(DataJob &job) {
  const int rc = dct_read_obs_fields(job);
  // nobs is raised only after the last field is stored, so falling back to it removes an
  // observation left half written and keeps one already counted.
  if (rc) dataset.N = job.nobs;
  return rc;
}

// Passes over the lines and observations that come before the wanted ones, then reads until the
// range or the file ends. The variables must already exist, as the parsers add them.
int dct_read_data(DataJob &job) {
  Dictionary &d = *job.d;
  DctReader &r = *job.rd;
  r.lrecl = d.lrecl;
  // The list is set up as if all variables had been named in order, so position v - 1 in it and in
  // handles stands for variable v.
  parsed_varlist.vars.clear();
  for (int v = 1; v <= var_table.count; v++) parsed_varlist.vars.push_back(v);
  parsed_varlist.count = var_table.count;
  parsed_varlist.opidx.assign((size_t)var_table.count, -1);
  parsed_varlist.basevars = parsed_varlist.vars;
  job.handles.assign((size_t)var_table.count, nullptr);
  infile_handles(job.handles.data());
  const int64_t first = obs_range.in_given ? obs_range.first : 1;
  const int64_t last = obs_range.in_given ? obs_range.last : OBS_OPEN_END;
  while (d.firstline > 0 && r.lines_read < d.firstline) {
    const int rc = data_line(r);
    if (rc > 0) return rc;
    if (rc < 0) return 0;
  }
  // Observations before the in range are passed over by line count: with in 3/5 and 2 lines each,
  // 4 lines are read and dropped.
  for (int64_t skip = 1; skip < first; skip++) {
    if (int brk = poll_step()) return brk;
    for (int l = 0; l < d.lines; l++) {
      const int rc = data_line(r);
      if (rc > 0) return rc;
      if (rc < 0) return 0;
    }
  }
  for (int64_t obs = first; obs <= last && !r.at_end; obs++) {
    const int rc = data_line(r);
    if (rc > 0) return rc;
    // An end before the first line of an observation is the normal end of the data; an end after
    // it is the 612 case of dct_read_obs_fields.
    if (rc < 0) break;
    if (int e = dct_read_obs(job)) return e;
  }
  return 0;
}

// A failure before the data are read: an empty dataset; returns rc.
int fail_clear(Dictionary &d, int rc) {
  if (d.data_fd >= 0) file_close(d.data_fd);
  d.data_fd = -1;
  // The parsers add variables as they go, so a dictionary that fails half way has already left
  // some behind; clearing removes them.
  data_clear(false);
  return rc;
}

// The tail after the dictionary: if, in and options, no varlist, no using.
int parse_tail(bool using_required, bool automatic_allowed, bool *automatic, std::string *using_opt) {
  // Runs after the dictionary has been parsed, since it takes over the number of variables that
  // parsing added. The clauses are read from the command, so the caller must first have brought
  // the tokenizer back to it.
  cmd_state.varlist_mode = 3;
  cmd_state.using_mode = using_required ? 1 : 3;
  cmd_state.in_mode = 2;
  cmd_state.options_mode = 0;
  cmd_state.nvars_visible = var_table.count;
  if (int rc = cmd_parse()) return rc;
  *automatic = automatic_allowed && opt_switch("automatic", 1, 0) == 1;
  char file[CMD_USING_SIZE] = "";
  if (!opt_text("using", 5, file, sizeof file)) return err_report(9710);
  *using_opt = file[0] == '"' ? file + 1 : file;
  (void)opt_switch("clear", 5, 0);
  return opt_finish();
}

// Opens the data file: the using() file, or the tail's using, or the file
// the dictionary named; with none the data follow in the dictionary file.
int open_data(Dictionary &d, DctReader &rd, const std::string &named) {
  if (!named.empty()) {
    txt_lcopy(cmd_using, named.c_str(), CMD_USING_SIZE);
    bufrd unused;
    if (int rc = infile_open_text(&unused, "raw")) return rc;
    rd.attach(unused.fd);
    // The named file takes precedence, so the one the dictionary had opened is closed unread.
    if (d.data_fd >= 0) file_close(d.data_fd);
    d.data_fd = -1;
    return 0;
  }
  if (d.data_failed) {
    (void)file_error(601, d.datafile.c_str());
    return 614;
  }
  if (d.data_fd >= 0) {
    rd.attach(d.data_fd);
    // The reader owns the descriptor now; setting -1 keeps finish_read from closing it a second
    // time.
    d.data_fd = -1;
  }
  return 0;
}

// Called after success, failure and Break alike: the files are closed, the count is reported and
// the observations read so far stay in memory, with rc passed through.
int finish_read(DataJob &job, int rc, bool widen) {
  job.rd->close();
  if (job.d->data_fd >= 0) file_close(job.d->data_fd);
  cmd_state.nvars_visible = var_table.count;
  // Read to its end with no Break come meanwhile (a read a Break cut short
  // ends as an end of file does): the work is whole.
  if (rc == 0 && !break_pending) cmd_mark_whole();
  const std::string note = "(" + std::to_string(job.nobs) + " observation" + (job.nobs == 1 ? "" : "s") + " read)";
  out_note({note.c_str()});
  if (var_table.count || dataset.N) data_touch();
  if (widen && job.nobs > 0) numfmt_widen_for_labels(1, var_table.count);
  // A 0 in first place ends the list, so the dataset counts as unsorted.
  if (var_table.sort_list) var_table.sort_list[0] = 0;
  return rc;
}

}  // namespace

int infile_dictionary_run() {
  if (cmd_state.by_pass) return err_report(190);
  (void)tok_next(tok_chars_std);  // using
  char name[TOK_FILENAME_MAX + 1];
  if (tok_filename(name)) return err_report(198);
  tok_fullstate tail;
  // The dictionary is parsed with the same tokenizer as the command, so the place after the file
  // name is saved here and restored before parse_tail reads if, in and the options.
  tok_save_all(&tail);
  txt_lcopy(cmd_using, name[0] == '"' ? name + 1 : name, CMD_USING_SIZE);
  DctReader rd;
  {
    bufrd tmp;
    if (int rc = infile_open_text(&tmp, "dct")) return rc;
    rd.attach(tmp.fd);
  }
  (void)out_newline();
  Dictionary d;
  d.rd = &rd;
  int rc = dct_parse_infile(d);
  tok_restore_all(&tail);
  // A Break is said by whoever ends the command.
  if (rc) return fail_clear(d, rc == 1 ? 1 : err_report(rc));
  bool automatic = false;
  std::string using_opt;
  if ((rc = parse_tail(false, true, &automatic, &using_opt)) || (rc = open_data(d, rd, using_opt)))
    return fail_clear(d, rc == 614 ? err_report(rc) : rc);
  (void)out_newline();
  DataJob job;
  job.d = &d;
  job.rd = &rd;
  job.automatic = automatic;
  rc = dct_read_data(job);
  return finish_read(job, rc, automatic);
}

int infix_cmd() {
  // Under by the data would be dropped group by group: refused first.
  if (cmd_state.by_pass) return err_report(190);
  cmd_clear_option();
  // The new variables are added to an empty dataset; any data still in memory refuse the command
  // with 18.
  if (var_table.count || dataset.N) return err_report(18);
  Dictionary d;
  DctReader rd;
  d.rd = &rd;
  tok_fullstate st;
  tok_save_all(&st);
  const bool from_file = tok_is(tok_next(tok_chars_std), "using");
  int rc = 0;
  tok_fullstate tail;
  if (from_file) {
    char name[TOK_FILENAME_MAX + 1];
    if (tok_filename(name)) return err_report(198);
    tok_save_all(&tail);
    txt_lcopy(cmd_using, name[0] == '"' ? name + 1 : name, CMD_USING_SIZE);
    bufrd tmp;
    if ((rc = infile_open_text(&tmp, "dct"))) return rc;
    rd.attach(tmp.fd);
    rc = infix_parse_header(d);
    if (!rc) rc = infix_parse(d);
    tok_restore_all(&tail);
  } else {
    // The first word was no using, so it belongs to the specifications and is read again from the
    // start.
    tok_restore_all(&st);
    rc = infix_parse(d);
  }
  // The parsers return bare codes, which are reported here; 1 is a Break and passes without a
  // message.
  if (rc) return fail_clear(d, rc == 1 ? 1 : err_report(rc));
  bool automatic = false;
  std::string using_opt;
  if ((rc = parse_tail(!from_file, false, &automatic, &using_opt))) return fail_clear(d, rc);
  // Specifications on the command line need a using clause for the data, and its file takes the
  // place that the using() option has in the other form.
  if (!from_file) using_opt = cmd_using;
  if ((rc = open_data(d, rd, using_opt))) return fail_clear(d, rc == 614 ? err_report(rc) : rc);
  DataJob job;
  job.d = &d;
  job.rd = &rd;
  rc = dct_read_data(job);
  return finish_read(job, rc, false);
}
