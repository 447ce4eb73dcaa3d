// `file read` and `file write` over a handle's buffer.  Defining a macro or
// a scalar can move named objects, so the handle is looked up again by its
// name after each definition.
#include "engine/session/filerw.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/shuffle.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filecmd.h"
#include "w/console.h"

// Numbers written without a format of their own use this one, and the blanks around the result are
// then trimmed off.
static const char default_format[] = "%10.0g";
static const char blank_only[] = " ";

// Returns true when text is refused. The width is stored last, after the suffix has been checked.
// "%4bu" gives kind 'b', width 4, unsigned, no missing codes; "%9b" is refused because integers
// come in 1, 2 or 4 bytes only.
bool bin_spec_parse(const char *text, BinarySpec *spec) {
  if (text[0] != '%') return true;
  const char *p = text + 1;
  char *end;
  errno = 0;
  const long n = strtol(p, &end, 10);
  // strtol itself would take leading blanks or a sign, so the first character must be a digit:
  // "%-4b" is refused. errno catches a number too large for a long.
  if (end == p || !(*p >= '0' && *p <= '9') || errno) return true;
  spec->width = 0;
  spec->is_signed = 1;
  spec->missing = 0;
  if (strcmp(end, "s") == 0) {
    if (n < 1 || n > line_capacity - 1) return true;
    spec->kind = 's';
  } else if (strcmp(end, "z") == 0) {
    if (n != 4 && n != 8) return true;
    spec->kind = 'z';
  } else if (end[0] == 'b' && (end[1] == '\0' || ((end[1] == 's' || end[1] == 'u') && !end[2]))) {
    if (n != 1 && n != 2 && n != 4) return true;
    spec->kind = 'b';
    // A bare "b" is signed and carries missing codes; "bs" and "bu" are plain integers.
    spec->missing = end[1] == '\0';
    spec->is_signed = end[1] != 'u';
  } else {
    return true;
  }
  spec->width = (int32_t)n;
  return false;
}

// The direction is tested first, so a handle opened the other way gives 198 and its own message. A
// handle already in error gives 691 without fh_switch being called.
int filerw_check(FileHandle *h, const char *name, bool write) {
  if (write && h->mode == FH_READ) {
    out_line_in(OUT_ERROR, {"may not write to read-only file handle ", name});
    return 198;
  }
  if (!write && h->mode == FH_WRITE) {
    out_line_in(OUT_ERROR, {"may not read from write-only file handle ", name});
    return 198;
  }
  if (h->error || fh_switch(h, write)) return err_report(691);
  return 0;
}

// ---- values of binary items ---------------------------------------------------------

// v clamped to [lo, hi] and truncated toward zero; a missing value is above
// every bound.
static double clamp_trunc(double v, double lo, double hi) {
  // Clamping comes before the casts in bin_encode because converting a double outside the integer
  // type's range is undefined. For "%1bu", 300.7 becomes 255 and -3.9 becomes 0; for "%1bs", -3.9
  // becomes -3.
  if (v >= hi) return hi;
  if (v <= lo) return lo;
  return std::trunc(v);
}

