// Macro expansion of a command line, in place: the scan moves left to
// right, expands the references that begin at each position (inner ones
// first), splices their texts into the line and rescans what it inserted.
// The line never moves; the only copies are the tail moves of the splices.
#include "engine/class/clsmember.h"
#include "engine/class/clsret.h"
#include "engine/interp/macexpand.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <ctime>
#include <vector>

#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/control.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macextfn.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/cvalue.h"
#include "engine/session/settings.h"
#include "graphics/core/gdi.h"

namespace {

// Results of the steps: nothing replaced, something replaced, line full.
constexpr int EXP_NONE = 0;
constexpr int EXP_DONE = 1;
constexpr int EXP_FULL = 920;

// Most expansions at one position (a text beginning with a reference is
// expanded again where it was inserted).
constexpr int EXP_AT_MAX = 20;
// Most substitutions of the old percent pass, which restarts at the line's
// beginning after each one.
constexpr int EXP_OLD_MAX = 20;

// State of one call, reset at its start.
char *line;          // the line being expanded
size_t line_len;     // its length, kept up to date by every splice
int depth;           // references being expanded inside one another
size_t skip;         // length of a macval() text the scan steps over
bool old_percent;    // no reference or escape replaced yet (old versions)
uint64_t splices;    // splices made so far, which move the line's text
int calls;           // calls running: more than one while a class reference
                     // runs a member program whose lines are expanded too

// The matching closers of "`" and "{" over the whole line, found in one pass
// and kept until the next splice.  A reference closes within a few
// characters and is matched by a short scan; an opener without a closer
// would cost a scan to the line's end, and a line of many such openers one
// scan each, so beyond the short scan the table answers.
constexpr ptrdiff_t SHORT_SCAN = 256;
struct Closers {
  uint64_t splices = UINT64_MAX;  // the splice count the table was made at
  const char *line = nullptr;
  std::vector<int32_t> at[2];     // per position, the closer's, or -1
} closers;

// The name being looked up (a stored name, or a whole wide reference such
// as "_=exp" or "_:fcn ..."): the data area's expansion buffer of the line
// capacity, allocated with the per-variable tables.
char *namebuf;
int32_t namebuf_size;

// What a call interrupts: a class reference runs member programs, whose
// lines come through here while the outer line is half expanded.  The inner
// call keeps the outer's state aside, names into a line buffer of its own
// (the outer's name may still be read), and puts the state back at its end.
struct call_state {
  char *line, *namebuf;
  size_t line_len, skip;
  int depth;
  bool old_percent;
};

call_state call_enter() {
  const call_state outer{line, namebuf, line_len, skip, depth, old_percent};
  namebuf = ++calls == 1 ? macexp_buffer : achar_line();
  namebuf_size = line_capacity;
  return outer;
}

void call_leave(const call_state &outer) {
  if (--calls > 0 && namebuf) achar_release(namebuf);
  line = outer.line;
  namebuf = outer.namebuf;
  line_len = outer.line_len;
  skip = outer.skip;
  depth = outer.depth;
  old_percent = outer.old_percent;
  // The inner call's splices moved text the outer's closer table indexes.
  closers.splices = UINT64_MAX;
}

inline bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_name_start(char c) { return is_alpha(c) || c == '_'; }
inline bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// Longest name after "$", in braces and in a local reference (the local's
// underscore counted).
inline int name_limit() { return version < 700 ? 8 : 32; }

// Replaces start..end of the line by text (which never lies in the line).
int macro_splice(char *start, char *end, const char *text) {
  const size_t cut = (size_t)(end - start);
  const size_t tlen = strlen(text);
  const size_t newlen = line_len - cut + tlen;
  if (newlen >= (size_t)line_bufsize) return EXP_FULL;
  if (tlen != cut) memmove(start + tlen, end, line_len - (size_t)(end - line) + 1);
  memcpy(start, text, tlen);
  line_len = newlen;
  ++splices;
  old_percent = false;
  return EXP_DONE;
}

// Where a name or bracketed reference that begins at p ends: the matching
// closer of "`" or "{", the position after "_*", the end of a name run (at
// most the name limit long); null when p begins none of them.
const char *table_closer(const char *p) {
  if (closers.splices != splices || closers.line != line) {
    for (int k = 0; k < 2; ++k) {
      const char open = k == 0 ? '`' : '{', close = k == 0 ? '\'' : '}';
      std::vector<int32_t> &at = closers.at[k];
      at.assign(line_len + 1, -1);
      std::vector<int32_t> pending;
      for (size_t i = 0; i < line_len; ++i) {
        if (line[i] == open) {
          pending.push_back((int32_t)i);
        } else if (line[i] == close && !pending.empty()) {
          at[(size_t)pending.back()] = (int32_t)i;
          pending.pop_back();
        }
      }
    }
    closers.splices = splices;
    closers.line = line;
  }
  const int32_t c = closers.at[*p == '`' ? 0 : 1][(size_t)(p - line)];
  return c < 0 ? nullptr : line + c;
}

const char *macro_name_end(const char *p) {
  if (*p == '`' || *p == '{') {
    const char open = *p, close = open == '`' ? '\'' : '}';
    int nest = 0;
    for (const char *q = p + 1; *q; ++q) {
      if (q - p > SHORT_SCAN && p >= line && p < line + line_len) return table_closer(p);
      if (*q == open) {
        ++nest;
      } else if (*q == close) {
        if (nest == 0) return q;
        --nest;
      }
    }
    return nullptr;
  }
  if (p[0] == '_' && p[1] == '*') return p + 2;
  if (!is_name_start(*p)) return nullptr;
  const char *q = p;
  while (q - p < name_limit() && is_name_char(*q)) ++q;
  return q;
}

// Copies n characters of text after prefix into the name buffer.
const char *set_name(const char *prefix, const char *text, size_t n) {
  const size_t pn = strlen(prefix);
  if (pn + n >= (size_t)namebuf_size) n = (size_t)namebuf_size - pn - 1;
  memcpy(namebuf, prefix, pn);
  memcpy(namebuf + pn, text, n);
  namebuf[pn + n] = '\0';
  return namebuf;
}

// The positional arguments `1', `2', ... up to the first undefined one,
// joined by blanks, spliced over start..end.
int splice_positional(char *start, char *end) {
  char *buf = achar_line();
  if (!buf) return EXP_FULL;
  size_t n = 0;
  bool fits = true;
  char name[16];
  for (int i = 1;; ++i) {
    snprintf(name, sizeof name, "_%d", i);
    int32_t len = 0;
    const char *text = macro_find_len(name, &len);
    if (!text) break;
    const size_t tl = (size_t)(len > 0 ? len - 1 : 0);
    if (n + (n ? 1 : 0) + tl >= (size_t)line_capacity) {
      fits = false;
      break;
    }
    if (n) buf[n++] = ' ';
    memcpy(buf + n, text, tl);
    n += tl;
  }
  buf[n] = '\0';
  const int rc = fits ? macro_splice(start, end, buf) : EXP_FULL;
  achar_release(buf);
  return rc;
}

// The record that the `=exp' form compiles into.
CompiledExpr eval_rec;

// The `=exp' form: the value of the expression at observation 1, with the
// command's range 1 to N while it is evaluated, as text into out (a line
// buffer); empty when it does not compile (after the compiler's message).
void macro_eval(const char *exp, char *out) {
  out[0] = '\0';
  expr_reset_sums();
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(exp);
  const int rc = expr_compile(&eval_rec, EXPR_REQ_ANY, false, false);
  tok_restore_all(&saved);
  if (rc) return;
  const int32_t first = obs_range.first, last = obs_range.last;
  obs_range.first = 1;
  obs_range.last = dataset.N;
  macro_value_text(&eval_rec, 1, "%18.0g", out);
  obs_range.first = first;
  obs_range.last = last;
}

// The `=exp' form spliced over start..end.
int splice_eval(char *start, char *end, const char *exp) {
  char *buf = achar_line();
  if (!buf) return EXP_FULL;
  macro_eval(exp, buf);
  const int rc = macro_splice(start, end, buf);
  achar_release(buf);
  return rc;
}

// The `:fcn ...' form: the extended function's text, empty on failure.
int splice_extfn(char *start, char *end, const char *text) {
  char *buf = achar_line();
  if (!buf) return EXP_FULL;
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(text);
  if (macro_extfn(buf) != 0) buf[0] = '\0';
  tok_restore_all(&saved);
  const int rc = macro_splice(start, end, buf);
  achar_release(buf);
  return rc;
}

// Replaces start..end by what name stands for (see the reference forms).
int macro_substitute(char *start, char *end, const char *name) {
  if (name[0] == '_' && name[1] == '*' && name[2] == '\0') return splice_positional(start, end);
  if (name[0] == 'S' && (strcmp(name, "S_DATE") == 0 || strcmp(name, "S_TIME") == 0)) {
    char now[16];
    return macro_splice(start, end, now_text(now, name[2] == 'T'));
  }
  if (name[0] == '_') {
    if (name[1] == '.') {
      const char *text = cls_macro_expand(name + 1);
      cret_clear();
      return macro_splice(start, end, text);
    }
    if (name[1] == '=') return splice_eval(start, end, name + 2);
    if (name[1] == ':') return splice_extfn(start, end, name + 2);
  }
  const char *text = macro_find(name);
  return macro_splice(start, end, text ? text : "");
}

int macro_expand_at(char *p);

// The increment forms: op '+' or '-', mode 1 inserts the new value, -1 the
// old; a failed increment (after its message) inserts nothing.
int splice_incr(char *start, char *end, const char *name, char op, int mode) {
  char out[MACRO_INCR_OUT];
  if (macro_incr(name, op, out, mode) != 0) out[0] = '\0';
  return macro_splice(start, end, out);
}

// Function forms `name(args)': args runs from after "(" to the first ")"
// before the reference's closing apostrophe, trimmed.  open points at "(",
// close at the apostrophe.
int macro_fncall(char *start, char *open, char *close, const char *name) {
  char *rp = static_cast<char *>(memchr(open + 1, ')', (size_t)(close - open - 1)));
  if (!rp) return macro_splice(start, close + 1, "");
  const char *a = open + 1;
  const char *b = rp;
  while (a < b && *a == ' ') ++a;
  while (b > a && b[-1] == ' ') --b;
  const char *fn = name + 1;  // the name without the local's underscore
  if (strcmp(fn, "macval") == 0) {
    // Inserted as it stands, its own references unexpanded; only in a
    // reference of the line itself, never inside another one.
    if (depth != 1 || b - a >= 32 || (b > a && *a == '.')) return macro_splice(start, close + 1, "");
    const char *text = macro_find(set_name("_", a, (size_t)(b - a)));
    if (!text) text = "";
    const int rc = macro_splice(start, close + 1, text);
    if (rc == EXP_DONE) skip = strlen(text);
    return rc;
  }
  if (strcmp(fn, "ferest") == 0) {
    // The innermost running foreach's list from its next element on.
    const char *rest = foreach_rest();
    while (*rest == ' ') ++rest;
    return macro_splice(start, close + 1, rest);
  }
  if (strcmp(fn, "c") == 0) {
    char *buf = achar_line();
    if (!buf) return EXP_FULL;
    cvalue_text(set_name("", a, (size_t)(b - a)), buf, (size_t)line_capacity);
    const int rc = macro_splice(start, close + 1, buf);
    achar_release(buf);
    return rc;
  }
  if (strcmp(fn, "gdi") == 0 || strcmp(fn, "_gedi") == 0) {
    char *buf = achar_line();
    if (!buf) return EXP_FULL;
    const std::string arg(a, (size_t)(b - a));
    if (fn[0] == 'g') gdi_query(arg.c_str(), buf, (size_t)line_capacity);
    else gedi_query(arg.c_str(), buf, (size_t)line_capacity);
    const int rc = macro_splice(start, close + 1, buf);
    achar_release(buf);
    return rc;
  }
  const int store = strcmp(fn, "r") == 0        ? RES_R
                    : strcmp(fn, "return") == 0 ? RES_RETURN
                    : strcmp(fn, "e") == 0      ? RES_E
                    : strcmp(fn, "s") == 0      ? RES_S
                                                : 0;
  if (store) {
    char arg[40];
    const size_t n = (size_t)(b - a);
    char *text = achar_line();
    if (!text) return EXP_FULL;
    text[0] = '\0';
    if (n < sizeof arg) {
      memcpy(arg, a, n);
      arg[n] = '\0';
      res_find(store, arg);
      res_found_text(text, (size_t)line_capacity);
      // The posted coefficient vector and variance matrix answer e(b), e(V).
      if (store == RES_E && !text[0] &&
          ((strcmp(arg, "b") == 0 && est_posted_b()) ||
           (strcmp(arg, "V") == 0 && est_posted_V())))
        strcpy(text, "matrix");
    }
    const int rc = macro_splice(start, close + 1, text);
    achar_release(text);
    return rc;
  }
  // Loop lists and graph values have no store yet: their
  // references are empty.
  return macro_splice(start, close + 1, "");
}

// The characteristic form `owner[name]': owner is the variable (or _dta)
// before "[", name the text up to the first "]" inside the reference,
// trimmed.  open points at "[", close at the apostrophe.  Empty when there
// is no "]" or no such characteristic.
int macro_charref(char *start, char *open, char *close) {
  const char *rb = static_cast<const char *>(memchr(open + 1, ']', (size_t)(close - open - 1)));
  const char *a = open + 1;
  const char *b = rb;
  if (rb) {
    while (a < b && *a == ' ') ++a;
    while (b > a && b[-1] == ' ') --b;
  }
  if (!rb || b - a >= CHAR_NAME_SIZE || open - (start + 1) >= CHAR_NAME_SIZE)
    return macro_splice(start, close + 1, "");
  char owner[CHAR_NAME_SIZE], name[CHAR_NAME_SIZE];
  memcpy(owner, start + 1, (size_t)(open - (start + 1)));
  owner[open - (start + 1)] = '\0';
  memcpy(name, a, (size_t)(b - a));
  name[b - a] = '\0';
  const char *text = char_text(owner, name);
  return macro_splice(start, close + 1, text ? text : "");
}

// Expands, left to right, every reference inside the bracketed reference
// that opens at open and closes at *e; *e follows the closer as the splices
// move it, null when it is gone.  EXP_FULL, or changed, raised to EXP_DONE
// when something was replaced.
int expand_inside(char *open, const char **e, int changed) {
  for (char *q = open + 1; q < *e; ++q) {
    if (*q != '$' && *q != '`') continue;
    const int r = macro_expand_at(q);
    if (r == EXP_FULL) return r;
    if (r == EXP_DONE) changed = EXP_DONE;
    *e = macro_name_end(open);
    if (!*e || q >= *e) break;
  }
  return changed;
}

// Global form at p ("$"): "$name", "${...}", "$_name", "$_*".
int expand_global(char *p) {
  int changed = EXP_NONE;
  if (p[1] == '$' || p[1] == '`') {
    const int r = macro_expand_at(p + 1);
    if (r == EXP_FULL) return r;
    changed = r;
  }
  if (p[1] == '`') return changed;  // a compound quote, not a name
  const char *e = macro_name_end(p + 1);
  if (!e) return changed;
  if (p[1] != '{') {
    set_name("", p + 1, (size_t)(e - (p + 1)));
    return macro_substitute(p, const_cast<char *>(e), namebuf);
  }
  // Braces: each reference inside is expanded first.
  changed = expand_inside(p + 1, &e, changed);
  if (changed == EXP_FULL || !e) return changed;
  const char *n = p + 2;
  const char *ne = n;
  if (n[0] == '_' && n[1] == '*') {
    ne = n + 2;
  } else {
    while (ne < e && ne - n < name_limit() && is_name_char(*ne)) ++ne;
  }
  set_name("", n, (size_t)(ne - n));
  return macro_substitute(p, const_cast<char *>(e) + 1, namebuf);
}

// Local form at p (a backquote).
int expand_local(char *p) {
  if (p[1] == '"') return EXP_NONE;  // a compound quote
  const char *e = macro_name_end(p);
  if (!e) return EXP_NONE;
  const int changed = expand_inside(p, &e, EXP_NONE);
  if (changed == EXP_FULL || !e) return changed;
  char *close = const_cast<char *>(e);
  const char c1 = p[1];
  const bool wide = c1 == '.' || c1 == '=' || c1 == ':' || c1 == '+' || c1 == '-';
  if (wide) {
    if ((c1 == '+' || c1 == '-') && p[2] == c1) {
      set_name("_", p + 3, (size_t)(close - (p + 3)));
      return splice_incr(p, close + 1, namebuf, c1, 1);
    }
    set_name("_", p + 1, (size_t)(close - (p + 1)));
    return macro_substitute(p, close + 1, namebuf);
  }
  // The name as if the backquote were the local's underscore.
  const char *s = p + 1;
  if (s[0] == '*') {
    ++s;
  } else {
    while (s < close && s - p < name_limit() && is_name_char(*s)) ++s;
  }
  set_name("_", p + 1, (size_t)(s - (p + 1)));
  if (*s == '(' && s < close) return macro_fncall(p, const_cast<char *>(s), close, namebuf);
  if (*s == '[' && s < close) return macro_charref(p, const_cast<char *>(s), close);
  if ((s[0] == '+' || s[0] == '-') && s[1] == s[0] && s + 1 < close)
    return splice_incr(p, close + 1, namebuf, s[0], -1);
  return macro_substitute(p, close + 1, namebuf);
}

// Expands every reference that begins at p, again and again while the text
// put there begins with one.  EXP_DONE when something was replaced.
int macro_expand_at(char *p) {
  int result = EXP_NONE;
  for (int n = 0; *p == '$' || *p == '`'; ++n) {
    if (n == EXP_AT_MAX || depth >= MACEXP_DEPTH_MAX) return EXP_FULL;
    skip = 0;
    ++depth;
    const int r = *p == '$' ? expand_global(p) : expand_local(p);
    --depth;
    if (r == EXP_FULL) return r;
    if (r == EXP_NONE) break;
    result = EXP_DONE;
    if (skip) break;
  }
  return result;
}

// The old form `%name' (versions before 3.2): backquotes are deleted, and
// each reference replaced like "$name" with the scan starting over.
int macro_expand_old() {
  int count = 0;
  char *p = line;
  while (*p) {
    if (*p == '`') {
      macro_splice(p, p + 1, "");
      continue;
    }
    if (*p == '%' && is_name_start(p[1])) {
      char *e = p + 1;
      while (e - (p + 1) < 8 && is_name_char(*e)) ++e;
      if (count == EXP_OLD_MAX) return EXP_FULL;
      ++count;
      set_name("", p + 1, (size_t)(e - (p + 1)));
      if (macro_substitute(p, e, namebuf) == EXP_FULL) return EXP_FULL;
      p = line;
      continue;
    }
    ++p;
  }
  return EXP_NONE;
}

}  // namespace

