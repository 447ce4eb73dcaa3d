// Bounded copies and blank trimming of NUL-terminated byte strings.
#include "engine/core/text.h"

#include <charconv>
#include <cstring>

#include "engine/core/memory.h"

static bool is_white(char c) { return c == ' ' || c == '\r' || c == '\t' || c == '\n'; }

char *txt_trim(char *text) {
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = 0;
  return txt_skip_spaces(text);
}

const char *txt_skip_white(const char *text) {
  while (is_white(*text)) ++text;
  return text;
}

char *txt_trim_white(char *text) {
  size_t n = strlen(text);
  while (n > 0 && is_white(text[n - 1])) --n;
  text[n] = 0;
  return txt_skip_white(text);
}

char *txt_lcopy(char *destination, const char *source, int size) {
  size_t n = 0;
  if (size > 1) {
    // strnlen stops at the source's NUL, so a short source is never overrun.
    n = strnlen(source, (size_t)size - 1);
    memcpy(destination, source, n);
  }
  destination[n] = 0;
  return destination + n;
}

char *txt_lcopy_int(char *destination, const char *source, int k, int size) {
  char *end = txt_lcopy(destination, source, size);
  char digits[16];
  *std::to_chars(digits, digits + sizeof digits - 1, k).ptr = 0;
  txt_lcopy(end, digits, size - (int)(end - destination));
  return destination;
}

void txt_copyhead(char *destination, const char *source, int n) {
  if (n <= 0) return;
  txt_lcopy(destination, source, n);
}

void namelist_append(char *buffer, int *pos, const char *name) {
  if (*pos < 0) return;
  const size_t len = strlen(name);
  const size_t at = (size_t)*pos + (*pos > 0 ? 1 : 0);
  if (at + len > (size_t)line_capacity) {
    *pos = -1;
    return;
  }
  if (*pos > 0) buffer[*pos] = ' ';
  memcpy(buffer + at, name, len + 1);
  *pos = (int)(at + len);
}

std::vector<std::string> txt_words(const char *text, const char *seps) {
  std::vector<std::string> out;
  std::string cur;
  for (const char *p = text;; ++p) {
    if (!*p || strchr(seps, *p)) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      if (!*p) break;
    } else {
      cur += *p;
    }
  }
  return out;
}
