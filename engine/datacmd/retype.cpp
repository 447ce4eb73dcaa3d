// Storage-type changes: the bytes after the variable shift within every
// record by the difference of the widths and the cell is written again
// under its new type.
#include "engine/datacmd/retype.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/expr/fmtwidth.h"

int var_retype(int v, int type, int32_t nobs) {
  int old = var_table.types[v - 1];
  if (old == type) return 0;
  if (type_is_str(old) != type_is_str(type)) return err_report(109);
  int ow = type_width(old), nw = type_width(type);
  int64_t used = data_width_used();
  if (nw > ow && used + (nw - ow) > dataset.width)
    if (int rc = data_growwidth(used + (nw - ow) - dataset.width)) return err_report(rc);
  size_t at = (size_t)var_table.offsets[v - 1];
  size_t tail = (size_t)(used - (int64_t)at - ow);
  unsigned char str[TYPE_STR_MAX + 1];
  for (int32_t i = 1; i <= nobs; ++i) {
    unsigned char *rec = data_cellptr(v, i) - at;
    double x = 0;
    if (type_is_str(old)) memcpy(str, rec + at, (size_t)ow);
    else x = data_getnum(v, i);
    memmove(rec + at + nw, rec + at + ow, tail);
    if (type_is_str(type)) {
      memset(rec + at, 0, (size_t)nw);
      memcpy(rec + at, str, (size_t)std::min(ow, nw));
    } else {
      var_table.types[v - 1] = (unsigned char)type;
      data_putnum(v, i, x);
      var_table.types[v - 1] = (unsigned char)old;
    }
  }
  var_table.types[v - 1] = (unsigned char)type;
  data_setoffsets();
  if (type_is_str(type)) {
    bool left = var_table.formats[v - 1][1] == '-';
    snprintf(var_table.formats[v - 1], VAR_FORMAT_SIZE, left ? "%%-%ds" : "%%%ds", type);
  }
  dataset.vars_changed = true;
  return 0;
}
