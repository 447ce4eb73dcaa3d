// The matrix language's life cycle as the session sees it: started at the
// end of start-up, shut down at exit.  The language itself lives here too.
#pragma once

// The library search list: "base;math;stat;io;eispack" unless the
// environment variable TOVILIB gives another (at most 254 characters).
constexpr int TOVI_LIBS_MAX = 254;
extern char tovi_libs[TOVI_LIBS_MAX + 1];

// Sets the language up for the session.
void tovi_startup();
// Releases what the language holds at exit.
void tovi_shutdown();
// True while matrix-language code runs (set memory then refuses).
bool tovi_running();
// Clears the matrix language's objects; true when they cannot be cleared.
bool tovi_clear();
// Resets the library cache before the library list changes.
void tovi_libs_reset();
// Lists the language's dictionary and memory accounting (debug's section).
void tovi_dict_dump();
