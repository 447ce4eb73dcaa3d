// generate and replace on the worker pool: the numeric stores of a program
// that reads nothing but its own observation (or its own by-group) and
// draws no random numbers, in ranges of observations or by-groups, with
// what each range counted summed afterwards.  The cells stored and the
// counts are those of one observation at a time in observation order.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/datacmd/retype.h"

// What replace counts for its notes.
struct ReplaceCounts {
  int64_t changes = 0;       // real changes
  int64_t to_missing = 0;    // of them, changes to a missing value
  int64_t truncated = 0;     // values the storage type cut
  int64_t type_missing = 0;  // values the storage type turned into missing
  void add(const ReplaceCounts &o) {
    changes += o.changes, to_missing += o.to_missing;
    truncated += o.truncated, type_missing += o.type_missing;
  }
};

// The counts of an integer-type store of x at observation i of numeric
// variable v that was made, type being v's type now (a promotion may have
// made it float or double).  Changes to missing are counted only when
// counting, except those the storage type made.
inline void replace_count_stored(int v, int32_t i, double x, int type, bool counting, ReplaceCounts &c) {
  if (counting && is_missing(x)) ++c.to_missing;
  ++c.changes;
  if (!type_is_integer(type)) return;
  const double stored = data_getnum(v, i);
  if (stored == x) return;
  if (is_missing(stored)) {
    ++c.type_missing;
    ++c.to_missing;
  } else {
    ++c.truncated;
  }
}

// replace's store of x at observation i of numeric variable v of storage
// type `type`, without promotion: a double is written when it differs, a
// float written and compared as read back, any other type written when it
// differs and then checked for what the type made of it.
inline void replace_cell(int v, int32_t i, double x, int type, bool counting, ReplaceCounts &c) {
  const double old = data_getnum(v, i);
  switch (type) {
    case TYPE_DOUBLE:
      if (old == x) return;
      memcpy(data_cellptr(v, i), &x, 8);
      ++c.changes;
      if (counting && is_missing(x)) ++c.to_missing;
      return;
    case TYPE_FLOAT: {
      data_putnum(v, i, x);
      const double stored = data_getnum(v, i);
      if (stored == old) return;
      ++c.changes;
      if (counting && is_missing(stored)) ++c.to_missing;
      return;
    }
    default:
      break;
  }
  if (old == x) return;
  data_putnum(v, i, x);
  replace_count_stored(v, i, x, type, counting, c);
}

// replace's stores of a block of n doubles: values[k] into the cell at off
// of records[k] where used(k) holds and the cell holds another value, the
// stores and those of missing values counted into *changes and *missing.
// The pointers come as arguments: the stores through byte pointers may
// change anything as far as the compiler knows, so fields of a record
// holding them would be read again after each one.
template <class Used>
inline void replace_doubles(unsigned char *const *records, size_t off, const double *values, int n,
                            Used used, int64_t *changes, int64_t *missing) {
  int64_t ch = 0, mi = 0;
  for (int k = 0; k < n; ++k) {
    if (!used(k)) continue;
    unsigned char *p = records[k] + off;
    const double x = values[k];
    double old;
    memcpy(&old, p, 8);
    if (old == x) continue;
    memcpy(p, &x, 8);
    ++ch;
    mi += is_missing(x);
  }
  *changes += ch;
  *missing += mi;
}

// Observations a range of the pool takes (0: the built-in 16384); a test
// sets it small so that few observations cross many ranges.
extern int64_t genpool_grain;

// The prepared evaluation of one command (the command's =exp and if over
// the pool), made once per command and per by-run.
struct GenPoolPlan;
// A plan for storing into numeric variable v over observations first ..
// last, when the pool may take them: more than one thread, enough
// observations, and a program whose values depend on nothing else.  With
// groups, the observations are the rest of a by-run (first the start of
// the group being run, last the end of the data).  every_obs as for
// RangeValues::prepare.  Null when the one-thread path is to run.
GenPoolPlan *genpool_plan(int v, int32_t first, int32_t last, bool every_obs, bool groups);
void genpool_free(GenPoolPlan *plan);

// generate's numeric stores over the plan's observations, the missing values
// (of the values evaluated) added to *missing: 0, or 1 for a Break, which
// may stop the stores anywhere (generate then keeps nothing).
[[nodiscard]] int genpool_generate(GenPoolPlan *plan, int64_t *missing);

// replace's stores from observation from to the plan's last observation,
// the counts added to *counts, up to the first observation whose value
// needs a wider storage type when promote is on (an integer type): that
// observation is returned, for the caller to promote and store before it
// goes on; the plan's last observation + 1 when there was none.  A Break
// does not stop the stores (replace keeps what it stored, all of it).
int32_t genpool_replace(GenPoolPlan *plan, int32_t from, bool promote, bool counting, ReplaceCounts *counts);
// The value at observation i and whether it passes if, as the plan
// evaluates it (on the engine's thread).
bool genpool_value_at(GenPoolPlan *plan, int32_t i, double *x);

// The by-run forms: every group from the plan's first observation on, each
// as the command runs one group.  generate adds the missing values to
// *missing; 1 on Break (nothing kept).  replace adds its counts and the
// number of groups with a real change in *changed_groups; after a Break
// the groups stored are a leading run of whole groups, and the code is 1.
// *groups receives the number of groups run.
[[nodiscard]] int genpool_by_generate(GenPoolPlan *plan, int64_t *missing, int32_t *groups);
[[nodiscard]] int genpool_by_replace(GenPoolPlan *plan, bool counting, ReplaceCounts *counts,
                                     int32_t *changed_groups);
