// The Qtag directive table and dispatcher, the argument token reader, number
// parsing, and measuring a text by laying it out in a scratch stream.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/output/layout.h"
#include "engine/output/qtag.h"

namespace {

// One row ties a directive name to its handler. The param is handed to the handler unchanged, so
// one function can serve many names: qtag_dir_style serves both "cmd" (7) and "err" (4).
struct Directive {
  std::string_view name;
  qtag_handler fn;
  int param;
};

// These add the target rule in multiples of 256 on top of the link kind, so in 16 + REQ the low
// byte still holds 16.
constexpr int REQ = QLINK_TARGET_REQUIRED * 256;
constexpr int NONE = QLINK_TARGET_NONE * 256;
constexpr int OPT = QLINK_TARGET_OPTIONAL * 256;

// Names are matched exactly, case included; the table is kept in byte order
// for the binary search.
constexpr Directive DIRECTIVES[] = {
    {"*", qtag_dir_comment, 0},
    {".-", qtag_dir_rule, 0},
    {"...", qtag_dir_join, 0},
    {"ado", qtag_dir_link, 16 + REQ},
    {"ado_d", qtag_dir_link, 1 + NONE},
    {"adorm", qtag_dir_link, 10 + REQ},
    {"asdialog", qtag_dir_link, 1 + NONE},
    {"asis", qtag_dir_asis, 0},
    {"back", qtag_dir_link, 11 + NONE},
    {"bf", qtag_dir_font, QS_BOLD},
    {"bind", qtag_dir_bind, 0},
    {"break", qtag_dir_break, 0},
    {"browse", qtag_dir_link, 9 + REQ},
    {"c", qtag_dir_char, 0},
    {"ccl", qtag_dir_ccl, 0},
    {"cdialog", qtag_dir_link, 2 + NONE},
    {"center", qtag_dir_center, 1},
    {"centre", qtag_dir_center, 1},
    {"char", qtag_dir_char, 0},
    {"clearmore", qtag_dir_link, 8 + NONE},
    {"cmd", qtag_dir_style, 7},
    {"cmdab", qtag_dir_cmdab, 0},
    {"col", qtag_dir_col, 0},
    {"com", qtag_dir_style, 5},
    {"command", qtag_dir_style, 5},
    {"depvar", qtag_dir_placeholder, 0},
    {"depvarlist", qtag_dir_placeholder, 1},
    {"depvars", qtag_dir_placeholder, 1},
    {"dialog", qtag_dir_link, 25 + REQ},
    {"dlgtab", qtag_dir_dlgtab, 0},
    {"dtype", qtag_dir_fixed, 0},
    {"dup", qtag_dir_dup, 0},
    {"err", qtag_dir_style, 4},
    {"error", qtag_dir_style, 4},
    {"gr", qtag_dir_style, 2},
    {"green", qtag_dir_style, 2},
    {"help", qtag_dir_link, 12 + REQ},
    {"help_d", qtag_dir_link, 2 + NONE},
    {"helpb", qtag_dir_link, QLINK_KIND_HELPB + REQ},
    {"hi", qtag_dir_style, 7},
    {"hilite", qtag_dir_style, 7},
    {"hline", qtag_dir_hline, 0},
    {"ifin", qtag_dir_fixed, 1},
    {"indepvars", qtag_dir_placeholder, 2},
    {"inp", qtag_dir_style, 5},
    {"input", qtag_dir_style, 5},
    {"it", qtag_dir_font, QS_ITALIC},
    {"lalign", qtag_dir_align, 0},
    {"manhelp", qtag_dir_manhelp, 0},
    {"manhelpi", qtag_dir_manhelp, 1},
    {"marker", qtag_dir_marker, 0},
    {"n6hlp", qtag_dir_n6hlp, 0},
    {"net", qtag_dir_link, 15 + REQ},
    {"net_d", qtag_dir_link, 3 + NONE},
    {"netfrom_d", qtag_dir_link, 4 + NONE},
    {"netpref_d", qtag_dir_link, 26 + NONE},
    {"newpage", qtag_dir_newpage, 0},
    {"news", qtag_dir_link, 20 + NONE},
    {"newvar", qtag_dir_placeholder, 3},
    {"nfdialog", qtag_dir_link, 4 + NONE},
    {"nsdialog", qtag_dir_link, 3 + NONE},
    {"nuvra", qtag_dir_link, QLINK_KIND_CMD + REQ},
    {"opt", qtag_dir_opt, 0},
    {"opth", qtag_dir_opt, 1},
    {"p", qtag_dir_p, 0},
    {"p2col", qtag_dir_p2col, 0},
    {"p2coldent", qtag_dir_p2coldent, 0},
    {"p2colreset", qtag_dir_p2colreset, 0},
    {"p2colset", qtag_dir_p2colset, 0},
    {"p2line", qtag_dir_p2line, 0},
    {"p2linedent", qtag_dir_p2linedent, 0},
    {"p_end", qtag_dir_p_end, 0},
    {"phang", qtag_dir_pshort, 133124},
    {"phang2", qtag_dir_pshort, 134152},
    {"phang3", qtag_dir_pshort, 135180},
    {"pin", qtag_dir_pshort, 133128},
    {"pin2", qtag_dir_pshort, 134156},
    {"pin3", qtag_dir_pshort, 135184},
    {"pmore", qtag_dir_pshort, 133128},
    {"pmore2", qtag_dir_pshort, 134156},
    {"pmore3", qtag_dir_pshort, 135184},
    {"psee", qtag_dir_pshort, 134404},
    {"pstd", qtag_dir_pshort, 132100},
    {"ralign", qtag_dir_align, 1},
    {"rcenter", qtag_dir_center, 2},
    {"rcentre", qtag_dir_center, 2},
    {"re", qtag_dir_style, 4},
    {"red", qtag_dir_style, 4},
    {"res", qtag_dir_style, 1},
    {"reset", qtag_dir_reset, 0},
    {"result", qtag_dir_style, 1},
    {"right", qtag_dir_right, 0},
    {"rm", qtag_dir_font, 0},
    {"rnethelp", qtag_dir_link, 18 + REQ},
    {"sdialog", qtag_dir_link, 5 + NONE},
    {"search", qtag_dir_link, 14 + REQ},
    {"search_d", qtag_dir_link, 5 + NONE},
    {"sf", qtag_dir_font, 0},
    {"space", qtag_dir_space, 0},
    {"synopt", qtag_dir_p2col, 0},
    {"synopthdr", qtag_dir_synopthdr, 0},
    {"synoptline", qtag_dir_p2linedent, 0},
    {"synoptset", qtag_dir_synoptset, 0},
    {"syntab", qtag_dir_syntab, 0},
    {"tab", qtag_dir_tab, 0},
    {"text", qtag_dir_style, 2},
    {"title", qtag_dir_title, 0},
    {"tovicmd", qtag_dir_link, QLINK_KIND_TOVI + REQ},
    {"txt", qtag_dir_style, 2},
    {"ufdialog", qtag_dir_link, 6 + NONE},
    {"ul", qtag_dir_ul, 0},
    {"update", qtag_dir_link, 17 + OPT},
    {"update_d", qtag_dir_link, 6 + NONE},
    {"var", qtag_dir_placeholder, 4},
    {"varlist", qtag_dir_placeholder, 5},
    {"varname", qtag_dir_placeholder, 4},
    {"vars", qtag_dir_placeholder, 5},
    {"vdialog", qtag_dir_link, 7 + NONE},
    {"view", qtag_dir_link, 19 + REQ},
    {"view_d", qtag_dir_link, 7 + NONE},
    {"weight", qtag_dir_fixed, 2},
    {"wh", qtag_dir_style, 5},
    {"white", qtag_dir_style, 5},
    {"ye", qtag_dir_style, 1},
    {"yellow", qtag_dir_style, 1},
};

// Adding or removing a row means changing this number too, or the build stops.
static_assert(std::size(DIRECTIVES) == 125, "every directive has its row");

constexpr bool table_sorted() {
  // The comparison is strict, so a name entered twice fails the check just as a misplaced one
  // does.
  for (size_t i = 1; i < std::size(DIRECTIVES); ++i)
    if (!(DIRECTIVES[i - 1].name < DIRECTIVES[i].name)) return false;
  return true;
}
static_assert(table_sorted(), "the directive table must stay in byte order");

// The search gives the first name not less than the one asked for, which may be a different name:
// "cm" lands on "cmd". The equality test turns that into a null result.
const Directive *directive_find(std::string_view name) {
  auto it = std::lower_bound(std::begin(DIRECTIVES), std::end(DIRECTIVES), name,
                             [](const Directive &d, std::string_view n) { return d.name < n; });
  return (it != std::end(DIRECTIVES) && it->name == name) ? it : nullptr;
}

}  // namespace

