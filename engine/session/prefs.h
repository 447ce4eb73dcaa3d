// Integer preferences: whole numbers kept as decimal text in the settings
// store, under a subkey ("set_w", "mem_core_w", a preference group).
#pragma once
#include <cstdint>

// The stored value when it is present and is a whole decimal number within
// the type's range, else dflt.  Nothing is reported.
int32_t pref_read_int(const char *subkey, const char *name, int32_t dflt);
uint32_t pref_read_uint(const char *subkey, const char *name, uint32_t dflt);
// Store the value as "%d" or "%u" text; true when the store could not be
// written (callers need not check: preferences that cannot be stored are
// simply not stored).
bool pref_write_int(const char *subkey, const char *name, int32_t value);
bool pref_write_uint(const char *subkey, const char *name, uint32_t value);
