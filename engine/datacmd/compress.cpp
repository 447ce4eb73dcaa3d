// compress: each variable into the smallest storage type that holds its
// values without loss (integer-valued numbers to byte, int or long, texts to
// the length of their longest value).
#include "engine/datacmd/compress.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/variables.h"
#include "engine/datacmd/retype.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/session/settings.h"
#include "w/console.h"

// The variable of that name now (earlier changes renumber variables).
static int find_again(const char *name) {
  // A failed lookup becomes 0, which both callers take as nothing to do.
  const int v = var_lookup(name, VAR_EXISTING, !varabbrev);
  return v > 0 ? v : 0;
}

int compress_numeric(const char *name) {
  const int v = find_again(name);
  if (!v) return 0;
  const int type = var_table.types[v - 1];
  // Starts at the smallest type and only widens. Values 5, 101 and 40000 in a double go from byte
  // to int at 101 and to long at 40000. A variable with only missing values ends as a byte.
  int candidate = TYPE_BYTE;
  for (int32_t i = 1; i <= dataset.N; i++) {
    if (poll_step()) return 1;
    const double x = data_getnum(v, i);
    if (is_missing(x)) continue;
    // One value with a fraction, or outside the range of a long, ends the scan and leaves the
    // variable as it is. The negated comparison also catches a NaN, which fails every ordering
    // test.
    if (!(std::fabs(x) < 2147483648.0) || x != std::trunc(x) || x < -2147483647.0 ||
        x > 2147483620.0)
      return 0;
    if (candidate == TYPE_BYTE && (x < -127 || x > 100)) {
      // An int that needs an int is already at its smallest.
      if (type == TYPE_INT) return 0;
      candidate = TYPE_INT;
    }
    if (candidate == TYPE_INT && (x < -32767 || x > 32740)) {
      // A float or long takes as much room as a long, so nothing would be gained.
      if (type == TYPE_FLOAT || type == TYPE_LONG) return 0;
      candidate = TYPE_LONG;
    }
  }
  if (int rc = var_retype(v, candidate, dataset.N)) return rc;
  note_type_change(name, type, candidate);
  return 0;
}

int compress_string(const char *name) {
  const int v = find_again(name);
  if (!v) return 0;
  const int type = var_table.types[v - 1];
  // The type number of a text variable is its length, so 1 cannot shrink further.
  if (type == 1) return 0;
  int longest = 1;
  char buf[256];
  for (int32_t i = 1; i <= dataset.N; i++) {
    if (poll_step()) return 1;
    const int len = (int)strlen(data_getstr(v, i, buf));
    // One value that fills the variable settles it, and the rest need not be read.
    if (len >= type) return 0;
    if (len > longest) longest = len;
  }
  if (int rc = var_retype(v, longest, dataset.N)) return rc;
  note_type_change(name, type, longest);
  return 0;
}

int compress_cmd() {
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 3;
  if (int rc = cmd_parse()) return rc;
  if (var_table.count == 0) return err_report(3);
  if (dataset.N == 0) return 0;
  if (dataset.N >= dataset.maxobs)
    if (int rc = data_growobs(1)) return err_report(rc);
  struct Entry {
    std::string name;
    int type;
  };
  std::vector<Entry> list;
  // Names and types are copied before the first change, as variable numbers do not survive one.
  for (int e = 0; e < parsed_varlist.count; e++) {
    const int v = parsed_varlist.vars[(size_t)e];
    list.push_back({var_table.names[v - 1], var_table.types[v - 1]});
  }
  // The float, long and int variables, then the doubles, then the texts;
  // bytes are as small as a number gets.
  for (int pass = 0; pass < 3; pass++)
    for (const Entry &en : list) {
      int rc = 0;
      if (pass == 0 && (en.type == TYPE_FLOAT || en.type == TYPE_LONG || en.type == TYPE_INT))
        rc = compress_numeric(en.name.c_str());
      else if (pass == 1 && en.type == TYPE_DOUBLE)
        rc = compress_numeric(en.name.c_str());
      else if (pass == 2 && type_is_str(en.type))
        rc = compress_string(en.name.c_str());
      // Stops at the first error or Break; variables already changed keep their new types.
      if (rc) return rc;
    }
  return 0;
}
