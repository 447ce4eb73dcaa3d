// Changing a variable's storage type in place.
#pragma once
#include <cstdint>

// Gives variable v (1-based) the storage type, converting the values of
// observations 1 to nobs (numbers through the cell conversions, strings
// byte by byte, cut or padded with zeros).  A number cannot become a string
// nor a string a number (109).  0 at once when the type is already that;
// else 0 or the printed code of widening the record.
[[nodiscard]] int var_retype(int v, int type, int32_t nobs);