// The bytes of v in the item's format, in the handle's byte order.
static void bin_encode(const BinarySpec &s, double v, uint8_t order, unsigned char *out) {
  if (s.kind == 'z' && s.width == 8) {
    memcpy(out, &v, 8);
  } else if (s.kind == 'z') {
    float f;
    (void)cvt_dbl_to_float(v, &f);
    memcpy(out, &f, 4);
  } else if (s.missing) {
    // With missing codes, range and missing values are left to the cvt routines; the plain
    // integers below are clamped here instead.
    if (s.width == 4) {
      const int32_t a = cvt_dbl_to_long(v);
      memcpy(out, &a, 4);
    } else if (s.width == 2) {
      const int16_t a = cvt_dbl_to_int(v);
      memcpy(out, &a, 2);
    } else {
      out[0] = (unsigned char)cvt_dbl_to_byte(v);
    }
  } else if (s.is_signed) {
    if (s.width == 4) {
      // The lower bound is one above the type's minimum, so the range is symmetric: -128 in a
      // "%1bs" item is written as -127.
      const int32_t a = (int32_t)clamp_trunc(v, -2147483647.0, 2147483647.0);
      memcpy(out, &a, 4);
    } else if (s.width == 2) {
      const int16_t a = (int16_t)clamp_trunc(v, -32767.0, 32767.0);
      memcpy(out, &a, 2);
    } else {
      out[0] = (unsigned char)(int8_t)clamp_trunc(v, -127.0, 127.0);
    }
  } else {
    if (s.width == 4) {
      const uint32_t a = (uint32_t)clamp_trunc(v, 0.0, 4294967295.0);
      memcpy(out, &a, 4);
    } else if (s.width == 2) {
      const uint16_t a = (uint16_t)clamp_trunc(v, 0.0, 65535.0);
      memcpy(out, &a, 2);
    } else {
      out[0] = (unsigned char)clamp_trunc(v, 0.0, 255.0);
    }
  }
  // The branches above build the bytes in host order, which is taken to be low byte first. The
  // value 1 as "%2bu" is 01 00 here and becomes 00 01 for a handle of the other order.
  if (order != FH_LOHI) byte_swap(out, s.width);
}

// An integer item of type S (U unsigned): with the missing codes through
// cvt, signed, or unsigned.
template <class S, class U>
double int_decode(const BinarySpec &s, const unsigned char *p, double (*cvt)(S)) {
  // The bytes are copied because p need not be aligned for the integer type. An unsigned item
  // returns before cvt, so it never yields a missing value.
  if (!s.is_signed) {
    U a;
    memcpy(&a, p, sizeof a);
    return a;
  }
  S a;
  memcpy(&a, p, sizeof a);
  return s.missing ? cvt(a) : a;
}

// The value of the item's bytes, already in host order.
static double bin_decode(const BinarySpec &s, const unsigned char *p) {
  // Only numeric items come here, and only whole ones: read_binary handles strings itself and
  // skips the call after a short read.
  if (s.kind == 'z' && s.width == 8) {
    double d;
    memcpy(&d, p, 8);
    return d;
  }
  if (s.kind == 'z') return cvt_float_to_dbl(p);
  if (s.width == 4) return int_decode<int32_t, uint32_t>(s, p, cvt_long_to_dbl);
  if (s.width == 2) return int_decode<int16_t, uint16_t>(s, p, cvt_int_to_dbl);
  return int_decode<int8_t, uint8_t>(s, p, cvt_byte_to_dbl);
}

// ---- file read ----------------------------------------------------------------------

static int read_text(const char *name) {
  char macname[LMACNAME_SIZE];
  const std::string tok = tok_next(tok_chars_std);
  // The command takes exactly one macro name. Anything after it is refused before a line is read,
  // so a syntax error leaves the file's position alone.
  if (tok.empty() || tok_next(tok_chars_std)[0]) return err_report(198);
  if (int rc = lmacname_check(macname, tok.c_str())) return rc;
  LineBuffer line;
  if (!line.p) return err_report(9710);
  FileHandle *h = fh_lookup(name);
  const char *status = "eof";
  // Code 1 is a Break and is passed on without a message; other codes are reported here.
  if (int rc = fh_readline(h, line.p, line_capacity - 1, &status)) return rc == 1 ? 1 : err_report(rc);
  if (int rc = macro_set(macname, line.p)) return rc;
  const bool eof = strcmp(status, "eof") == 0;
  if (int rc = rret_setnum("eof", eof ? 1 : 0)) return rc;
  return rret_setstr("status", status);
}

