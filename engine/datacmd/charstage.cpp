// Staged characteristics and the note-name test.
#include "engine/datacmd/charstage.h"

#include <cstring>

#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/objstore.h"

// Staged characteristics live in the object store, filed under their owner and one of two type
// numbers. Each object's payload is a name field of CHAR_NAME_SIZE bytes followed by the
// terminated text. Setting, finding and dropping all work on those objects, so nothing is held
// here between calls. The note-name test stands apart and looks only at the string it is given.
bool note_name_check(const char *name) {
  if (strncmp(name, "note", 4) != 0) return false;
  const char *digits = name + 4;
  if (!*digits) return false;
  for (const char *p = digits; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  int32_t n = 0;
  return parse_int(digits, &n) == 0 && n >= 0 && n <= 9999;
}

void *staged_find(const char *owner, const char *name, int type) {
  for (void *p = obj_lookup(owner, type); p; p = obj_find_next(p, type))
    if (strncmp(static_cast<const char *>(p), name, CHAR_NAME_SIZE) == 0) return p;
  return nullptr;
}

int staged_set(const char *owner, const char *name, const char *text, int type) {
  // The old object goes first, so one owner, name and type has one entry at most.
  if (void *old = staged_find(owner, name, type)) obj_delete(old);
  if (!text || !*text) return 0;
  size_t len = strnlen(text, CHAR_TEXT_MAX);
  void *p = obj_create(owner, type, 0, (uint32_t)(CHAR_NAME_SIZE + len + 1));
  if (!p) return 950;
  char *c = static_cast<char *>(p);
  // Zeroing the field and copying one character less than its size leaves the name terminated.
  memset(c, 0, CHAR_NAME_SIZE);
  strncpy(c, name, CHAR_NAME_SIZE - 1);
  memcpy(c + CHAR_NAME_SIZE, text, len);
  c[CHAR_NAME_SIZE + len] = 0;
  return 0;
}

int staged_note_set(const char *owner, const char *name, const char *text) {
  return staged_set(owner, name, text, CHAR_STAGED_NOTE);
}
int staged_char_set(const char *owner, const char *name, const char *text) {
  return staged_set(owner, name, text, CHAR_STAGED_OTHER);
}
void *staged_note_find(const char *owner, const char *name) {
  return staged_find(owner, name, CHAR_STAGED_NOTE);
}

// Looks up from the start each time, since a deleted object cannot lead to the next.
void staged_notes_drop(const char *owner) {
  while (void *p = obj_lookup(owner, CHAR_STAGED_NOTE)) obj_delete(p);
}
