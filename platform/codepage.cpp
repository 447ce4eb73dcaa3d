// Windows-1252: bytes 0x80-0x9F hold the code page's own characters; the
// rest are the same as Unicode's first 256.
#include "platform/codepage.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char16_t HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t cp1252_char(unsigned char b) { return b >= 0x80 && b < 0xA0 ? HIGH[b - 0x80] : b; }

bool cp1252_defined(unsigned char b) {
  return b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}

int cp1252_byte(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return (int)u;
  for (int i = 0; i < 32; ++i)
    if (HIGH[i] == u) return 0x80 + i;
  return -1;
}

void utf8_append(std::string &out, char32_t u) {
  if (u < 0x80) {
    out += (char)u;
  } else if (u < 0x800) {
    out += (char)(0xC0 | u >> 6);
    out += (char)(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += (char)(0xE0 | u >> 12);
    out += (char)(0x80 | (u >> 6 & 0x3F));
    out += (char)(0x80 | (u & 0x3F));
  } else {
    out += (char)(0xF0 | u >> 18);
    out += (char)(0x80 | (u >> 12 & 0x3F));
    out += (char)(0x80 | (u >> 6 & 0x3F));
    out += (char)(0x80 | (u & 0x3F));
  }
}

std::string cp1252_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) utf8_append(out, cp1252_defined(b) ? cp1252_char(b) : u'?');
  return out;
}

// The code point of the UTF-8 sequence at text[i], its length in *n; -1
// for a byte that starts no well-formed sequence (*n is then 1).
static int32_t utf8_decode(std::string_view text, size_t i, size_t *n) {
  const unsigned char b = (unsigned char)text[i];
  *n = 1;
  if (b < 0x80) return b;
  const size_t len = b >= 0xF0 ? (b <= 0xF4 ? 4 : 0) : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0 || i + len > text.size()) return -1;
  int32_t u = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    const unsigned char c = (unsigned char)text[i + k];
    if ((c & 0xC0) != 0x80) return -1;
    u = u << 6 | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode's end are no
  // characters.
  if ((len == 3 && u < 0x800) || (len == 4 && (u < 0x10000 || u > 0x10FFFF)) ||
      (u >= 0xD800 && u <= 0xDFFF))
    return -1;
  *n = len;
  return u;
}

std::string utf8_to_cp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n;
    const int32_t u = utf8_decode(text, i, &n);
    const int b = u < 0 ? -1 : cp1252_byte((char32_t)u);
    out += b < 0 ? '?' : (char)b;
    i += n;
  }
  return out;
}

bool locale_is_utf8() {
  for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char *val = getenv(var);
    if (!val || !*val) continue;
    char low[64];
    size_t n = 0;
    for (; val[n] && n + 1 < sizeof low; ++n) low[n] = (char)tolower((unsigned char)val[n]);
    low[n] = 0;
    return strstr(low, "utf-8") || strstr(low, "utf8");
  }
  return false;
}
