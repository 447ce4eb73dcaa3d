// The matrix language's life cycle as the session sees it: started at the
// end of start-up, shut down at exit; the depth of nested tovi commands,
// and clearing the dictionary.
#pragma once
#include <cstddef>

// The library search list: "base;math;stat;io;eispack" unless the
// environment variable TOVILIB gives another (at most 254 characters).
constexpr int TOVI_LIBS_MAX = 254;
extern char tovi_libs[TOVI_LIBS_MAX + 1];

// Nesting of running tovi commands: 0 when none runs.
extern int tovi_depth;

// Sets the language up for the session (its value stack included).
void tovi_startup();
// Releases what the language holds at exit.
void tovi_shutdown();
// True while matrix-language code runs (set memory then refuses).
bool tovi_running();
// The name of the statement function of the current depth, "<istmt%d>".
void tovi_istmt_name(char *out, size_t size);
// True when Tovi may be cleared without loss: nothing runs, no value is
// allocated, and no function is left once the autoloaded programs and the
// autoloaded functions nothing uses are gone.
bool tovi_clear_possible();
// Empties the dictionary of what may go: the names of values not in use,
// unscoped functions only the dictionary holds, and at depth 0 every value
// and unscoped function, then the caches.  Scoped functions stay.
void tovi_clear();
// Resets the library cache before the library list changes.
void tovi_libs_reset();