// An empty range lays out nothing, so handlers can pass the rest of their arguments without
// testing it first.
void qtag_layout_text(qstream *s, const char *from, const char *to) {
  if (to > from) qstream_layout(s, from, (size_t)(to - from));
}

// Returns 0 when the directive was carried out and nonzero when it was refused, either here or by
// its handler.
int qtag_dispatch(qstream *s, const char *from, const char *end) {
  // Text nested deeper than this shows as text: the depth of nested
  // directives is bounded whatever the input.
  if (s->layout_depth >= QTAG_MAX_DEPTH) return 1;
  const char *p = from;
  while (p < end && *p == ' ') ++p;
  if (p == end) return 1;
  // The name ends at a colon or a blank, and q stays on that character. For "cmd:list" the handler
  // therefore reads ":" as its first token and finds "list" after it.
  const char *q = p;
  while (q < end && *q != ':' && *q != ' ') ++q;
  size_t n = (size_t)(q - p);
  // The length is tested with a leading '?' still counted, so a plain name may have up to 13
  // characters and an optional one up to 12.
  if (n == 0 || n >= 14) return 1;
  bool optional = false;
  if (*p == '?') {
    optional = true;
    ++p;
    if (--n == 0) return 1;
  }
  QtagArgs cur{s, q, end};
  if (const Directive *d = directive_find(std::string_view(p, n))) return d->fn(&cur, d->param);
  if (!optional) return 1;
  // An optional directive this system does not know: its text after a
  // colon, if any, stands in for it.
  for (;;) {
    // Argument tokens are skipped until a lone colon: "?foo 1 2:abc" passes over "1" and "2" and
    // lays out "abc". Running out of tokens still counts as success and shows nothing.
    const char *tok = qtag_arg_next(&cur, ':');
    if (!*tok) return 0;
    if (tok[0] == ':' && tok[1] == 0) {
      qtag_layout_text(s, cur.pos, cur.end);
      return 0;
    }
  }
}

