// The subcommands of matrix that belong to the multivariate code:
// dissimilarity (measures between observations or variables) and
// eigenvalues (of a general square matrix).  Each reads the rest of the
// matrix command's line.
#pragma once

[[nodiscard]] int matrix_dissimilarity_cmd();
[[nodiscard]] int matrix_eigenvalues_cmd();

// Called right after the eigenvalue routine returns, with its INFO, when
// set: the tests' way to stand in for what the library reports.
extern void (*eig_call_hook)(int *info);
