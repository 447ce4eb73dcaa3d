// Staging of characteristics while the file of another dataset is read into
// the one in memory: staged notes (type 41) and other staged characteristics
// (type 42), kept apart until the reading command commits or drops them.
#pragma once

constexpr int CHAR_STAGED_NOTE = 41;
constexpr int CHAR_STAGED_OTHER = 42;

// True when name is "note" followed by a whole number from 0 to 9999.
bool note_name_check(const char *name);
// Replaces any staged characteristic of that owner, name and type by text;
// an empty text only deletes.  A text of more than 67,783 characters is
// stored cut.  0, or 950 when the store is out of memory.
[[nodiscard]] int staged_set(const char *owner, const char *name, const char *text, int type);
[[nodiscard]] int staged_note_set(const char *owner, const char *name, const char *text);
[[nodiscard]] int staged_char_set(const char *owner, const char *name, const char *text);
// The staged characteristic of that owner, name and type, or null.
void *staged_find(const char *owner, const char *name, int type);
void *staged_note_find(const char *owner, const char *name);
// Deletes every staged note of one owner.
void staged_notes_drop(const char *owner);
