// Upgrading old storage types after an older dataset file was read.
#include "engine/core/upgrade.h"

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/datacmd/retype.h"

namespace {
// A promotion of 0 marks the floating types, which have nothing wider to go to here: their values
// above limit become "." instead.
struct OldType {
  int old_code, target;
  double limit;
  int promotion;  // for integer types: the type a value above limit needs
};
}  // namespace

static constexpr OldType old_types[] = {
    {TYPE_OLD_BYTE, TYPE_BYTE, CELL_BYTE_MAX, TYPE_INT},
    {TYPE_OLD_INT, TYPE_INT, CELL_INT_MAX, TYPE_LONG},
    {TYPE_OLD_LONG, TYPE_LONG, CELL_LONG_MAX, TYPE_DOUBLE},
    {TYPE_OLD_FLOAT, TYPE_FLOAT, 0x1.fffffep126, 0},
    {TYPE_OLD_DOUBLE, TYPE_DOUBLE, 0x1.fffffffffffffp1022, 0},
};

// Stores "." in observation i under the target code, the old code kept.
static void put_missing(int v, int i, int target) {
  unsigned char old = var_table.types[v - 1];
  // data_putnum goes by the variable's current code, so the target is set for this one store; the
  // old code returns because later observations are still read under it.
  var_table.types[v - 1] = (unsigned char)target;
  data_putnum(v, i, sys_missing);
  var_table.types[v - 1] = old;
}

int data_upgrade_var(int v) {
  int code = var_table.types[v - 1];
  const OldType *t = nullptr;
  for (const OldType &o : old_types)
    if (o.old_code == code) t = &o;
  if (!t) return 0;
  int32_t n = dataset.N;
  if (t->promotion) {
    bool any_missing = false;
    // This pass only reads, so a widening starts with every cell still in the old coding.
    for (int i = 1; i <= n; ++i) {
      double x = data_getnum(v, i);
      if (is_missing(x)) any_missing = true;
      else if (x > t->limit) return var_retype(v, t->promotion, n);
    }
    if (any_missing)
      for (int i = 1; i <= n; ++i)
        if (is_missing(data_getnum(v, i))) put_missing(v, i, t->target);
  } else {
    // For TYPE_OLD_FLOAT the limit is just under 2^127, so a stored 2^127 turns into ".".
    for (int i = 1; i <= n; ++i) {
      double x = data_getnum(v, i);
      if (is_missing(x) || x > t->limit) put_missing(v, i, t->target);
    }
  }
  // Cells not set to "." keep their bytes; only the code changes.
  var_table.types[v - 1] = (unsigned char)t->target;
  return 0;
}

int data_upgrade_types() {
  for (int v = 1; v <= var_table.count; ++v)
    if (int rc = data_upgrade_var(v)) return rc;
  return 0;
}
