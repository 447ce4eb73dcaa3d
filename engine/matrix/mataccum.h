// The cross-product accumulators of the matrix command: accum (X'X),
// vecaccum (y'X), glsaccum (the sum over groups of X'WX) and opaccum (the
// sum over groups of X'ee'X), each in one pass over the data.
#pragma once

[[nodiscard]] int mat_accum_cmd();
[[nodiscard]] int mat_vecaccum_cmd();
[[nodiscard]] int mat_glsaccum_cmd();
[[nodiscard]] int mat_opaccum_cmd();
