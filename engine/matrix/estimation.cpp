// Estimation kinds and their result classes.
#include "engine/matrix/estimation.h"

#include "engine/core/objstore.h"

int32_t est_kind = 0;

const void *est_posted_b() { return obj_lookup("_b", EST_POSTED_OBJTYPE); }
const void *est_posted_V() { return obj_lookup("VCE", EST_POSTED_OBJTYPE); }

int est_kind_class() {
  switch (est_kind) {
    case 1: case 11: case 12: return 1;
    case 2: return 2;
    case 3: case 4: case 5: case 6: case 8: case 9: case 13: case 14: case 23: return 3;
    case 10: return 4;
    case 15: return 5;
    case 18: return 6;
    case 19: case 24: return 7;
    case 20: return 8;
    case 25: return 9;
    default: return 0;
  }
}
