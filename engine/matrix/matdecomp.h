// The matrix subcommands that decompose a matrix or use one with the data or
// the estimation results (symeigen, svd, score, mlout), the matrix forms of
// return and ereturn, and the internal command mat_put_rr.
#pragma once

[[nodiscard]] int mat_symeigen_cmd();
[[nodiscard]] int mat_svd_cmd();
[[nodiscard]] int mat_score_cmd();
[[nodiscard]] int mat_mlout_cmd();
[[nodiscard]] int mat_put_rr_cmd();
