// The per-user settings store: text values named by a subkey and a name,
// kept in one text file per window-settings set.  Every saved preference of
// the engine and the console layer is read and written through it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The store lives in $NUVRA_PREFS_DIR, else $XDG_CONFIG_HOME/nuvra, else
// ~/.config/nuvra.  The default settings are the file "Nuvra10.ini"; a named
// set is "MultipleWinPrefs/<set>.ini" there.  A file holds "[subkey]"
// sections of "name=value" lines; subkeys and names compare without case;
// "\", CR and LF in values (and also "=", "[" and "]" in names) are escaped.

// The store's file is read and parsed once, and again only when it changed
// on disk; lookups are answered from memory.  Only a regular file is read:
// one that cannot be read, or holds bytes no settings file holds, is an empty
// store (the defaults) and `reg_store_unreadable` tells.

// Reads the text of subkey/name into buf (size bytes, terminated).  A value
// that is missing, or whose text and terminator need more than size bytes,
// gives dflt (cut to the buffer) when dflt is given, else nullptr.
char *reg_read_setting(const char *subkey, const char *name, const char *dflt, char *buf,
                       size_t size);
// Stores text as subkey/name, creating the store's folders and file when
// missing.  The file is replaced by the file layer's rule (a new file has
// mode 0600).  True when the value could not be stored (`reg_write_failure`
// says why); the old file is then left as it was, also one that could not
// be read.
bool reg_write_setting(const char *subkey, const char *name, const char *text);
// Between `reg_batch_begin` and `reg_batch_end` (which nest), values stored
// are held in memory, read back from there, and written to the file in one
// rewrite when the outermost batch ends; deleting or listing, or choosing
// another set, writes them first.  `reg_batch_end` is true when the held
// values could not be stored.
void reg_batch_begin();
bool reg_batch_end();
// Deletes subkey/name; a null or empty name deletes the whole subkey with
// every key below it.  True
// when the store could not be rewritten.
bool reg_delete_setting(const char *subkey, const char *name);

// Keys below a subkey are named "subkey\\child" (one section each).
// Deletes parent\\subkey and every key below it (parent null or "": the
// root of the set in force).  With parent "MultipleWinPrefs" the subkey is
// a named set, whose file is removed and nothing else.  The system's error
// codes: 0 when deleted, REG_ERROR_BADKEY for an empty subkey name,
// REG_ERROR_FILE_NOT_FOUND when there is none, REG_ERROR_ACCESS when the
// store could not be changed.
enum : int { REG_ERROR_FILE_NOT_FOUND = 2, REG_ERROR_ACCESS = 5, REG_ERROR_BADKEY = 1010 };
[[nodiscard]] int reg_delete_subtree(const char *parent, const char *subkey);

// The keys directly below parent ("" or null: the top-level keys) and the
// value names of subkey, in the file of the set in force, in file order,
// with their letter case as stored.
std::vector<std::string> reg_list_subkeys(const char *parent);
std::vector<std::string> reg_list_names(const char *subkey);

// The window-settings set in force: null or "" selects the default settings;
// a longer name is cut to 32 characters.  `reg_active_set` is "" when none.
void reg_set_active(const char *set);
const char *reg_active_set();

// The file of the set in force into buf (size bytes, cut); "" when no folder
// can be named.  Messages about a failed write name it.
char *reg_store_file(char *buf, size_t size);

// True when the file of the set in force exists but could not be read or
// parsed, so that every value read is its default.
bool reg_store_unreadable();
// Why the last write or deletion failed, as a short text ("" when it did
// not fail).
const char *reg_write_failure();
// True when the last write or deletion was given up, nothing written,
// because a Break stopped its wait for the lock another session held (the
// caller answers the Break), or because the program was ending on a
// termination request while the lock was held.
bool reg_write_interrupted();
// How many times a store file has been parsed (one at start-up, however
// many values are read).
int reg_store_parses();
