// Reads of the settings store.  The store's files are not read yet, so every
// preference is missing and keeps its default.
#include "platform/prefs.h"

int32_t pref_read_int(const char *subkey, const char *name, int32_t def) {
  (void)subkey;
  (void)name;
  return def;
}

uint32_t pref_read_uint(const char *subkey, const char *name, uint32_t def) {
  (void)subkey;
  (void)name;
  return def;
}