int qtag_dir_comment(QtagArgs *, int) { return 0; }

// ---- arguments ---------------------------------------------------------

static const char *set_token(QtagArgs *cur, const char *from, size_t n, const char *after) {
  // The token buffer belongs to the stream, so the next token read on that stream overwrites this
  // one. A caller that needs two tokens at once must copy the first.
  char *tok = cur->s->arg_token;
  // A token longer than 254 bytes is dropped along with all the arguments after it, so the caller
  // sees the same as at the end of the input.
  if (n > 254) {
    tok[0] = 0;
    cur->pos = cur->end;
    return tok;
  }
  memcpy(tok, from, n);
  tok[n] = 0;
  cur->pos = after;
  return tok;
}

// Reads one token and moves the cursor past it; an empty token means nothing usable is left. With
// ':' as stop, "4 2:abc" gives "4", "2" and ":", and then the cursor stands at "abc".
const char *qtag_arg_next(QtagArgs *cur, char stop) {
  char *tok = cur->s->arg_token;
  tok[0] = 0;
  const char *p = cur->pos;
  const char *end = cur->end;
  while (p < end && *p == ' ') ++p;
  if (p >= end) {
    cur->pos = end;
    return tok;
  }
  if (*p == '"') {
    // Without a closing quote the rest of the arguments is used up and the token is empty.
    const char *q = static_cast<const char *>(memchr(p + 1, '"', (size_t)(end - p - 1)));
    if (!q) {
      cur->pos = end;
      return tok;
    }
    // The opening quote stays in the token and the closing one is dropped. So a quoted empty
    // string differs from the end of the arguments, a quoted colon is not taken for the separator,
    // and qtag_arg_target can tell that the target was quoted.
    return set_token(cur, p, (size_t)(q - p), q + 1);
  }
  if (*p == '`' && p + 1 < end && p[1] == '"') {
    int depth = 1;
    const char *q = p + 2;
    // Compound quotes may nest, so only the closing pair that brings the depth back to zero ends
    // the token. Both characters of a pair must lie before end to be looked at.
    while (q + 1 < end) {
      if (q[0] == '`' && q[1] == '"') {
        ++depth;
        q += 2;
      } else if (q[0] == '"' && q[1] == '\'') {
        if (--depth == 0) break;
        q += 2;
      } else {
        ++q;
      }
    }
    if (depth != 0) {
      cur->pos = end;
      return tok;
    }
    // The token is the double quote and the content.
    size_t n = (size_t)(q - (p + 1));
    return set_token(cur, p + 1, n, q + 2);
  }
  if (*p == stop) return set_token(cur, p, 1, p + 1);
  const char *q = p;
  while (q < end && *q != ' ' && *q != stop) ++q;
  // A word stops in front of the stop character without consuming it, so "20:x" gives "20" now and
  // ":" on the next call.
  return set_token(cur, p, (size_t)(q - p), q);
}

