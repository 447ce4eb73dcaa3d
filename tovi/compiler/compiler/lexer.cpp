// The Tovi lexer.  A raw scan cuts one token's text off the line (strings,
// punctuation by longest match, runs up to a separator); classification
// gives it a kind.  Comments, look-ahead and continuation lines are loops,
// so that no input makes the scanner recurse.
#include "tovi/compiler/compiler/lexer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/tokenizer.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/frontend/runner.h"
#include "w/console.h"

const tovi_keyword_row tovi_keywords[TOVI_KEYWORD_ROWS] = {
    // words with a role in the grammar
    {"for", 200}, {"vector", 201}, {"transmorphic", 202}, {"if", 203}, {"else", 204},
    {"function", 205}, {"return", 206}, {"string", 212}, {"void", 213}, {"while", 215},
    {"/*", 216}, {"*/", 217}, {"matrix", 218}, {"scalar", 219}, {"external", 220},
    {"rowvector", 221}, {"colvector", 222}, {"real", 223}, {"break", 224}, {"continue", 225},
    {"do", 226}, {"goto", 227}, {"complex", 228}, {"numeric", 229}, {"end", 230},
    {"struct", 234}, {"pointer", 239}, {"NULL", 240}, {"VOID", 242}, {"version", 247},
    {"pragma", 248},
    // multi-character operators
    {"&&", 38}, {"||", 124}, {"==", 133}, {"!=", 134}, {"~=", 134}, {"<=", 135}, {">=", 136},
    {"++", 137}, {"--", 138}, {":=", 140}, {":==", 141}, {":>", 142}, {":>=", 143}, {":<", 144},
    {":<=", 145}, {":!", 146}, {":~", 146}, {":!=", 147}, {":~=", 147}, {":/", 148}, {":*", 149},
    {":+", 150}, {":-", 151}, {":|", 152}, {":&", 153}, {":^", 154}, {"..", 156}, {"::", 157},
    {"[|", 158}, {"|]", 159}, {"->", 161},
    // reserved words
    {"_void", 207}, {"double", 208}, {"long", 209}, {"float", 210}, {"int", 211},
    {"global", 214}, {"static", 231}, {"byte", 232}, {"eltypedef", 232}, {"local", 233},
    {"aggregate", 235}, {"switch", 236}, {"case", 237}, {"class", 238}, {"polymorphic", 241},
    {"REALVOID", 243}, {"COMPLEXVOID", 244}, {"STRINGVOID", 245}, {"POINTERVOID", 246},
    {"quad", 249}, {"short", 250}, {"boolean", 251}, {"array", 252}, {"throw", 253},
    {"catch", 254}, {"public", 255}, {"private", 256}, {"protected", 257}, {"friend", 258},
    {"const", 259}, {"default", 260}, {"new", 261}, {"super", 262}, {"this", 263}, {"try", 264},
    {"delete", 265}, {"enum", 266}, {"inline", 267}, {"namespace", 268}, {"operator", 269},
    {"signed", 270}, {"unsigned", 271}, {"template", 273}, {"typedef", 274}, {"union", 275},
    {"volatile", 276}, {"explicit", 277}, {"export", 278}, {"typename", 279}, {"using", 280},
    {"virtual", 281}, {"orgtypedef", 282},
};

