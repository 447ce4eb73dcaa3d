// Integer preferences over the settings store.
#include "engine/session/prefs.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"
#include "platform/settings_store.h"

// Stored values are read into a buffer of this size, as the store's other
// readers of short texts do.
constexpr size_t PREF_TEXT_SIZE = 500;

static bool text_of(const char *subkey, const char *name, char (&buf)[PREF_TEXT_SIZE]) {
  return reg_read_setting(subkey, name, nullptr, buf, sizeof buf) != nullptr;
}

int32_t pref_read_int(const char *subkey, const char *name, int32_t dflt) {
  char buf[PREF_TEXT_SIZE];
  int32_t v;
  return text_of(subkey, name, buf) && parse_int(buf, &v) == 0 ? v : dflt;
}

// Unsigned values (the data-area size) may pass the signed range, so they are
// parsed here: leading blanks, an optional "+", digits, nothing after, and
// within 32 bits.
uint32_t pref_read_uint(const char *subkey, const char *name, uint32_t dflt) {
  char buf[PREF_TEXT_SIZE];
  if (!text_of(subkey, name, buf)) return dflt;
  const char *p = buf;
  while (*p == ' ') ++p;
  if (*p == '+') ++p;
  const char *end = p + strlen(p);
  uint32_t v;
  auto [ptr, ec] = std::from_chars(p, end, v);
  return ec == std::errc() && ptr == end && p != end ? v : dflt;
}

bool pref_write_int(const char *subkey, const char *name, int32_t value) {
  char buf[16];
  snprintf(buf, sizeof buf, "%d", (int)value);
  return reg_write_setting(subkey, name, buf);
}

bool pref_write_uint(const char *subkey, const char *name, uint32_t value) {
  char buf[16];
  snprintf(buf, sizeof buf, "%u", (unsigned)value);
  return reg_write_setting(subkey, name, buf);
}
