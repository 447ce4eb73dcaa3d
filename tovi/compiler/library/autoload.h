// The Tovi autoloader: finds a function that is not in memory in the
// object files and libraries along the search list.
#pragma once

struct tovi_value;

// The function loaded under name, or null when none is found.
tovi_value *tovi_autoload_function(const char *name);

// Rebuilds the library search list when it is stale.  No libraries are
// indexed yet, so there is nothing to rebuild.
void tovi_lib_refresh();
// Trims the cache of autoloaded functions after a statement.  Nothing is
// autoloaded yet, so there is nothing to trim.
void tovi_cache_trim();
