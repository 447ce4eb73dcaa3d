// Autoloading of ado-files: a command word that names nothing in memory is
// looked for as WORD.ado along the ado path, the file runs silently to
// define its programs, and the loading context of the command being run is
// kept aside meanwhile.  Also keeps autoloaded programs within `adosize`.
#pragma once
#include <cstdint>

// Loads in progress, the command counter when the current load began (0
// when none), and whether it loads a class file.
extern int32_t autoload_depth;
extern int32_t autoload_stamp;
extern unsigned char autoload_is_class;

// Loads cmd_word.ext ("ado", or "class" for the class system) and, with
// must_define, checks that it defined the program.  199 after "unrecognized
// command:  " and the word (with " invalid command name" for a word that is
// no name, or " not defined by " and the file name); the file's code after
// "(error occurred while loading ...)"; 9403 when the context was lost.
[[nodiscard]] int cmd_autoload(const char *ext, bool must_define);
// Save and restore the loading context around a load (false on failure).
bool autoload_push(int32_t depth, bool is_class, const char *path);
bool autoload_pop(int32_t depth);
// Drops least recently run autoloaded programs while their stored records
// pass adosize thousand bytes, never those of the load keep_stamp.
void prog_evict(int32_t keep_stamp);