const char tovi_separators[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";
static_assert(sizeof tovi_separators - 1 == 31);

const char *const tovi_operator_prefixes[TOVI_OPERATOR_PREFIXES] = {
    "=",  "==", ">",  ">=", "<",  "<=", "!",  "!=",  "~",   "~=",  "/",   "/*",
    "*",  "*/", "+",  "++", "-",  "--", ".",  "..",  "\\",  "::",  "&",   "&&",
    "[",  "[|", "|",  "||", "|]", "->", ":",  ":=",  ":==", ":>",  ":>=", ":<",
    ":<=", ":!", ":!=", ":~", ":~=", ":/", ":*", ":+",  ":-",  ":|",  ":&",  ":^",
};

tovi_token tovi_tok;

namespace {

// Everything a look-ahead saves and puts back.
struct scan_state {
  const char *line = "";
  const char *pos = "";
  const char *tok_start = "";
  bool pushback = false;
  tovi_token tok{};
};
scan_state st;
// Set while a look-ahead scans: a comment open at the end of the line then
// ends the scan instead of reading on.
bool peeking = false;
// The line buffer of continuation lines.
std::vector<char> more_line;

bool is_separator(char c) { return c && std::strchr(tovi_separators, c) != nullptr; }

bool is_prefix(const char *p, size_t len) {
  for (const char *op : tovi_operator_prefixes)
    if (std::strlen(op) == len && std::memcmp(op, p, len) == 0) return true;
  return false;
}

// The pending string: its contents in a new compiler temporary.
void take_string(const char *s, const char *e) {
  const auto len = (uint32_t)(e - s);
  auto *block = static_cast<char *>(obj_create("", TOVI_TEMP_KIND, (int32_t)len, len + 1));
  if (!block) tovi_compile_abandon();
  std::memcpy(block, s, len);
  block[len] = 0;
  st.tok.pending = block;
  st.tok.pending_len = (int32_t)len;
}

// One token's text into out.  first: this is the token proper (its start is
// recorded); strings: a quote starts a string (else it ends the text).
void raw_scan(char *out, bool member_dot, bool first, bool strings) {
  if (st.pushback) {
    st.pushback = false;
    if (out != st.tok.text) std::memcpy(out, st.tok.text, sizeof st.tok.text);
    return;
  }
  out[0] = 0;
  if (first) st.tok_start = st.pos;
  if (member_dot && st.pos[0] == '.' && st.pos[1] != '.') {
    std::strcpy(out, ".");
    ++st.pos;
    return;
  }
  while (*st.pos == ' ') ++st.pos;
  if (first) st.tok_start = st.pos;
  const char *p = st.pos;
  if (!*p) return;
  if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
    if (!strings) return;
    const char *s, *e, *rest;
    if (tok_quoted(p, &s, &e, &rest)) tovi_compile_fail("mismatched quotes");
    take_string(s, e);
    std::strcpy(out, "\"");
    st.pos = rest;
    return;
  }
  size_t len = 0;
  if (is_separator(*p) || (p[0] == '.' && p[1] == '.')) {
    len = 1;
    while (p[len] && is_prefix(p, len)) ++len;
    if (len > 1 && !is_prefix(p, len)) --len;
  } else {
    while (p[len] && len < TOVI_TOKEN_MAX && !is_separator(p[len]) &&
           !(p[len] == '.' && p[len + 1] == '.'))
      ++len;
    // s.x is a name, the member dot and a name; 1.5 stays one number.
    if (len > 1 && p[0] != '.') {
      const void *dot = std::memchr(p, '.', len);
      if (dot) {
        const size_t before = (size_t)(static_cast<const char *>(dot) - p);
        char part[TOVI_TOKEN_MAX + 1];
        std::memcpy(part, p, before);
        part[before] = 0;
        if (before > 0 && name_check(part, false) == 0) len = before;
      }
    }
  }
  std::memcpy(out, p, len);
  out[len] = 0;
  st.pos = p + len;
}

bool ends_with_exponent_letter(const char *t, size_t len) {
  return len > 0 && std::strchr("eEdDxX", t[len - 1]) != nullptr;
}

// The kind of a token whose text looks like a number; 129 when it is not one.
int classify_number() {
  char *text = st.tok.text;
  size_t len = std::strlen(text);
  double v;
  if (text[len - 1] == 'i' && std::strcmp(text, ".i") != 0) {
    char body[TOVI_TOKEN_MAX + 1];
    std::memcpy(body, text, len - 1);
    body[len - 1] = 0;
    if (parse_real(body, &v, true)) return TK_OTHER;
    st.tok.value = v;
    return TK_IMAGINARY;
  }
  if (!parse_real(text, &v, true)) {
    st.tok.value = v;
    return TK_NUMBER;
  }
  if (!ends_with_exponent_letter(text, len)) return TK_OTHER;
  // The exponent's sign and digits were cut off as tokens of their own.
  const scan_state saved = st;
  char combined[2 * TOVI_TOKEN_MAX + 2];
  std::strcpy(combined, text);
  char piece[TOVI_TOKEN_MAX + 1];
  raw_scan(piece, false, false, false);
  bool fits = true;
  if (std::strcmp(piece, "+") == 0 || std::strcmp(piece, "-") == 0) {
    fits = std::strlen(combined) + 1 < TOVI_TOKEN_MAX;
    if (fits) {
      std::strcat(combined, piece);
      raw_scan(piece, false, false, false);
    }
  }
  fits = fits && std::strlen(combined) + std::strlen(piece) < TOVI_TOKEN_MAX;
  if (fits) {
    std::strcat(combined, piece);
    len = std::strlen(combined);
    const bool imaginary = len > 0 && combined[len - 1] == 'i';
    if (imaginary) combined[len - 1] = 0;
    if (!parse_real(combined, &v, true)) {
      if (imaginary) combined[len - 1] = 'i';
      std::strcpy(st.tok.text, combined);
      st.tok.value = v;
      return imaginary ? TK_IMAGINARY : TK_NUMBER;
    }
  }
  st = saved;
  return TK_OTHER;
}

// Scans and classifies one token (comments not skipped).
int classify() {
  tovi_token &t = st.tok;
  t.prev2_kind = t.prev_kind;
  t.prev_kind = t.kind;
  const bool member_dot = t.prev_kind == ']' || t.prev_kind == ')' || t.prev_kind == TK_NAME;
  const char *const pending_before = t.pending;
  raw_scan(t.text, member_dot, true, true);
  t.value = 0;
  int kind;
  const size_t len = std::strlen(t.text);
  if (member_dot && std::strcmp(t.text, ".") == 0) kind = TK_MEMBER_DOT;
  else if (len == 0) kind = TK_EOL;
  else if (t.text[0] == '"' && len == 1 && t.pending != pending_before) kind = TK_STRING;
  else if (const int code = tovi_keyword_code(t.text)) kind = code;
  else if (name_check(t.text, false) == 0) kind = TK_NAME;
  else if (len > 1 || t.text[0] == '.' || (t.text[0] >= '0' && t.text[0] <= '9'))
    kind = classify_number();
  else kind = (unsigned char)t.text[0];
  t.kind = kind;
  return kind;
}

// Counts one step towards the Break poll; past 4 the messages are pumped
// and a pending Break abandons the compilation.
void lex_poll() {
  if (++poll_counter > 4) {
    pump_pending();
    if (break_pending) tovi_compile_break();
  }
}

// Reads the next line of a statement or comment into the lexer's buffer.
void next_line() {
  if (!tovi_continuation_ok) tovi_lex_eol_error(3000);
  const size_t size = (size_t)line_capacity + 2;
  if (more_line.size() < size) more_line.assign(size, 0);
  if (tovi_read_line(more_line.data(), more_line.size(), false, false)) {
    if (break_pending) tovi_compile_break();
    tovi_lex_eol_error(612);
  }
  st.line = st.pos = st.tok_start = more_line.data();
  st.pushback = false;
}

}  // namespace

