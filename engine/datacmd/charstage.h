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
// stored cut.  The payload, or null when memory is short (or text empty).
void *char_stage(const char *owner, const char *name, const char *text, int type);
// The staged characteristic of that owner, name and type, or null.
void *char_staged_find(const char *owner, const char *name, int type);
