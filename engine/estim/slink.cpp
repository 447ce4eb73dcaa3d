// The single-linkage clustering engine.  Not written yet: it answers that
// it is not implemented.
#include "engine/estim/slink.h"

#include "engine/interp/dispatch.h"

int slink_run(int, double) { return cmd_not_yet("_cluster single"); }