int tovi_keyword_code(const char *text) {
  for (const tovi_keyword_row &row : tovi_keywords)
    if (std::strcmp(row.word, text) == 0) return row.code;
  return 0;
}

void tovi_lex_start(const char *line) {
  st.line = st.pos = st.tok_start = line ? line : "";
  st.pushback = false;
  st.tok.pending = nullptr;
  st.tok.pending_len = 0;
  st.tok.text[0] = 0;
  st.tok.kind = st.tok.prev_kind = st.tok.prev2_kind = TK_EOL;
  st.tok.value = 0;
  tovi_tok = st.tok;
}

const char *tovi_lex_rewind() {
  st.pos = st.tok_start;
  st.pushback = false;
  st.tok.kind = st.tok.prev_kind;
  st.tok.prev_kind = st.tok.prev2_kind;
  tovi_tok = st.tok;
  return st.pos;
}

const char *tovi_lex_position() { return st.pos; }

int tovi_lex_next() {
  int kind = classify();
  while (kind == TK_COMMENT_OPEN) {
    // The kinds around the comment are those of the tokens outside it.
    const int before = st.tok.prev_kind, before2 = st.tok.prev2_kind;
    int depth = 1;
    while (depth > 0) {
      kind = classify();
      if (kind == TK_COMMENT_OPEN) ++depth;
      else if (kind == TK_COMMENT_CLOSE) --depth;
      else if (kind == TK_EOL) {
        if (peeking) break;
        lex_poll();
        next_line();
      }
    }
    if (depth > 0) break;
    st.tok.kind = before;
    st.tok.prev_kind = before2;
    kind = classify();
  }
  tovi_tok = st.tok;
  return kind;
}