int macro_expand_line(char *buf) {
  if (!executing) return 0;
  const call_state outer = call_enter();
  line = buf;
  line_len = strlen(buf);
  closers.splices = UINT64_MAX;
  depth = 0;
  skip = 0;
  old_percent = version < 320;
  int rc = namebuf ? EXP_NONE : EXP_FULL;
  char *p = buf;
  while (*p && rc != EXP_FULL) {
    if (*p == '$' || *p == '`') {
      rc = macro_expand_at(p);
      if (skip) {
        p += skip;
        skip = 0;
      } else if (*p) {
        ++p;
      }
    } else if (*p == '\\') {
      const char c = p[1];
      if (c == '$' || c == '`') {
        macro_splice(p, p + 1, "");  // the character stays, literally
        ++p;
      } else if (c == '\\' && version < 900) {
        macro_splice(p, p + 1, "");
        ++p;
      } else if (c == '\\' && (p[2] == '$' || p[2] == '`')) {
        macro_splice(p, p + 1, "");  // one backslash, then the reference
        ++p;
      } else if (c == '\\') {
        p += 2;
      } else {
        ++p;
      }
    } else {
      // Plain characters up to the next one that may begin a reference.
      p += strcspn(p, "$`\\");
    }
  }
  if (rc != EXP_FULL && old_percent) rc = macro_expand_old();
  call_leave(outer);
  tok_set(buf);
  return rc == EXP_FULL ? err_report(920) : 0;
}

int macro_expand() { return macro_expand_line(cmd_line); }

char *macro_value_text(CompiledExpr *rec, int32_t obs, const char *fmt, char *out) {
  if (rec->result_kind == EXPR_STRING) return eval_expr_string(rec, obs, out);
  const double x = eval_expr_double(rec, obs);
  if (numfmt_is_g18(fmt) && numfmt_whole_text(out, x)) return out;
  char num[OUT_MSGBUF_SIZE];
  numfmt_number_period(num, fmt, x);
  strcpy(out, txt_trim(num));
  return out;
}

char *now_text(char *buf, bool time) {
  const time_t t = cvalue_clock();
  struct tm tm {};
  localtime_r(&t, &tm);
  if (time) {
    snprintf(buf, 12, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  } else {
    date_tostr(buf, tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  }
  return buf;
}
