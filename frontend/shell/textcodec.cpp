// Engine text to and from UTF-16 through the code page's one table; every
// byte goes there and back unchanged.
#include "frontend/shell/textcodec.h"

#include "platform/codepage.h"

QString text_to_qstring(std::string_view bytes) {
  QString out;
  out.reserve((qsizetype)bytes.size());
  for (unsigned char b : bytes) out.append(QChar(cp1252_char(b)));
  return out;
}

std::string text_from_qstring(const QString &text) {
  std::string out;
  out.reserve((size_t)text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t u = text.at(i).unicode();
    // A character beyond 16 bits is one "?", not two.
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    int b = cp1252_byte(u);
    out += b < 0 ? '?' : (char)b;
  }
  return out;
}
