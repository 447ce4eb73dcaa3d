// The data area's memory settings: how many variables the tables hold and
// how wide an observation's record may grow.
#pragma once
#include <cstdint>

constexpr int32_t MAXVAR_DEFAULT = 2048;

extern int32_t maxvar;    // variables the tables are allocated for
extern int32_t maxlrecl;  // widest observation record in bytes, 12 * maxvar
