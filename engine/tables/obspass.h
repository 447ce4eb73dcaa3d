// What the summary commands share: the walk over the elements of the
// variable list, the format of their values, and the pass over the
// observations of a command's range inside if and in whose value is below
// missing and whose weight is accepted, with the Break poll.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/session/settings.h"
#include "w/console.h"

// Calls f(i) for each element i of the parsed variable list; an element
// with time-series operators is first replaced by a scratch copy of its
// values, which goes again after it.  The first nonzero code clears r()
// and is returned; r() holds the last element's results otherwise.
template <class F>
[[nodiscard]] int sum_each_element(F f) {
  (void)var_add_delete(0, false);
  for (int i = 0; i < parsed_varlist.count; ++i) {
    const int32_t nvars = var_table.count;
    int rc = ts_make_var(i);
    if (!rc) rc = f(i);
    var_table.count = nvars;
    if (rc) {
      ret_clear_slots();
      return rc;
    }
  }
  return 0;
}

// The format of the values of variable v: "%9.0g", or with the format
// switch that width with the kind and decimals of v's display format.
inline void sum_value_format(bool format, int v, char out[VAR_FORMAT_SIZE]) {
  constexpr char plain[] = "%9.0g";
  if (format) dfmt_merge(plain, var_table.formats[v - 1], out);
  else memcpy(out, plain, sizeof plain);
}

// One stretch of the pass without if and weights, cells of storage type
// TYPE (0: the type read per cell) read straight from the records.
template <int TYPE, class F>
void obs_stretch(int v, int64_t from, int64_t to, F &f) {
  const unsigned char *base = dataset.base + var_table.offsets[v - 1];
  const int32_t *map = dataset.map;
  const size_t width = (size_t)dataset.width;
  const int type = TYPE ? TYPE : var_table.types[v - 1];
  for (int64_t i = from; i <= to; ++i) {
    const double x = cell_value(base + (size_t)map[i - 1] * width, TYPE ? TYPE : type);
    if (x < sys_missing) f((int32_t)i, x, 1.0);
  }
}

// Calls f(i, x, w) for each usable observation i of variable v (w is 1
// without weights).  With weight_first the weight is read for every
// observation inside if and in, also where the value is missing, so that a
// bad weight is never overlooked; else only for values below missing.
// Returns 0, 1 on Break, or weight_value's code (printed).  Every
// observation counts towards the poll.  Without if and weights the range
// runs in stretches that end where the poll falls due, so that the
// stretch itself makes no call and its sums stay in registers.
template <class F>
[[nodiscard]] int obs_pass(int v, bool weight_first, F f) {
  const int32_t first = obs_range.first, last = obs_range.last;
  if (!weight_spec.given && !obs_range.if_given) {
    const int type = var_table.types[v - 1];
    for (int64_t i = first; i <= last;) {
      if (break_pending) return 1;
      const int64_t room = pollrate - poll_counter > 1 ? pollrate - poll_counter : 1;
      const int64_t end = last - i + 1 > room ? i + room - 1 : last;
      poll_counter += (int)(end - i + 1);
      switch (type) {
        case TYPE_DOUBLE: obs_stretch<TYPE_DOUBLE>(v, i, end, f); break;
        case TYPE_FLOAT: obs_stretch<TYPE_FLOAT>(v, i, end, f); break;
        case TYPE_LONG: obs_stretch<TYPE_LONG>(v, i, end, f); break;
        case TYPE_INT: obs_stretch<TYPE_INT>(v, i, end, f); break;
        case TYPE_BYTE: obs_stretch<TYPE_BYTE>(v, i, end, f); break;
        default: obs_stretch<0>(v, i, end, f); break;
      }
      i = end + 1;
      if (poll_counter >= pollrate) poll_messages();
    }
    return break_pending ? 1 : 0;
  }
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    if (obs_range.if_given && !cmd_touse(i)) continue;
    const double x = data_getnum(v, i);
    if (!weight_first && !(x < sys_missing)) continue;
    double w;
    const int rc = weight_value(&w, i);
    if (rc > 0) return rc;
    if (rc < 0 || !(x < sys_missing)) continue;
    f(i, x, w);
  }
  return 0;
}
