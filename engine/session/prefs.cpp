// Integer preferences over the settings store.
#include "engine/session/prefs.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/settings_store.h"

// Stored values are read into a buffer of this size, as the store's other
// readers of short texts do.
constexpr size_t PREF_TEXT_SIZE = 500;

// Parses the whole text as a decimal number of type T (an optional "+", or
// "-" for a signed type, then digits); false when it is not one or is out of
// range.
template <class T>
static bool parse_whole(const char *text, T &out) {
  const char *p = text, *end = text + strlen(text);
  if (*p == '+' && p[1] != '-') ++p;
  auto [ptr, ec] = std::from_chars(p, end, out);
  return ec == std::errc() && ptr == end && p != end;
}

template <class T>
static T read_pref(const char *subkey, const char *name, T dflt) {
  char buf[PREF_TEXT_SIZE];
  T v;
  if (reg_read_setting(subkey, name, nullptr, buf, sizeof buf) && parse_whole(buf, v)) return v;
  return dflt;
}

int32_t pref_read_int(const char *subkey, const char *name, int32_t dflt) {
  return read_pref<int32_t>(subkey, name, dflt);
}

uint32_t pref_read_uint(const char *subkey, const char *name, uint32_t dflt) {
  return read_pref<uint32_t>(subkey, name, dflt);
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
