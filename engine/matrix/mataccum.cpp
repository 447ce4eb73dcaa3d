// The cross-product accumulators of the matrix command.
#include "engine/matrix/mataccum.h"

#include "engine/interp/dispatch.h"

int mat_accum_cmd() { return cmd_not_yet("matrix accum"); }
int mat_vecaccum_cmd() { return cmd_not_yet("matrix vecaccum"); }
int mat_glsaccum_cmd() { return cmd_not_yet("matrix glsaccum"); }
int mat_opaccum_cmd() { return cmd_not_yet("matrix opaccum"); }