// Each format and target pair is read and stored before the next is parsed. In "%4z x %9b y" the
// scalar x is already set, and its four bytes consumed, when "%9b" is refused.
static int read_binary(const char *name) {
  for (;;) {
    const std::string fmt = tok_next(blank_only);
    if (fmt.empty()) break;
    if (fmt[0] != '%') return err_report(198);
    BinarySpec spec;
    if (bin_spec_parse(fmt.c_str(), &spec)) {
      out_line_in(OUT_ERROR, {fmt.c_str(), ":  invalid binary format"});
      return 198;
    }
    const std::string target = tok_next(blank_only);
    if (target.empty()) return err_report(198);
    FileHandle *h = fh_lookup(name);
    if (!h) return err_report(9443);
    if (spec.kind == 's') {
      char macname[LMACNAME_SIZE];
      if (int rc = lmacname_check(macname, target.c_str())) return rc;
      // One byte more than the width leaves room for the closing zero. A short read gives the
      // macro just the bytes that came, and a zero byte inside the item ends the macro's text.
      std::vector<char> bytes((size_t)spec.width + 1, '\0');
      const int64_t got = fh_read(h, bytes.data(), spec.width, true);
      if (got == FH_READ_BROKEN) return 1;
      if (got < 0) return err_report(691);
      bytes[(size_t)got] = '\0';
      if (int rc = macro_set(macname, bytes.data())) return rc;
    } else {
      unsigned char bytes[8];
      const int64_t got = fh_read(h, bytes, spec.width, true);
      if (got == FH_READ_BROKEN) return 1;
      if (got < 0) return err_report(691);
      // A numeric item cut short by the end of the file is no error: with 3 bytes left, "%4b" sets
      // its scalar to missing.
      double v = sys_missing;
      if (got == spec.width) {
        if (h->byteorder != FH_LOHI) byte_swap(bytes, spec.width);
        v = bin_decode(spec, bytes);
      }
      if (int rc = scalar_setnum(target.c_str(), v)) return rc;
    }
  }
  // Storing the last item may have moved the handle, so it is looked up once more. The eof result
  // is set before a handle error is reported, and so is there after a 691 from this point.
  const FileHandle *h = fh_lookup(name);
  if (!h) return err_report(9443);
  if (int rc = rret_setnum("eof", h->eof ? 1 : 0)) return rc;
  if (h->error) return err_report(691);
  return break_pending ? 1 : 0;
}

// Old results are cleared first, so that a command that fails early leaves none from a previous
// read. The name is kept because the readers look the handle up by it.
int filerw_read() {
  rret_clear();
  char name[OBJ_NAME_MAX + 1];
  int rc;
  FileHandle *h = fh_find_next(&rc, name);
  if (!h) return rc;
  if ((rc = filerw_check(h, name, false))) return rc;
  return h->type == FH_TEXT ? read_text(name) : read_binary(name);
}

// ---- file write ---------------------------------------------------------------------

namespace {

// One command's writing state.
struct WriteRun {
  // Borrowed from filerw_write's local buffer, which must outlive the run.
  const char *name;
  int64_t repeat = 1;  // saturating: _dup multiplies without bound
  char fmt[DFMT_SIZE] = "%10.0g";
  // Tells a format the user wrote from the default, even when both are "%10.0g": only the
  // default's result is trimmed.
  bool fmt_explicit = false;

  // The handle, looked up again (an expression may have moved it).
  FileHandle *handle() const { return fh_lookup(name); }

