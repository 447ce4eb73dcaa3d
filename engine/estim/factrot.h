// Rotation of factor loadings and factor scores after factor analysis.
#pragma once

// rotate_cmd8 [, varimax|promax[(#)] horst factors(#) ltolerance(#) trace]
[[nodiscard]] int rotate_cmd8();
// _rotate_mat inmatrix loadings rotation [, the same options, kaiser]
[[nodiscard]] int rotate_mat_cmd();
// score_cmd8 [newvarlist] [if] [in] [, bartlett norotate]
[[nodiscard]] int score_cmd8();
