// The system directories: where Nuvra is installed (NUVRA), where official
// updates and the base and site ado-files live, and where user-installed and
// personal ado-files go.  Their words are elements of the ado path.
#pragma once
#include <cstddef>

// The longest directory the table keeps, terminator excluded.
constexpr size_t SYSDIR_MAX = 499;

// Sets the directory of a word (NUVRA, UPDATES, BASE, SITE, PLUS or KRVPLUS,
// PERSONAL, OLDPLACE; exact case); a path without a final "/" or "\" gets
// "/".  True when the word is not one of them or the path is too long.
bool sysdir_set(const char *word, const char *path);
// The directory of a word ("" while unset), or nullptr for another text.
const char *sysdir_get(const char *word);
// Replaces a text that is exactly a directory word by its directory; any
// other non-empty text gets a final separator when it lacks one ("/" for a
// URL unless it ends in "/", else "/" unless it ends in "/" or "\").  An
// empty text stays empty.  True when the result does not fit size bytes
// (the text is then unchanged).
bool sysdir_resolve(char *text, size_t size);

// sysdir [list] lists the seven directories; sysdir set NAME PATH changes
// one.  198 for a bad form, a path too long or NAME NUVRA, 111 for a name
// that is none of them (after their messages).
[[nodiscard]] int sysdir_cmd();
