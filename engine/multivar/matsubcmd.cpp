// The multivariate subcommands of matrix.  Neither is written yet: each
// answers that it is not implemented.
#include "engine/multivar/matsubcmd.h"

#include "engine/interp/dispatch.h"

int matrix_dissimilarity_cmd() { return cmd_not_yet("matrix dissimilarity"); }
int matrix_eigenvalues_cmd() { return cmd_not_yet("matrix eigenvalues"); }
