// The Qtag character directive {c name} (also {char name}): a character by
// name, by "0x" and two hexadecimal digits, or by its decimal code; the
// line-drawing names are written with the line-drawing attribute.  The same
// names decode graph text, whose width the graph font's tables measure.
#include <cstring>
#include <string_view>

#include "engine/output/layout.h"
#include "engine/output/qtag.h"
#include "engine/session/settings.h"

namespace {

// Resolves character names to single byte codes for two users: the directive handler, which lays
// one character out, and the graph text decoder, whose bytes are then measured. Both try the same
// forms in the same order: hexadecimal, the fixed names, the accented names, then decimal. They
// differ on line-drawing names, which graph text turns into plain characters, and on code 0, which
// only the directive accepts. The global charset picks both the accented code and the width table
// at each call, so a text must be decoded and measured under the same value.
struct CharName {
  std::string_view name;
  unsigned char code;
  bool box;  // written in line-drawing mode
};

// Names match whole and with their case, so the order of entries does not matter. Codes 1 to 8
// stand for tees and corners only together with the line-drawing attribute; box_plain depends on
// these exact numbers.
constexpr CharName CHAR_NAMES[] = {
    {"$|", 36, false}, {"S|", 36, false}, {"'g", 96, false}, {"-(", 123, false},
    {")-", 125, false}, {"-", 45, true},  {"|", 124, true},  {"+", 43, true},
    {"TT", 1, true},    {"BT", 2, true},  {"LT", 3, true},   {"RT", 4, true},
    {"BRC", 5, true},   {"BLC", 6, true}, {"TRC", 7, true},  {"TLC", 8, true},
};

// The plain character that graph text shows for each line-drawing code.
unsigned char box_plain(unsigned char code) {
  // The box entries for "-", "|" and "+" already hold their own character codes, so they fall
  // through to the last return unchanged.
  if (code == 1 || code == 2) return '-';
  if (code == 3 || code == 4) return '|';
  if (code >= 5 && code <= 8) return '+';
  return code;
}

// Accented letters and signs: the code under latin1 and under mac.
struct Accented {
  std::string_view name;
  unsigned char latin1;
  unsigned char mac;
};

constexpr Accented ACCENTED[] = {
    {"A'g", 192, 203}, {"A'", 193, 231}, {"A^", 194, 229}, {"A~", 195, 204},
    {"A:", 196, 128}, {"AE", 198, 174}, {"a'g", 224, 136}, {"a'", 225, 135},
    {"a^", 226, 137}, {"a~", 227, 139}, {"a:", 228, 138}, {"ae", 230, 190},
    {"C,", 199, 130}, {"c,", 231, 141}, {"E'g", 200, 233}, {"E'", 201, 131},
    {"E^", 202, 230}, {"E:", 203, 232}, {"e'g", 232, 143}, {"e'", 233, 142},
    {"e^", 234, 144}, {"e:", 235, 145}, {"I'g", 204, 237}, {"I'", 205, 234},
    {"I^", 206, 235}, {"I:", 207, 236}, {"i'g", 236, 147}, {"i'", 237, 146},
    {"i^", 238, 148}, {"i:", 239, 149}, {"N~", 209, 132}, {"n~", 241, 150},
    {"O'g", 210, 241}, {"O'", 211, 238}, {"O^", 212, 239}, {"O~", 213, 205},
    {"O:", 214, 133}, {"O/", 216, 175}, {"o'g", 242, 152}, {"o'", 243, 151},
    {"o^", 244, 153}, {"o~", 245, 155}, {"o:", 246, 154}, {"o/", 248, 191},
    {"U'g", 217, 244}, {"U'", 218, 242}, {"U^", 219, 243}, {"U:", 220, 134},
    {"u'g", 249, 157}, {"u'", 250, 156}, {"u^", 251, 158}, {"u:", 252, 159},
    {"Y'", 221, 89}, {"y'", 253, 121}, {"y:", 255, 216}, {"L-", 163, 163},
    {"Y=", 165, 180}, {"C=", 128, 69}, {"ss", 223, 167}, {"r?", 191, 192},
    {"r!", 161, 193},
};

// Widths of the graph font, in its own units: codes 0-127, then 128-255
// under latin1 and under mac.
constexpr unsigned char WIDTH_LOW[128] = {
    0, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    29, 33, 35, 54, 54, 87, 65, 29, 33, 33, 38, 57, 29, 33, 29, 29,
    54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 29, 29, 57, 57, 57, 54,
    95, 65, 65, 71, 71, 65, 61, 77, 71, 23, 50, 65, 54, 80, 69, 77,
    65, 77, 69, 65, 63, 69, 65, 95, 65, 65, 61, 28, 29, 28, 49, 54,
    29, 53, 53, 49, 53, 53, 29, 53, 53, 23, 24, 48, 24, 80, 53, 54,
    54, 54, 33, 50, 28, 54, 49, 71, 47, 50, 48, 33, 31, 33, 57, 66,
};
// Indexed by code minus 128, so it must keep 128 entries, as must the mac table.
constexpr unsigned char WIDTH_LATIN1[128] = {
    71, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 33, 66, 54, 66, 65, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 54,
    65, 65, 65, 65, 65, 66, 65, 71, 65, 65, 65, 65, 23, 23, 23, 23,
    66, 69, 77, 77, 77, 77, 77, 66, 77, 69, 69, 69, 69, 65, 66, 50,
    53, 53, 53, 53, 53, 66, 53, 49, 53, 53, 53, 53, 23, 23, 23, 23,
    66, 53, 54, 54, 54, 54, 54, 66, 54, 54, 54, 54, 54, 50, 66, 50,
};
constexpr unsigned char WIDTH_MAC[128] = {
    65, 66, 71, 65, 69, 77, 69, 53, 53, 53, 53, 53, 66, 49, 53, 53,
    53, 53, 23, 23, 23, 23, 53, 54, 54, 54, 54, 54, 54, 54, 54, 54,
    66, 66, 66, 54, 66, 66, 66, 50, 66, 66, 66, 66, 66, 66, 65, 77,
    66, 66, 66, 66, 65, 66, 66, 66, 66, 66, 66, 66, 66, 66, 53, 54,
    54, 33, 66, 66, 66, 66, 66, 66, 66, 66, 66, 65, 65, 77, 66, 66,
    66, 66, 66, 66, 66, 66, 66, 66, 50, 66, 66, 66, 66, 66, 66, 66,
    66, 66, 66, 66, 66, 65, 65, 65, 65, 65, 23, 23, 23, 23, 77, 77,
    66, 77, 69, 69, 69, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
};


int accented_code(std::string_view name) {
  for (const Accented &a : ACCENTED)
    if (a.name == name) return charset == 1 ? a.mac : a.latin1;
  return -1;
}

// "0x" and exactly two hexadecimal digits: the code; -1 for any other "0x"
// form; -2 when the name does not start with "0x".
int hex_code(std::string_view name) {
  // The two failures differ for the callers: -2 sends the name on to the other lookups, while -1
  // ends the search, so "0x4" is never tried as anything else.
  if (name.size() < 2 || name[0] != '0' || name[1] != 'x') return -2;
  if (name.size() != 4) return -1;
  int hi = qtag_hex_digit((unsigned char)name[2]);
  int lo = qtag_hex_digit((unsigned char)name[3]);
  // "0x4a" gives 4 * 16 + 10 = 74.
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Plain decimal digits with a value up to 255, else -1.
int decimal_code(std::string_view name) {
  // An empty text must be stopped here because qtag_parse_uint reads it as 0, a valid code. The
  // length limit leaves room for the final zero in buf.
  if (name.empty() || name.size() > 254) return -1;
  char buf[255];
  memcpy(buf, name.data(), name.size());
  buf[name.size()] = 0;
  int v = qtag_parse_uint(buf);
  // The parser's -1 also passes this test and is returned as it is.
  return v <= 255 ? v : -1;
}

}  // namespace

int qtag_hex_digit(int ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// The code is cut to one byte and goes straight to layout_run, not through qtag_layout_text, so
// the "{" made by "-(" is not handed back to the directive reader.
void qtag_put_char(qstream *s, int code) {
  char ch = (char)(unsigned char)code;
  layout_run(s, &ch, &ch + 1);
}

// Only the line-drawing bit is put back afterwards; when it was already on, it stays on.
void qtag_put_box_char(qstream *s, int code) {
  unsigned char saved = s->style & QS_LINES;
  s->style |= QS_LINES;
  qtag_put_char(s, code);
  s->style = (unsigned char)((s->style & ~QS_LINES) | saved);
}

int qtag_dir_char(QtagArgs *cur, int) {
  qstream *s = cur->s;
  const char *tok = qtag_arg_next(cur, ' ');
  // Everything is checked before the first character is written, so a return of 1 leaves no
  // partial output. A second argument, as in {c 65 66}, is refused.
  if (!*tok || qtag_arg_more(cur)) return 1;
  int hex = hex_code(tok);
  if (hex == -1) return 1;
  if (hex >= 0) {
    qtag_put_char(s, hex);
    return 0;
  }
  for (const CharName &c : CHAR_NAMES) {
    if (c.name == tok) {
      if (c.box)
        qtag_put_box_char(s, c.code);
      else
        qtag_put_char(s, c.code);
      return 0;
    }
  }
  int v = accented_code(tok);
  if (v < 0) v = decimal_code(tok);
  if (v < 0) return 1;
  qtag_put_char(s, v);
  return 0;
}

// ---- graph text --------------------------------------------------------

int qtag_char_lookup(const char *name) {
  // Zero means "no such character" here, so {c 0} and {c 0x00} stay literal in graph text. A real
  // zero byte would end the decoded string early.
  std::string_view n(name);
  int v = hex_code(n);
  if (v == -1) return 0;
  if (v < 0) {
    for (const CharName &c : CHAR_NAMES)
      if (c.name == n) return c.box ? box_plain(c.code) : c.code;
    v = accented_code(n);
  }
  if (v < 0) v = decimal_code(n);
  return v > 0 ? v : 0;
}

const char *qtag_decode_one(const char *at, unsigned char *out) {
  // The tests run left to right and stop at the first mismatch, so nothing past the final zero is
  // read. Only the short form {c name} is decoded in graph text.
  if (at[0] != '{' || at[1] != 'c' || at[2] != ' ') return nullptr;
  const char *p = at + 3;
  while (*p == ' ') ++p;
  const char *name = p;
  while (*p && *p != '}') {
    // Giving up at an inner brace lets the caller copy the outer one and try again from the inner
    // one: "{c {c 65}" becomes "{c A".
    if (*p == '{') return nullptr;
    ++p;
  }
  if (*p != '}') return nullptr;
  const char *end = p;
  while (end > name && end[-1] == ' ') --end;
  size_t n = (size_t)(end - name);
  // At most 11 characters fit in buf with the final zero; blanks around the name have been trimmed
  // by now.
  if (n == 0 || n >= 12) return nullptr;
  char buf[12];
  memcpy(buf, name, n);
  buf[n] = 0;
  int code = qtag_char_lookup(buf);
  if (code == 0) return nullptr;
  *out = (unsigned char)code;
  return p;
}

char *qtag_decode_text(char *dst, const char *src) {
  size_t n = 0;
  // The limit counts bytes written, not bytes read; whatever follows once dst is full is dropped.
  for (const char *p = src; *p && n < QTAG_DECODED_MAX; ++p) {
    unsigned char ch = 0;
    const char *close = *p == '{' ? qtag_decode_one(p, &ch) : nullptr;
    if (close) {
      dst[n++] = (char)ch;
      // close is the "}" itself, and the loop's own step moves past it.
      p = close;
    } else {
      dst[n++] = *p;
    }
  }
  dst[n] = 0;
  return dst;
}

int qtag_text_font_width(const char *text) {
  char buf[QTAG_DECODED_MAX + 1];
  qtag_decode_text(buf, text);
  const unsigned char *high = charset == 1 ? WIDTH_MAC : WIDTH_LATIN1;
  int w = 0;
  // The bytes are read as unsigned because a negative char would index before the tables. Under
  // latin1 "A{c 0xe9}" measures 65 + 53 = 118, the second width coming from entry 233 - 128 = 105.
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(buf); *p; ++p)
    w += *p < 128 ? WIDTH_LOW[*p] : high[*p - 128];
  return w;
}
