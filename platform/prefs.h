// The settings store that keeps the preferences between sessions: decimal
// texts by name in subkeys (such as "mem_core_w" for the memory settings).
#pragma once
#include <cstdint>

// The integer stored under subkey and name; def when it is missing or not
// a number.  The unsigned form reads the text as "%u" would.
int32_t pref_read_int(const char *subkey, const char *name, int32_t def);
uint32_t pref_read_uint(const char *subkey, const char *name, uint32_t def);
