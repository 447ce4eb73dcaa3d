// The entry of Fisher's exact test for 2 x 2 tables: the enumeration needs
// no work areas beyond its own, and the memory multiplier plays no part.
#include "engine/interchange/fexact2x2.h"

#include "engine/multivar/fexact.h"
#include "w/console.h"

int fexact_2x2(const int64_t *table, int rows, int cols, int memory) {
  (void)memory;
  const int rc = fexact_enumerate(table, rows, cols);
  return break_pending ? 1 : rc;
}
