// Start and shutdown of the matrix language.
#include "tovi/compiler/tovi.h"

#include <cstdlib>
#include <cstring>

char tovi_libs[TOVI_LIBS_MAX + 1] = "base;math;stat;io;eispack";

void tovi_startup() {
  // A list too long for the buffer keeps the default rather than a cut one.
  if (const char *env = std::getenv("TOVILIB"); env && std::strlen(env) <= TOVI_LIBS_MAX)
    std::strcpy(tovi_libs, env);
}

void tovi_shutdown() {}

// No matrix-language code runs yet, and there is nothing to clear.
bool tovi_running() { return false; }
bool tovi_clear() { return false; }
void tovi_libs_reset() {}

// No dictionary entries exist yet: nothing to list.
void tovi_dict_dump() {}
