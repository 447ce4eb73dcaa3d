// The Qtag character directive {c name} (also {char name}): a character by
// name, by "0x" and two hexadecimal digits, or by its decimal code; the
// line-drawing names are written with the line-drawing attribute.
#include <cstring>
#include <string_view>

#include "engine/output/layout.h"
#include "engine/output/qtag.h"

namespace {

struct CharName {
  std::string_view name;
  unsigned char code;
  bool box;  // written in line-drawing mode
};

constexpr CharName CHAR_NAMES[] = {
    {"$|", 36, false}, {"S|", 36, false}, {"'g", 96, false}, {"-(", 123, false},
    {")-", 125, false}, {"-", 45, true},  {"|", 124, true},  {"+", 43, true},
    {"TT", 1, true},    {"BT", 2, true},  {"LT", 3, true},   {"RT", 4, true},
    {"BRC", 5, true},   {"BLC", 6, true}, {"TRC", 7, true},  {"TLC", 8, true},
};

}  // namespace

int qtag_hex_digit(int ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

void qtag_put_char(qstream *s, int code) {
  char ch = (char)(unsigned char)code;
  layout_run(s, &ch, &ch + 1);
}

void qtag_put_box_char(qstream *s, int code) {
  unsigned char saved = s->style & QS_LINES;
  s->style |= QS_LINES;
  qtag_put_char(s, code);
  s->style = (unsigned char)((s->style & ~QS_LINES) | saved);
}

int qtag_dir_char(QtagArgs *cur, int) {
  qstream *s = cur->s;
  const char *tok = qtag_arg_next(cur, ' ');
  if (!*tok || qtag_arg_more(cur)) return 1;
  if (tok[0] == '0' && tok[1] == 'x') {
    int hi = qtag_hex_digit((unsigned char)tok[2]);
    int lo = hi >= 0 ? qtag_hex_digit((unsigned char)tok[3]) : -1;
    if (lo < 0 || tok[4] != 0) return 1;
    qtag_put_char(s, hi * 16 + lo);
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
  int v = qtag_parse_uint(tok);
  if (v < 0 || v > 255) return 1;
  qtag_put_char(s, v);
  return 0;
}