// The result is true for an unwanted argument, not for a colon. Nothing left gives false, and so
// does a colon when has_colon is given, with the cursor then at the text after it. With a null
// has_colon even a colon is refused, which is how directives without text check their arguments.
bool qtag_arg_colon(QtagArgs *cur, bool *has_colon) {
  if (has_colon) *has_colon = false;
  const char *tok = qtag_arg_next(cur, ':');
  if (!*tok) return false;
  if (tok[0] == ':' && tok[1] == 0 && has_colon) {
    *has_colon = true;
    return false;
  }
  return true;
}

// Reads a target that may contain blanks: unquoted, it runs up to the first colon, so "a b:text"
// gives "a b". The first token is read only to find out whether the target is quoted or absent; an
// unquoted one is then scanned again from the start.
const char *qtag_arg_target(QtagArgs *cur) {
  const char *start = cur->pos;
  char *tok = cur->s->arg_token;
  qtag_arg_next(cur, ':');
  if (!*tok) return tok;
  if (tok[0] == '"') {
    // The length still counts the leading quote, so the move takes the terminating zero along with
    // the text.
    memmove(tok, tok + 1, strlen(tok));
    return tok;
  }
  const char *p = start;
  while (p < cur->end && *p == ' ') ++p;
  const char *q = static_cast<const char *>(memchr(p, ':', (size_t)(cur->end - p)));
  if (!q) q = cur->end;
  if (q - p >= 255) {
    tok[0] = 0;
    cur->pos = cur->end;
    return tok;
  }
  memcpy(tok, p, (size_t)(q - p));
  tok[q - p] = 0;
  // The cursor is left on the colon, so the caller's next token tells whether a text follows.
  cur->pos = q;
  return tok;
}

// Looks ahead without moving the cursor or touching the token buffer; trailing blanks do not count
// as an argument.
bool qtag_arg_more(const QtagArgs *cur) {
  for (const char *p = cur->pos; p < cur->end; ++p)
    if (*p != ' ') return true;
  return false;
}

