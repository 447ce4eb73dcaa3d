// The Tovi autoloader.  No object files or libraries are read yet, so a
// function that is not in memory is not found.
#include "tovi/compiler/library/autoload.h"

tovi_value *tovi_autoload_function(const char *) { return nullptr; }

void tovi_lib_refresh() {}

void tovi_cache_trim() {}
