// The Tovi autoloader: finds a function that is not in memory in the
// object files and libraries along the search list.
#pragma once

struct tovi_value;

// The function loaded under name, or null when none is found.
tovi_value *tovi_autoload_function(const char *name);
