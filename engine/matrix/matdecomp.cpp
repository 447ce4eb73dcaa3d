// Decompositions, scores and result forms of the matrix command.
#include "engine/matrix/matdecomp.h"

#include "engine/interp/dispatch.h"

int mat_symeigen_cmd() { return cmd_not_yet("matrix symeigen"); }
int mat_svd_cmd() { return cmd_not_yet("matrix svd"); }
int mat_score_cmd() { return cmd_not_yet("matrix score"); }
int mat_mlout_cmd() { return cmd_not_yet("matrix mlout"); }
int mat_put_rr_cmd() { return cmd_not_yet("mat_put_rr"); }
