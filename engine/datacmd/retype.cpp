// Storage-type changes: the bytes after the variable shift within every
// record by the difference of the widths and the cell is written again
// under its new type; the promotion rule and the note of a change.
#include "engine/datacmd/retype.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/expr/fmtwidth.h"
#include "engine/output/output.h"

// The error returns all come before the loop, so a failure never leaves some records in the old
// layout and others in the new.
int var_retype(int v, int type, int32_t nobs) {
  int old = var_table.types[v - 1];
  if (old == type) return 0;
  if (type_is_str(old) != type_is_str(type)) return err_report(109);
  int ow = type_width(old), nw = type_width(type);
  int64_t used = data_width_used();
  // Records may have spare bytes, so only the shortfall is added: with 20 of 22 bytes used, a cell
  // 3 wider grows the record by 1.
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
    // The value is saved before this because a narrower cell lets the tail slide over the old one,
    // and written after it because a wider cell covers bytes where the tail began. The two ranges
    // can overlap, hence memmove.
    memmove(rec + at + nw, rec + at + ow, tail);
    if (type_is_str(type)) {
      memset(rec + at, 0, (size_t)nw);
      memcpy(rec + at, str, (size_t)std::min(ow, nw));
    } else {
      // data_putnum is given no type and goes by var_table, so the new type is set just for the
      // call; the old one must be back before data_getnum reads the next record.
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

int type_needed_for(int type, double x) {
  if (!type_is_integer(type) || is_missing(x) || std::isnan(x)) return type;
  // A float holds every byte and int value exactly but not every long, so a fraction takes a long
  // to double.
  if (std::trunc(x) != x) return type == TYPE_LONG ? TYPE_DOUBLE : TYPE_FLOAT;
  // Checked before the conversion below, which is defined only in range.
  if (std::fabs(x) >= 2147483648.0) return TYPE_DOUBLE;
  const int64_t n = (int64_t)x;
  // The steps chain, each testing the type the one before may have set: -40000 in a byte goes to
  // int, then to long, and stops there.
  if (type == TYPE_BYTE && (n < -127 || n > CELL_BYTE_MAX)) type = TYPE_INT;
  if (type == TYPE_INT && (n < -32767 || n > CELL_INT_MAX)) type = TYPE_LONG;
  if (type == TYPE_LONG && (n < -2147483647 || n > CELL_LONG_MAX)) type = TYPE_DOUBLE;
  return type;
}

int strvar_widen(int v, int width, int32_t nobs) {
  if (width <= TYPE_STR_MAX) return var_retype(v, width, nobs);
  const int rc = var_retype(v, TYPE_STR_MAX, nobs);
  return rc ? rc : -1;
}

int numvar_promote_for(double x, int v, int *type) {
  const int old = var_table.types[v - 1];
  *type = type_needed_for(old, x);
  if (*type == old) return 0;
  const int rc = var_retype(v, *type, dataset.N);
  if (rc) *type = old;
  return rc;
}

void note_type_change(const char *name, int old_type, int new_type) {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_text(name);
  out_text(" was ");
  out_class = OUT_RESULT;
  out_text(type_name(old_type));
  out_class = OUT_TEXT;
  out_text(" now ");
  out_class = OUT_RESULT;
  out_text(type_name(new_type));
  out_newline();
  out_class = saved;
}
