// Scalars: named single values, a number or a string, kept in the
// named-object store under type 15, with the `scalar` command (define, list,
// drop) and the readers and writers the rest of the engine uses.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int SCALAR_OBJTYPE = 15;

// 0 and the value of a numeric scalar; 109 for a string scalar ("type
// mismatch" when noisy); 111 when there is none ("scalar NAME not found"
// when noisy).
[[nodiscard]] int scalar_getnum(const char *name, double *x, bool noisy);
// 0 and the text of a string scalar into out (size bytes, cut to fit; out
// is emptied first); 109 for a numeric scalar; 111 as scalar_getnum.
[[nodiscard]] int scalar_getstr(const char *name, char *out, size_t size, bool noisy);
// The payload of the scalar and its attribute (0 numeric, else the text
// length plus one), or null when there is none.  Nothing is printed.
const void *scalar_find(const char *name, int32_t *attr);
// Define or replace.  The new object is made before an old one is deleted,
// so a refused allocation (950, after the store's message) keeps the old
// value.  Defining a scalar deletes a matrix of the same name.
[[nodiscard]] int scalar_setnum(const char *name, double x);
[[nodiscard]] int scalar_setstr(const char *name, const char *text);
// 0 and len = attribute 1 when the scalar exists; 111 and len 0 otherwise.
// Nothing is printed.
[[nodiscard]] int scalar_lookup(const char *name, int32_t *len);
// The handler of `scalar`.
[[nodiscard]] int scalar_cmd();
