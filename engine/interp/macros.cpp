// The macro store: finds, defines, increments and iterates global and local
// macros held in the named-object store.
#include "engine/interp/macros.h"

#include <cstring>

#include "engine/core/objstore.h"

int32_t local_level = MACRO_CONSOLE_LEVEL;

// Type code of a stored name: locals live at the current level.
static inline int macro_type(const char *name) {
  return name[0] == '_' ? local_level : MACRO_GLOBAL_TYPE;
}

const char *macro_find(const char *name) {
  return static_cast<const char *>(obj_find(name, macro_type(name), nullptr));
}

const char *macro_find_len(const char *name, int32_t *len) {
  int32_t a1 = 0;
  const char *p = static_cast<const char *>(obj_find(name, macro_type(name), &a1));
  *len = p ? a1 : 0;
  return p;
}

char *macro_get(const char *name, char *buf, int size) {
  if (size <= 0) return buf;
  int32_t len = 0;
  const char *p = macro_find_len(name, &len);
  int32_t n = p ? len - 1 : 0;
  if (n > size - 1) n = size - 1;
  if (n > 0) memcpy(buf, p, (size_t)n);
  buf[n] = '\0';
  return buf;
}

int macro_put(const char *name, const char *text) {
  if (text[0] == '\0') return 0;
  uint32_t len = (uint32_t)strlen(text) + 1;
  return obj_create_copy1(name, macro_type(name), (int32_t)len, text, len) ? 0 : 950;
}
