// Joining the strings of a class-store array into one line of text, each
// element quoted so that the command language reads it back as one word.
#pragma once
#include <cstddef>

#include "engine/class/clsstore.h"

// Empties buf, then appends the string elements of the array in order (the
// rest are skipped): a single element as it is, several each in double
// quotes and separated by one blank; an element holding a double quote or
// a parenthesis goes in compound quotes instead.  0, or 912 when the next
// element does not fit in size bytes (buf keeps what was joined so far).
[[nodiscard]] int dlg_join_string_array(cls_key array, char *buf, size_t size);
