// Staged characteristics and the note-name test.
#include "engine/datacmd/charstage.h"

#include <cstring>

#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/objstore.h"

bool note_name_check(const char *name) {
  if (strncmp(name, "note", 4) != 0) return false;
  const char *digits = name + 4;
  if (!*digits) return false;
  for (const char *p = digits; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  int32_t n = 0;
  return parse_int(digits, &n) == 0 && n >= 0 && n <= 9999;
}

void *char_staged_find(const char *owner, const char *name, int type) {
  for (void *p = obj_lookup(owner, type); p; p = obj_find_next(p, type))
    if (strncmp(static_cast<const char *>(p), name, CHAR_NAME_SIZE) == 0) return p;
  return nullptr;
}

void *char_stage(const char *owner, const char *name, const char *text, int type) {
  if (void *old = char_staged_find(owner, name, type)) obj_delete(old);
  if (!text || !*text) return nullptr;
  size_t len = strnlen(text, CHAR_TEXT_MAX);
  void *p = obj_create(owner, type, 0, (uint32_t)(CHAR_NAME_SIZE + len + 1));
  if (!p) return nullptr;
  char *c = static_cast<char *>(p);
  memset(c, 0, CHAR_NAME_SIZE);
  strncpy(c, name, CHAR_NAME_SIZE - 1);
  memcpy(c + CHAR_NAME_SIZE, text, len);
  c[CHAR_NAME_SIZE + len] = 0;
  return p;
}
