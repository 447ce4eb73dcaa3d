// _datasignature: the signature of chosen variables and observations,
// left in r(datasignature) and shown after two blanks.
#pragma once

// _datasignature [varlist] [if] [in] [, nodefault esample fast nonames]
[[nodiscard]] int datasignature_cmd();
