// Characteristics: named texts attached to a variable or to the dataset
// ("_dta"), each a type-17 object named after its owner holding the 33-byte
// characteristic name and the text.  Notes are the characteristics "note1",
// "note2", ... counted in "note0".
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int CHAR_OBJTYPE = 17;
constexpr int CHAR_NAME_SIZE = 33;
constexpr int32_t CHAR_TEXT_MAX = 67783;  // characters of a text, without the NUL

// The payload of owner's characteristic name (33-byte name, then the text);
// *len (when given) gets the text length with its NUL.  Null and 0 when none.
void *char_find(const char *owner, const char *name, int32_t *len);
const char *char_text(const char *owner, const char *name);
// The whole text into out (CHAR_TEXT_MAX + 1 bytes), "" when absent.
char *char_get(const char *owner, const char *name, char *out);
// At most size - 1 characters and a NUL; "" when absent.
char *char_get_n(const char *owner, const char *name, char *out, size_t size);
// Deletes owner[name]; a non-empty text is then stored, cut to 67,783
// characters (the name to 32).  0, or 950 after the store's message.
[[nodiscard]] int char_set(const char *owner, const char *name, const char *text);

// Iteration: the characteristic after prev (null starts) of owner, or of any
// owner in store order when owner is null.  owner_out and name_out (33 bytes
// each) and text_out (CHAR_TEXT_MAX + 1 bytes) may be null.  Null at the end.
void *char_next(void *prev, const char *owner, char *owner_out, char *name_out, char *text_out);
// The same, taking and returning text pointers.
const char *char_next_text(const char *prev_text, const char *owner, char *owner_out,
                           char *name_out);

// Deletes every characteristic and the variable label of owner; null: of
// every owner.
void char_drop_owner(const char *owner);
// Moves every characteristic of from to to.  When to already has one of the
// same name: deleted first with replace, else "characteristic to[name]
// already exists" and 110 before anything moved.  The same name twice does
// nothing.
[[nodiscard]] int char_rename(const char *from, const char *to, bool replace);

// A characteristic of a file being merged in: owner "_dta" or a variable
// (existing or new); a negative lookup code, or the number of a variable not
// yet in memory, is returned as is.  Notes are staged (with notes) or
// ignored (1); another name is ignored (nonzero) when the owner has it,
// else staged.  0 when staged.
int char_get_dta(const char *owner, const char *name, const char *text, bool notes);
// Discards every staged characteristic, or stores the staged others and,
// with merge_notes, appends the staged notes of each owner.
void char_merge_staged(bool discard, bool merge_notes);
// Appends owner's staged notes after its notes, skipping texts it already
// has, and updates note0.
void notes_merge(const char *owner);
// False when one of owner's notes 1 to count has exactly text.
bool notes_has_text(const char *owner, const char *text, int count);