// Gives -1 at any character that is not a digit, so "12x" and "-3" are refused. An empty text
// gives 0, so a caller that must tell it from a number has to test for it.
int qtag_parse_uint(const char *text) {
  int64_t v = 0;
  for (const char *p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    // Accumulation stops once the value reaches 1000000000, which keeps v far inside 64 bits,
    // while the loop goes on checking the remaining digits. The return clamps the result so that
    // it fits an int.
    if (v < 1000000000) v = v * 10 + (*p - '0');
  }
  return v > 1000000000 ? 1000000000 : (int)v;
}

// Takes one optional sign; a sign alone or a second sign is bad. The flag is only ever set, never
// cleared, so the caller must start it at false.
int qtag_parse_int(const char *text, bool *bad) {
  bool neg = false;
  if (*text == '-' || *text == '+') neg = *text++ == '-';
  int v = *text ? qtag_parse_uint(text) : -1;
  if (v < 0) {
    *bad = true;
    return 0;
  }
  return neg ? -v : v;
}

// ---- measuring ---------------------------------------------------------

namespace {

struct Measure {
  int total = 0;
  // Stays -1 until the first line arrives, which sets it apart from a first word of width 0.
  int first_word = -1;
};

int measure_sink(void *data, const unsigned char *line, int code) {
  if (!line || (code != QSINK_LINE && code != QSINK_PARTIAL)) return 0;
  auto *m = static_cast<Measure *>(data);
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  // Lengths add up over all lines, so a text that breaks over several lines measures as their sum.
  m->total += len;
  if (m->first_word < 0) {
    const void *blank = memchr(text, ' ', (size_t)len);
    // Only the first line decides this: up to its first blank, or the whole line if it has none. A
    // line that starts with a blank gives 0.
    m->first_word = blank ? (int)(static_cast<const unsigned char *>(blank) - text) : len;
  }
  return 0;
}

// Measuring lays text out again, and the text may itself measure: past
// this many measures inside one another the byte length stands in.
constexpr int MEASURE_NESTING_MAX = 2;
// Shared by all streams, since each nested measure runs in a new scratch stream; every raise must
// be matched by a lowering on the way out.
int measure_nesting = 0;

// Lays the text out in a scratch stream of width 254 that continues the
// nesting depth of s; false when no scratch stream can be had.
bool measure(const qstream *s, const char *text, const char *end, Measure *m) {
  if (measure_nesting >= MEASURE_NESTING_MAX) return false;
  qstream *t = qstream_new();
  if (!t) return false;
  ++measure_nesting;
  t->linesize = 254;
  t->rich = s->rich;
  // Carrying the depth over keeps the limit in qtag_dispatch effective; starting afresh would let
  // nested text escape it through each measure.
  t->layout_depth = s->layout_depth;
  qstream_set_sink(t, measure_sink, m);
  qstream_write(t, text, (size_t)(end - text));
  // The newline ends the last line, and the flush then has to come before the totals are read.
  qstream_write(t, "\n", 1);
  qstream_flush(t);
  // The sink is detached before closing, so nothing done by the close can add to the totals.
  t->sink = nullptr;
  qstream_close(t);
  --measure_nesting;
  return true;
}

}  // namespace

// Text without a brace holds no directive, so its byte length serves and no scratch stream is
// needed. "{bf:abc}" is 8 bytes long but measures 3. The byte length also stands in when measuring
// is not possible.
int qtag_text_width(const qstream *s, const char *text, const char *end) {
  if (!memchr(text, '{', (size_t)(end - text))) return (int)(end - text);
  Measure m;
  if (!measure(s, text, end, &m)) return (int)(end - text);
  return m.total;
}

int qtag_first_word_width(const qstream *s, const char *text, const char *end) {
  if (!memchr(text, '{', (size_t)(end - text))) {
    const void *blank = memchr(text, ' ', (size_t)(end - text));
    return blank ? (int)(static_cast<const char *>(blank) - text) : (int)(end - text);
  }
  Measure m;
  if (!measure(s, text, end, &m)) return (int)(end - text);
  // No line reached the sink, so there is no first word and its width is 0.
  return m.first_word < 0 ? 0 : m.first_word;
}
