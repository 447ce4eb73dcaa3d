// Windows-1252 to and from UTF-16.  The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters
// of the same value, so every byte goes there and back unchanged.
#include "frontend/shell/textcodec.h"

#include <array>

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t unicode_of(unsigned char b) { return b >= 0x80 && b < 0xA0 ? HIGH[b - 0x80] : b; }

// The byte of a UTF-16 unit, or -1 when the code page has none.
int byte_of(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i)
    if (HIGH[i] == u) return 0x80 + i;
  return -1;
}

}  // namespace

QString text_to_qstring(std::string_view bytes) {
  QString out;
  out.reserve((qsizetype)bytes.size());
  for (unsigned char b : bytes) out.append(QChar(unicode_of(b)));
  return out;
}

std::string text_from_qstring(const QString &text) {
  std::string out;
  out.reserve((size_t)text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t u = text.at(i).unicode();
    // A character beyond 16 bits is one "?", not two.
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    int b = byte_of(u);
    out += b < 0 ? '?' : (char)b;
  }
  return out;
}