  // data written count times; 0, 691, or the Break code.
  int put(const void *data, int64_t n, int64_t count) {
    // A count of zero writes nothing and succeeds. The repeat may have saturated at INT64_MAX, so
    // Break is polled after every copy.
    for (int64_t i = 0; i < count; ++i) {
      FileHandle *h = handle();
      if (!h || fh_write(h, data, n)) return err_report(691);
      if (int rc = poll_step()) return rc;
    }
    return 0;
  }
  int put_text(const char *s, int64_t count) { return put(s, (int64_t)strlen(s), count); }
  // A format holds until the next parenthesised expression has been written. Quoted strings and
  // directives do not end it: in `%9.2f "x" (1)` the format still applies to 1.
  void reset_expression() {
    repeat = 1;
    fmt_explicit = false;
    snprintf(fmt, sizeof fmt, "%s", default_format);
  }
};

// Moves the tokenizer to p.
void tok_moveto(const char *p) {
  // The item loops scan with a pointer of their own, so the tokenizer must be moved past each item
  // before the next tok_rest, or the same item would be read again.
  tok_state st{p, nullptr};
  tok_restore(&st);
}

// A directive's "(" integer ")" at *p: 0 with *n and *p after it, 198 when
// malformed, -1 when no "(" follows.
int directive_arg(const char **p, int64_t *n) {
  // When there is no "(", both *p and *n stay untouched, so a default the caller put in *n holds.
  const char *q = *p;
  if (*q != '(') return -1;
  const char *close = strchr(q, ')');
  if (!close) return 198;
  std::string inner(q + 1, (size_t)(close - q - 1));
  // For blanks only, the first erase empties the string, and the second then starts at 0 because
  // npos + 1 wraps round.
  inner.erase(0, inner.find_first_not_of(' '));
  inner.erase(inner.find_last_not_of(' ') + 1);
  char *end;
  errno = 0;
  const long long v = strtoll(inner.c_str(), &end, 10);
  // An empty text needs its own test, as strtoll would leave *end at the closing zero and report
  // 0. "3x" fails on *end, an overflowing number on errno.
  if (inner.empty() || *end || errno) return 198;
  *n = v;
  *p = close + 1;
  return 0;
}

// The word of a directive: "_" and letters, up to "(", a blank or the end.
std::string directive_word(const char **p) {
  const char *q = *p;
  while (*q && *q != '(' && *q != ' ') ++q;
  std::string w(*p, (size_t)(q - *p));
  *p = q;
  return w;
}

// The string in quotes at *p (plain or compound) into out; false when it is
// not closed.
bool quoted_at(const char **p, std::string *out) {
  const char *s, *e;
  int open = 0;
  const char *after = tok_string_span(*p, &s, &e, &open);
  if (open) return false;
  out->assign(s, (size_t)(e - s));
  *p = after;
  return true;
}

// The parenthesised expression at *p, compiled into rec; its code.
int expression_at(const char **p, CompiledExpr *rec) {
  // tok_group_end gives the position after the ")". For "(a+1)" that is 5 characters on, so the
  // text is the 3 between the parentheses. Failures of the group are already reported, so callers
  // just return the code.
  int open = 0;
  const char *end = tok_group_end(*p, &open);
  if (open) return err_report(198);
  const std::string text(*p + 1, (size_t)(end - *p - 2));
  *p = end;
  return expr_compile_text(rec, text.c_str(), EXPR_REQ_ANY);
}

// Both factors must be zero or more. The zero test also keeps the division from dividing by zero;
// a product too large stays at INT64_MAX. "_dup(3) _dup(4)" repeats the next item 12 times.
int64_t times(int64_t a, int64_t b) {
  if (a == 0 || b == 0) return 0;
  return a > INT64_MAX / b ? INT64_MAX : a * b;
}

// s padded to the width of the explicit format (left-justified formats pad
// on the right, right-justified on the left, centred ones put half the
// blanks, rounded down, on the left).
std::string pad_to_format(const char *fmt, const char *s) {
  FormatSpec spec;
  std::string out(s);
  // A string already as wide as the format is returned whole, never cut.
  if (dfmt_parse(fmt, 12, &spec) || (size_t)spec.width <= out.size()) return out;
  const size_t gap = (size_t)spec.width - out.size();
  // Width 8 and "abc" leave a gap of 5; centred, 2 blanks go before and 3 after.
  const size_t before = spec.justify > 0 ? gap : spec.justify < 0 ? 0 : gap / 2;
  return std::string(before, ' ') + out + std::string(gap - before, ' ');
}

// Items are written as they are parsed, so an error in a later item does not take back the earlier
// ones. Each branch leaves p just after its item for tok_moveto.
int write_text_items(WriteRun &run) {
  auto rec = std::make_unique<CompiledExpr>();
  for (;;) {
    tok_skip_blanks();
    const char *p = tok_rest();
    if (!*p) break;
    int rc = 0;
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
      std::string s;
      if (!quoted_at(&p, &s)) return err_report(198);
      rc = run.put_text(s.c_str(), run.repeat);
      run.repeat = 1;
    } else if (*p == '(') {
      if ((rc = expression_at(&p, rec.get()))) return rc;
      if (rec->result_kind == EXPR_STRING) {
        char s[EVAL_STR_SIZE] = "";
        eval_expr_string(rec.get(), 1, s);
        const std::string piece = run.fmt_explicit ? pad_to_format(run.fmt, s) : s;
        rc = run.put_text(piece.c_str(), run.repeat);
      } else {
        const double x = eval_expr_double(rec.get(), 1);
        FormatSpec spec;
        // A string format cannot format a number, so under one the number is written with the
        // default format and trimmed; the string format's width is not applied.
        const bool str_fmt = run.fmt_explicit && !dfmt_parse(run.fmt, 13, &spec) && spec.kind == 's';
        const bool trim = !run.fmt_explicit || str_fmt;
        char text[OUT_MSGBUF_SIZE];
        numfmt_number_to(text, trim ? default_format : run.fmt, x);
        rc = run.put_text(trim ? txt_trim(text) : text, run.repeat);
      }
      run.reset_expression();
    } else if (*p == '%') {
      // The format runs to the next blank, so a blank must separate it from its expression.
      const char *q = p;
      while (*q && *q != ' ') ++q;
      const std::string f(p, (size_t)(q - p));
      p = q;
      // The length is tested as well, so that the copy into run.fmt below cannot cut the format
      // short.
      if (f.size() >= (size_t)DFMT_SIZE || dfmt_parse(f.c_str(), 13, nullptr)) {
        const unsigned char cls = out_class;
        out_class = OUT_ERROR;
        rc = err_report(120);
        out_class = cls;
        return rc;
      }
      snprintf(run.fmt, sizeof run.fmt, "%s", f.c_str());
      run.fmt_explicit = true;
    } else if (*p == '_') {
      const std::string w = directive_word(&p);
      // The default of 1 serves _newline, _tab and _page, whose number may be left out. _dup,
      // _column, _char and _skip insist on one through req.
      int64_t n = 1;
      const int arg = directive_arg(&p, &n);
      if (arg > 0) return err_report(198);
      const bool has = arg == 0;
      const char *wc = w.c_str();
      auto req = [&]() { return has; };
      if (w == "_dup") {
        if (!req() || n < 0) return err_report(198);
        // The continue below passes over the reset of repeat, which would cancel this at once.
        run.repeat = times(run.repeat, n);
        tok_moveto(p);
        continue;
      }
      if (match_abbrev(wc, "_column", 4)) {
        if (!req()) return err_report(198);
        FileHandle *h = run.handle();
        // Columns count from 1: with h->column at 4, "_column(10)" writes 5 blanks. A column
        // already reached or passed writes nothing. A pending _dup is not used up here and applies
        // to the next item.
        const int64_t k = h ? n - h->column - 1 : 0;
        if (k > 0) {
          const std::string blanks((size_t)std::min<int64_t>(k, INT32_MAX), ' ');
          rc = run.put_text(blanks.c_str(), 1);
        }
        if (rc) return rc;
        tok_moveto(p);
        continue;
      }
      if (w == "_char") {
        if (!req() || n < 0 || n > 255) return err_report(198);
        const unsigned char c = (unsigned char)n;
        rc = run.put(&c, 1, run.repeat);
      } else if (match_abbrev(wc, "_newline", 2)) {
        if (n < 0) n = 0;
        rc = run.put("\r\n", 2, times(n, run.repeat));
        // The next _column counts from the start of the new line.
        if (FileHandle *h = run.handle()) h->column = 0;
      } else if (w == "_tab") {
        if (n < 0) n = 0;
        rc = run.put("\t", 1, times(n, run.repeat));
      } else if (w == "_skip") {
        if (!req()) return err_report(198);
        if (n < 0) n = 0;
        rc = run.put(" ", 1, times(n, run.repeat));
      } else if (w == "_page") {
        if (n < 0) n = 0;
        rc = run.put("\f", 1, times(n, run.repeat));
        if (FileHandle *h = run.handle()) h->column = 0;
      } else {
        return err_report(198);
      }
      run.repeat = 1;
    } else {
      return err_report(198);
    }
    if (rc) return rc;
    tok_moveto(p);
  }
  return break_pending ? 1 : 0;
}

