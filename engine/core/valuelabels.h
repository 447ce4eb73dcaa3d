// Value-label sets: integer codes and the extended missing values .a to .z
// mapped to texts, kept sorted by code for bisection search.  The
// per-variable value-label names are in the variable table (datamem.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/datamem.h"

// Payload of a value-label set.  The header is followed by n int32 text
// offsets, n int32 codes in ascending order (the extended missing values as
// 2,147,483,622 to 2,147,483,647) and the text area of NUL-terminated texts:
// 8 + 8n + text_length bytes in all.
struct ValueLabelSet {
  int32_t n;
  int32_t text_length;
};

// The set of that name, or null.
const ValueLabelSet *vlab_find(const char *name);
// 0 when x may carry a label (an integer from -2,147,483,647 to
// 2,147,483,620, or .a to .z), else 198; noisy prints "may not label" and x.
int vlab_checkvalue(double x, bool noisy);
// Bisection search for x's code: its index when found, copying the text into
// out (all of it when size > 32,000, else at most size-1 characters; nothing
// when out is null); else -1 - the insertion point.  -1 for a null set.
int32_t vlab_lookup(const ValueLabelSet *set, double x, char *out, size_t size);
// True when the set exists, x may carry a label and the set has a text for it.
bool vlab_lookup_ok(const ValueLabelSet *set, double x, char *out, size_t size);
// Length of the set's longest text (0 for null).
int vlab_maxlen(const ValueLabelSet *set);
