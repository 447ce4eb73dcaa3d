// Macro store over the named-object store.
#include "engine/interp/macros.h"

#include <cstring>

#include "engine/core/objstore.h"

// Until do-files and programs nest, every local macro is the console's.
static int macro_type(const char *name) {
  return name[0] == '_' ? MACRO_CONSOLE_LEVEL : MACRO_GLOBAL_TYPE;
}

const char *macro_find(const char *name) {
  return static_cast<const char *>(obj_find(name, macro_type(name), nullptr));
}

char *macro_get(const char *name, char *buf, size_t size) {
  if (size == 0) return buf;
  const char *text = macro_find(name);
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) memcpy(buf, text, n);
  buf[n] = 0;
  return buf;
}

int macro_set(const char *name, const char *text) {
  if (!text || !*text) {
    macro_drop(name);
    return 0;
  }
  size_t len = strlen(text) + 1;
  void *p = obj_recreate(name, macro_type(name), (int32_t)len, -1, (uint32_t)len);
  if (!p) return 950;
  memcpy(p, text, len);
  return 0;
}

int macro_put(const char *name, const char *text) {
  if (!text || !*text) return 0;
  size_t len = strlen(text) + 1;
  return obj_create_copy1(name, macro_type(name), (int32_t)len, text, (uint32_t)len) ? 0 : 950;
}

void macro_drop(const char *name) {
  if (void *p = obj_lookup(name, macro_type(name))) obj_delete(p);
}