// Items are pairs of a format and a value, and each value needs its own format, since none carries
// over. As with text, earlier items stay written when a later one fails.
int write_binary_items(WriteRun &run) {
  auto rec = std::make_unique<CompiledExpr>();
  for (;;) {
    tok_skip_blanks();
    const char *p = tok_rest();
    if (!*p) break;
    const char *q = p;
    while (*q && *q != ' ' && *q != '(') ++q;
    const std::string tok(p, (size_t)(q - p));
    p = q;
    if (tok == "_dup") {
      int64_t n;
      // A missing "(" is an error here too, so n is read only after directive_arg has set it.
      if (directive_arg(&p, &n) != 0 || n < 0) return err_report(198);
      run.repeat = times(run.repeat, n);
      tok_moveto(p);
      continue;
    }
    while (*q && *q != ' ') ++q;
    // The first scan stopped at "(" to split off "_dup"; here the word is extended to the next
    // blank. "%4z(x)" is therefore one word and an invalid format: a blank must come before the
    // value.
    const std::string fmt = tok + std::string(p, (size_t)(q - p));
    p = q;
    if (fmt[0] != '%') return err_report(198);
    BinarySpec spec;
    if (bin_spec_parse(fmt.c_str(), &spec)) {
      out_line_in(OUT_ERROR, {fmt.c_str(), ":  invalid binary format"});
      return 198;
    }
    while (*p == ' ') ++p;
    int rc;
    if (spec.kind == 's') {
      std::string s;
      if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
        if (!quoted_at(&p, &s)) return err_report(198);
      } else if (*p == '(') {
        if ((rc = expression_at(&p, rec.get()))) return rc;
        if (rec->result_kind != EXPR_STRING) return err_report(109);
        char buf[EVAL_STR_SIZE] = "";
        s = eval_expr_string(rec.get(), 1, buf);
      } else {
        return err_report(198);
      }
      // The item always fills its width: for "%5s", "abc" is followed by two zero bytes and
      // "abcdef" is cut to "abcde".
      s.resize((size_t)spec.width, '\0');
      rc = run.put(s.data(), spec.width, run.repeat);
    } else {
      if (*p != '(') return err_report(198);
      if ((rc = expression_at(&p, rec.get()))) return rc;
      if (rec->result_kind != EXPR_NUMERIC) return err_report(109);
      const double v = eval_expr_double(rec.get(), 1);
      // Looked up after the evaluation, which may have moved the handle; its byte order is needed
      // for the encoding.
      FileHandle *h = run.handle();
      if (!h) return err_report(9443);
      unsigned char bytes[8];
      bin_encode(spec, v, h->byteorder, bytes);
      rc = run.put(bytes, spec.width, run.repeat);
    }
    if (rc) return rc;
    run.repeat = 1;
    tok_moveto(p);
  }
  return break_pending ? 1 : 0;
}

}  // namespace

int filerw_write() {
  char name[OBJ_NAME_MAX + 1];
  int rc;
  FileHandle *h = fh_find_next(&rc, name);
  if (!h) return rc;
  if ((rc = filerw_check(h, name, true))) return rc;
  // Expressions are evaluated at the first observation of the data.
  obs_range.first = obs_range.group_first = 1;
  // The range covers the whole dataset as a single group, so that no range left by an earlier
  // command affects the expressions.
  obs_range.last = obs_range.group_last = dataset.N;
  expr_reset_pools();
  WriteRun run;
  run.name = name;
  return h->type == FH_TEXT ? write_text_items(run) : write_binary_items(run);
}
