// Memory accounting of the matrix language.  It holds no objects yet.
#include "tovi/compiler/tovimem.h"

uint64_t tovi_mem_total() { return 0; }