static int peek_ahead(int steps) {
  lex_poll();
  const scan_state saved = st;
  const bool was_peeking = peeking;
  peeking = true;
  int kind = TK_EOL;
  for (int i = 0; i < steps; ++i) kind = tovi_lex_next();
  peeking = was_peeking;
  // A string scanned ahead will be scanned again: its block goes now.
  if (st.tok.pending && st.tok.pending != saved.tok.pending) obj_delete(st.tok.pending);
  st = saved;
  tovi_tok = st.tok;
  return kind;
}

int tovi_lex_peek() { return peek_ahead(1); }
int tovi_lex_peek2() { return peek_ahead(2); }

void tovi_lex_expect(int kind) {
  if (st.tok.kind == kind || (kind == TK_EOL && st.tok.kind == ';')) return;
  char found[TOVI_TOKEN_MAX + 3];
  if (st.tok.kind == TK_EOL) std::strcpy(found, "nothing");
  else snprintf(found, sizeof found, "'%s'", st.tok.text);
  tovi_compile_fail("%s found where %s expected", found, tovi_lex_kind_name(kind));
}

void tovi_lex_accept(int kind) {
  tovi_lex_expect(kind);
  (void)tovi_lex_next();
}

bool tovi_lex_more(int kind) {
  if (kind == TK_EOL) return st.tok.kind != TK_EOL && st.tok.kind != ';';
  tovi_lex_continue();
  return st.tok.kind != kind;
}

void tovi_lex_continue() {
  while (st.tok.kind == TK_EOL) {
    lex_poll();
    next_line();
    if (tovi_lex_next() == TK_END && tovi_end_ends) tovi_lex_eol_error(3000);
  }
}

const char *tovi_lex_kind_name(int kind) {
  static char buf[24];
  switch (kind) {
    case TK_EOL: return "nothing";
    case TK_OTHER:
    case 139: return "almost anything else";
    case TK_NUMBER: return "number";
    case TK_NAME: return "name";
    case TK_STRING: return "quoted string";
    default: break;
  }
  for (const tovi_keyword_row &row : tovi_keywords)
    if (row.code == kind) {
      snprintf(buf, sizeof buf, "'%s'", row.word);
      return buf;
    }
  snprintf(buf, sizeof buf, "'%c'", (char)kind);
  return buf;
}

void tovi_lex_drop_string() {
  st.tok.pending = nullptr;
  st.tok.pending_len = 0;
  tovi_tok.pending = nullptr;
  tovi_tok.pending_len = 0;
}
