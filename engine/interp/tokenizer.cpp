// The interpreter's tokenizer: one process-wide cursor over the parse string
// (normally the command line being executed), the shared token buffer, the
// push-back of one token, and the quote and bracket scanners.
#include "engine/interp/tokenizer.h"

#include <cstdint>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/text.h"
#include "engine/session/settings.h"
#include "w/console.h"

char tok_buf[TOK_BUF_SIZE];

extern constexpr char tok_chars_std[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";
extern constexpr char tok_chars_name[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";
extern constexpr char tok_chars_min[] = " \\\"'`:;,={}";
extern constexpr char tok_chars_file[] = " \"'`;,<>()=[]{}|";
const char tok_chars_prog[] = " |&()[]{}";

static const char empty_text[] = "";
static const char *cursor = empty_text;
static const char *last_start = nullptr;
static unsigned char armed = 0;
static unsigned char from_pushback = 0;

// Membership in a parse-character set; the terminator is never a member.
static inline bool in_set(const char *set, char c) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

// The set as a bitmap, built once per token so that a long word costs one
// test per character rather than a scan of the set.
struct CharSet {
  uint64_t bits[4] = {};
  constexpr explicit CharSet(const char *set) {
    for (; *set; ++set) {
      const auto c = (unsigned char)*set;
      bits[c >> 6] |= uint64_t(1) << (c & 63);
    }
  }
  bool has(char ch) const {
    const auto c = (unsigned char)ch;
    return (bits[c >> 6] >> (c & 63)) & 1;
  }
};

// The four fixed sets, named by nearly every call, as bitmaps made once.
static constexpr CharSet set_std(tok_chars_std), set_name(tok_chars_name), set_min(tok_chars_min),
    set_file(tok_chars_file);

// The bitmap of a set: one of the fixed ones, else built into own.
static const CharSet &charset_of(const char *chars, CharSet *own) {
  if (chars == tok_chars_std) return set_std;
  if (chars == tok_chars_name) return set_name;
  if (chars == tok_chars_min) return set_min;
  if (chars == tok_chars_file) return set_file;
  // The last other set is kept with its text: the parsers of variable
  // lists and of some commands name theirs at every token.
  static char last_text[64] = "";
  static CharSet last("");
  if (strcmp(chars, last_text) == 0) return last;
  const size_t n = strlen(chars);
  if (n < sizeof last_text) {
    memcpy(last_text, chars, n + 1);
    last = CharSet(chars);
    return last;
  }
  *own = CharSet(chars);
  return *own;
}

static inline bool cquote_open(const char *p) { return p[0] == '`' && p[1] == '"'; }
static inline bool cquote_close(const char *p) { return p[0] == '"' && p[1] == '\''; }

// Reads one token starting at p (leading blanks already skipped) into out,
// storing at most max characters; returns where the cursor goes.  With
// whole_parts (tok_next_into), quoted parts and, with bind, bracket groups
// inside a word are taken whole.
static const char *scan_token(const char *p, const char *chars, char *out, size_t max,
                              bool whole_parts, bool bind) {
  const char c = *p;
  size_t n = 0;
  if (c == 0) {
    out[0] = 0;
    return p;
  }
  if (cquote_open(p)) {
    // Compound quote: nested pairs are kept, the closing pair is dropped.
    out[n++] = '"';
    p += 2;
    int depth = 1;
    while (*p) {
      if (cquote_open(p)) {
        if (n + 2 > max) break;
        out[n++] = p[0];
        out[n++] = p[1];
        p += 2;
        ++depth;
      } else if (cquote_close(p)) {
        if (depth == 1) {
          p += 2;
          break;
        }
        if (n + 2 > max) break;
        out[n++] = p[0];
        out[n++] = p[1];
        p += 2;
        --depth;
      } else {
        if (n >= max) break;
        out[n++] = *p++;
      }
    }
    out[n] = 0;
    return p;
  }
  if (c == '"') {
    // Plain quote: everything up to the next double quote, no escapes.
    out[n++] = '"';
    ++p;
    while (*p && *p != '"') {
      if (n >= max) {
        out[n] = 0;
        return p;
      }
      out[n++] = *p++;
    }
    if (*p == '"') ++p;
    out[n] = 0;
    return p;
  }
  CharSet own("");
  const CharSet &set = charset_of(chars, &own);
  if (set.has(c)) {
    out[0] = c;
    if ((c == '<' || c == '>' || c == '=' || c == '!' || c == '~') && p[1] == '=') {
      out[1] = '=';
      out[2] = 0;
      return p + 2;
    }
    out[1] = 0;
    return p + 1;
  }
  // A word.  A bound group at its start is taken by the part rule below.
  if (!(whole_parts && bind && (c == '(' || c == '['))) {
    out[n++] = c;
    ++p;
  }
  if (!whole_parts) {
    // tok_next: the word runs to the next character of the set.
    while (*p && !set.has(*p) && n < max) out[n++] = *p++;
    out[n] = 0;
    return p;
  }
  while (*p) {
    const char *part_end;
    if (cquote_open(p)) part_end = tok_cquote_end(p, nullptr);
    else if (*p == '"') part_end = tok_quote_end(p, nullptr);
    else if (bind && (*p == '(' || *p == '[')) part_end = tok_group_end(p, nullptr);
    else if (set.has(*p)) break;
    else {
      if (n >= max) break;
      out[n++] = *p++;
      continue;
    }
    const size_t k = txt_copy_bounded(out + n, out + max, p, part_end);
    n += k;
    p += k;
    if (p < part_end) break;  // the part was cut at the bound
  }
  out[n] = 0;
  return p;
}

void tok_set(const char *text) {
  cursor = text ? text : empty_text;
  last_start = nullptr;
  armed = 0;
  from_pushback = 0;
}

// Shared by tok_next and tok_next_into: true when the pushed-back token in
// tok_buf is the answer; otherwise the next token is scanned into out.
static bool next_token(char *out, size_t max, const char *chars, bool whole_parts, bool bind) {
  if (armed) {
    armed = 0;
    from_pushback = 1;
    return true;
  }
  from_pushback = 0;
  const char *p = txt_skip_spaces(cursor);
  last_start = p;
  cursor = scan_token(p, chars, out, max, whole_parts, bind);
  return false;
}

const char *tok_next(const char *chars) {
  next_token(tok_buf, TOK_MAX, chars, false, false);
  return tok_buf;
}

char *tok_next_into(char *buf, const char *chars, bool bind) {
  if (next_token(buf, (size_t)line_capacity - 1, chars, true, bind)) {
    const size_t n = strnlen(tok_buf, TOK_MAX - 1);
    memcpy(buf, tok_buf, n);
    buf[n] = 0;
  }
  return buf;
}

void tok_pushback(const char *text) {
  if (text != tok_buf) {
    // The text may lie inside tok_buf (a string's content): move, not copy.
    size_t n = strnlen(text, TOK_MAX);
    memmove(tok_buf, text, n);
    tok_buf[n] = 0;
  }
  armed = 1;
}

bool tok_unget() {
  if (from_pushback) {
    armed = 1;
    return true;
  }
  if (last_start) {
    cursor = last_start;
    last_start = nullptr;
  }
  return false;
}

void tok_save(tok_state *st) {
  st->cursor = cursor;
  st->last = last_start;
}

void tok_restore(const tok_state *st) {
  cursor = st->cursor;
  last_start = st->last;
  armed = 0;
  from_pushback = 0;
}

void tok_save_all(tok_fullstate *st) {
  st->cursor = cursor;
  st->last = last_start;
  st->armed = armed;
  st->from_pushback = from_pushback;
  memcpy(st->buf, tok_buf, TOK_BUF_SIZE);
}

void tok_restore_all(const tok_fullstate *st) {
  cursor = st->cursor;
  last_start = st->last;
  armed = st->armed;
  from_pushback = st->from_pushback;
  memcpy(tok_buf, st->buf, TOK_BUF_SIZE);
}

const char *tok_rest() { return cursor; }
const char *tok_last() { return last_start; }
char tok_peek() { return *cursor; }
const char *tok_skip_spaces() { return txt_skip_spaces(cursor); }

const char *tok_skip_char(char ch) {
  if (ch)
    while (*cursor == ch) ++cursor;
  return cursor;
}

const char *tok_skip_blanks() {
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  return cursor;
}

int tok_filename(char *buf) {
  const char *tok = tok_next(tok_chars_file);
  const bool quoted = tok[0] == '"';
  const char *name = quoted ? tok + 1 : tok;
  // A longer name is refused rather than cut: a cut name could open
  // another file.  The token buffer bounds the scan.
  const size_t len = strnlen(name, TOK_BUF_SIZE);
  bool bad = len == 0 || len > (size_t)TOK_FILENAME_MAX;
  if (!quoted && (name[0] == ',' || name[0] == ')')) bad = true;
  if (bad) {
    if (buf != tok_buf) buf[0] = 0;
    return 7197;
  }
  memmove(buf, name, len + 1);
  return 0;
}

int tok_expect(char ch) {
  const char *tok = tok_next(tok_chars_std);
  if (tok[0] != ch || (ch != 0 && tok[1] != 0)) return err_report(198);
  return poll_step();
}

bool tok_quoted(const char *text, const char **start, const char **end, const char **rest) {
  *start = *end = *rest = nullptr;
  const bool from_parse = text == nullptr;
  if (from_parse) {
    if (!last_start) return true;
    text = last_start;
  }
  const char *p = txt_skip_spaces(text);
  if (!cquote_open(p) && *p != '"') return true;
  const char *s, *e;
  int open = 0;
  const char *r = tok_string_span(p, &s, &e, &open);
  if (open) return true;
  *start = s;
  *end = e;
  *rest = r;
  if (from_parse) tok_set(r);
  return false;
}

const char *tok_cquote_end(const char *p, int *open) {
  int depth = 1;
  p += 2;
  while (*p) {
    if (cquote_open(p)) {
      ++depth;
      p += 2;
    } else if (cquote_close(p)) {
      p += 2;
      if (--depth == 0) {
        if (open) *open = 0;
        return p;
      }
    } else {
      ++p;
    }
  }
  if (open) *open = 1;
  return p;
}

const char *tok_quote_end(const char *p, int *open) {
  ++p;
  while (*p && *p != '"') ++p;
  if (*p == '"') {
    if (open) *open = 0;
    return p + 1;
  }
  if (open) *open = 1;
  return p;
}

const char *tok_group_end(const char *p, int *open) {
  int depth = 1;
  ++p;
  while (*p) {
    if (cquote_open(p) || *p == '"') {
      int part_open = 0;
      p = tok_string_span(p, nullptr, nullptr, &part_open);
      if (part_open) break;
      continue;
    }
    if (*p == '(' || *p == '[') {
      ++depth;
    } else if (*p == ')' || *p == ']') {
      if (--depth == 0) {
        if (open) *open = 0;
        return p + 1;
      }
    }
    ++p;
  }
  if (open) *open = 1;
  return p;
}

const char *tok_string_span(const char *p, const char **start, const char **end, int *open) {
  const bool compound = cquote_open(p);
  const int quote = compound ? 2 : 1;  // length of each quote
  int unclosed = 0;
  const char *after = compound ? tok_cquote_end(p, &unclosed) : tok_quote_end(p, &unclosed);
  if (start) *start = p + quote;
  if (end) *end = unclosed ? after : after - quote;
  if (open) *open = unclosed;
  return after;
}

size_t txt_copy_bounded(char *dst, const char *dst_end, const char *src, const char *src_end) {
  const ptrdiff_t room = dst_end - dst;
  const ptrdiff_t have = src_end - src;
  const ptrdiff_t n = room < have ? room : have;
  if (n <= 0) return 0;
  memcpy(dst, src, (size_t)n);
  return (size_t)n;
}

int txt_findany(const char *text, const char *set) {
  for (int i = 0; text[i]; ++i)
    if (in_set(set, text[i])) return i;
  return -1;
}
