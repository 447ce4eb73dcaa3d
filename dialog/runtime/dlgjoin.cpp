// Joining the strings of a class-store array into one line of text for a
// field that shows a text member (titles, captions, notes).
#include "dialog/runtime/dlgjoin.h"

#include <cstring>
#include <string>
#include <vector>

int dlg_join_string_array(cls_key array, char *buf, size_t size) {
  if (!buf || size == 0) return 912;
  buf[0] = '\0';
  std::vector<const char *> texts;
  const int32_t last = cls_array_lastindex(array);
  for (int32_t i = 0; i <= last; ++i) {
    int type = 0;
    const char *s = cls_get_string(cls_array_get(array, i), &type);
    if (s) texts.push_back(s);
  }
  size_t used = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const char *s = texts[i];
    const bool compound = std::strpbrk(s, "\"()") != nullptr;
    std::string piece;
    if (i > 0) piece += ' ';
    if (compound)
      piece.append("`\"").append(s).append("\"'");
    else if (texts.size() > 1)
      piece.append("\"").append(s).append("\"");
    else
      piece = s;
    if (used + piece.size() + 1 > size) return 912;
    std::memcpy(buf + used, piece.data(), piece.size());
    used += piece.size();
    buf[used] = '\0';
  }
  return 0;
}
