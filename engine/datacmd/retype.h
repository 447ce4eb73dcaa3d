// Changing a variable's storage type in place, and the promotion rules that
// decide when a value needs a wider type.
#pragma once
#include <cstdint>

// Gives variable v (1-based) the storage type, converting the values of
// observations 1 to nobs (numbers through the cell conversions, strings
// byte by byte, cut or padded with zeros).  A number cannot become a string
// nor a string a number (109).  0 at once when the type is already that;
// else 0 or the printed code of widening the record.
[[nodiscard]] int var_retype(int v, int type, int32_t nobs);

// True for byte, int and long.
constexpr bool type_is_integer(int type) { return type >= 251 && type <= 253; }

// The storage type a numeric variable of the type needs to hold x: float and
// double stay; so does every type for a missing value; a fraction needs
// float (double from long); an integer of magnitude 2^31 or more needs
// double; otherwise byte, int and long widen step by step while x lies
// outside the nonmissing range of the type.
int type_needed_for(int type, double x);

// Widens string variable v to width characters.  0 or var_retype's code; a
// request above 244 is cut to 244 and, when that succeeds, gives -1 so that
// the caller stops widening.
[[nodiscard]] int strvar_widen(int v, int width, int32_t nobs);

// Promotes numeric variable v to type_needed_for its type and x.  *type
// receives the type the variable has afterwards (its old type on failure);
// the code is var_retype's.
[[nodiscard]] int numvar_promote_for(double x, int v, int *type);

// The note "NAME was OLD now NEW" of a storage-type change, the type names
// in the result style.
void note_type_change(const char *name, int old_type, int new_type);
