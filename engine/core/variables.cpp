// Finding variables by name (exact, or by unambiguous prefix while
// abbreviations are allowed), adding ordinary and scratch variables, and
// dropping zero-variance variables from a cross-product matrix.
#include "engine/core/variables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// Raised in var_add only, and never for an internal addition; nothing here lowers it again.
bool var_temp_added = false;

// The remembered failure of the last scratch addition (a return code).
static int delete_var_failure = 0;

static const char *name_of(int v) { return var_table.names[v - 1]; }

bool txt_isprefix(const char *a, const char *b) {
  // When b ends first, its terminating NUL differs from *a, so the loop stops before reading past
  // b.
  while (*a)
    if (*a++ != *b++) return false;
  return true;
}

// One pass: an exact match ends it; prefixes are remembered, and a second one
// makes the name ambiguous.  Returns the number, 0 none, -1 ambiguous.
static int find_abbrev(const char *name, bool exact_only) {
  int found = 0;
  for (int v = 1; v <= var_table.count; ++v) {
    const char *have = name_of(v);
    if (strcmp(have, name) == 0) return v;
    // An ambiguous result skips further prefix tests but not the loop, because a later exact match
    // still wins: with price1, price2, price in the table, "price" takes found to 1, then -1, and
    // then returns 3.
    if (exact_only || found < 0 || !txt_isprefix(name, have)) continue;
    found = found ? -1 : v;
  }
  return found;
}

int var_lookup(const char *name, int mode, bool no_abbrev) {
  if (int rc = name_check(name, true)) return -rc;
  bool new_ok = mode >= VAR_NEW_OK;
  // Mode 10 becomes 0 and 11 becomes 1, and both accept a new name. They differ on abbreviations:
  // with only price in the table, "pri" gives 2 under mode 10, which compares whole names, but 1
  // under mode 11 when abbreviations are allowed.
  if (new_ok) mode -= VAR_NEW_OK;
  if (var_table.count == 0) {
    if (new_ok || mode == VAR_MUST_BE_NEW) return 1;
    return -err_report(111);
  }
  if (mode == VAR_MUST_BE_NEW) {
    int v = var_index(name);
    if (!v) return var_table.count + 1;
    return new_ok ? v : -err_name(3, name);
  }
  int v = find_abbrev(name, no_abbrev);
  if (v > 0) return v;
  if (v < 0) return -err_name(4, name);
  if (new_ok) return var_table.count + 1;
  return -err_varnotfound(name);
}

// "str" followed by a digit 1 to 9 and then only digits: a storage-type word.
static bool is_str_type_word(const char *name) {
  // The strncmp match guarantees that name[3] can be read, if only as the NUL. "str12" is a type
  // word; "str", "str0" and "str1x" are not.
  if (strncmp(name, "str", 3) != 0 || name[3] < '1' || name[3] > '9') return false;
  for (const char *p = name + 4; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

bool var_name_addable(const char *name) {
  return strlen(name) <= VAR_NAME_SIZE - 1 && name_check(name, false) == 0 && !name_is_reserved(name) &&
         !is_str_type_word(name) && strcmp(name, "_cons") != 0;
}

// The checks of an ordinary addition; 0 or the printed code.
static int check_new_name(const char *name) {
  if (strlen(name) > VAR_NAME_SIZE - 1) return err_name(2, name);
  // In this mode only whole names are compared, so a new name may be a prefix of an existing one
  // whatever varabbrev says.
  int v = var_lookup(name, VAR_MUST_BE_NEW, !varabbrev);
  if (v < 0) return -v;
  if (name_is_reserved(name)) return err_name(2, name);
  if (is_str_type_word(name)) {
    out_error(name);
    out_text(" invalid variable name\n");
    return 198;
  }
  if (strcmp(name, "_cons") == 0) return err_name(2, name);
  return 0;
}

void var_default_format(char *dst, int type) {
  type = type_fromold(type);
  if (type >= 1 && type <= 244) {
    // String types give their own length as the width, but at least 9: type 5 yields "%9s" and
    // type 20 yields "%20s".
    snprintf(dst, VAR_FORMAT_SIZE, "%%%ds", type < 9 ? 9 : type);
    return;
  }
  const char *f = "%10.0g";
  switch (type) {
    case 251:
    case 252: f = "%8.0g"; break;
    case 253: f = "%12.0g"; break;
    case 254: f = "%9.0g"; break;
  }
  txt_lcopy(dst, f, VAR_FORMAT_SIZE);
}

int var_add(const char *name, int type) {
  bool internal = dataset.internal_add;
  if (!internal) {
    if (int rc = check_new_name(name)) return rc;
  }
  // The column comes first: a refusal leaves the names untouched, and on success the count read
  // below is already the new variable's number.
  if (int rc = data_addcolumn(type)) return err_report(rc);
  if (!internal && name[0] == '_' && name[1] == '_') var_temp_added = true;
  int v = var_table.count;
  txt_lcopy(var_table.names[v - 1], name, VAR_NAME_SIZE);
  (void)varlab_set(v, "");  // removing a label never fails
  var_default_format(var_table.formats[v - 1], type);
  var_table.label_names[v - 1][0] = 0;
  return 0;
}

int var_add_delete(int type, bool force) {
  if (type == 0) {
    delete_var_failure = 0;
    return 0;
  }
  if (delete_var_failure && !force) return -delete_var_failure;
  // The earlier flag value is put back rather than cleared, so a caller that is itself adding
  // internally keeps its setting.
  bool saved = dataset.internal_add;
  dataset.internal_add = true;
  int rc = var_add("_delete", type);
  dataset.internal_add = saved;
  delete_var_failure = rc;
  return rc ? -rc : var_table.count;
}

void var_swapnames(int a, int b) {
  char keep[VAR_NAME_SIZE];
  memcpy(keep, var_table.names[a - 1], VAR_NAME_SIZE);
  // Only the names trade places; formats and value-label names stay at their positions.
  memcpy(var_table.names[a - 1], var_table.names[b - 1], VAR_NAME_SIZE);
  memcpy(var_table.names[b - 1], keep, VAR_NAME_SIZE);
  dataset.vars_changed = true;
}

int var_add_keeplabel(int pos, const char *name, int type) {
  // The label must be copied out before var_add, which clears the label of the variable it adds;
  // since labels are found by name, that would clear the one variable pos uses too.
  std::string label(varlab_find(var_table.names[pos - 1]) ? varlab_find(var_table.names[pos - 1]) : "");
  const bool saved = dataset.internal_add;
  dataset.internal_add = true;
  int rc = var_add(name, type);
  dataset.internal_add = saved;
  if (rc) return rc;
  if (!label.empty()) (void)varlab_set(var_table.count, label.c_str());
  if (dataset.N >= dataset.maxobs && (rc = data_growobs(1)) != 0) {
    // The new variable is the last one, so lowering the count is enough to take it out of the
    // table.
    --var_table.count;
    return err_report(rc);
  }
  return 0;
}

int var_index(const char *name) {
  for (int v = 1; v <= var_table.count; ++v)
    if (strcmp(name_of(v), name) == 0) return v;
  return 0;
}

int var_index_last(const char *name) {
  // Internal additions skip the duplicate check, so a name can occur twice; searching from the end
  // finds the newest.
  for (int v = var_table.count; v >= 1; --v)
    if (strcmp(name_of(v), name) == 0) return v;
  return 0;
}

int var_indexchk(const char *name, bool noisy) {
  if (int rc = name_check(name, noisy)) return -rc;
  if (var_table.count == 0) {
    if (noisy) (void)err_report(111);
    return -111;
  }
  if (int v = var_index(name)) return v;
  if (noisy) err_varnotfound(name);
  return -111;
}

int mat_drop_rowcol(double *matrix, int i, int last) {
  size_t ld = (size_t)matsize;
  // Columns close up first, in every row, then the rows below i move up. With i = 1 and last = 3,
  // columns 2 and 3 move to 1 and 2, then rows 2 and 3 do the same, and 2 is returned. The old
  // last row and column keep stale values.
  for (int r = 0; r <= last; ++r)
    for (int c = i; c < last; ++c) matrix[r * ld + c] = matrix[r * ld + c + 1];
  for (int r = i; r < last; ++r)
    for (int c = 0; c < last; ++c) matrix[r * ld + c] = matrix[(r + 1) * ld + c];
  return last - 1;
}

int var_drop_zero_variance(double *matrix, char (*names_out)[33]) {
  int n = var_table.vl_count, last = n, row = 1, kept = 0;
  size_t ld = (size_t)matsize;
  for (int j = 0; j < n; ++j) {
    const char *name = name_of(var_table.vl_numbers[j]);
    if (matrix[row * ld + row] == 0) {
      // Here row stays put, because the next variable's row and column have just moved into its
      // place, while j goes on. If the second of three variables is dropped, the third is tested
      // at row 2 as well.
      last = mat_drop_rowcol(matrix, row, last);
      out_class = OUT_TEXT;
      snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "note:  %s dropped because of zero variance\n",
               name);
      out_msgbuf();
    } else {
      snprintf(names_out[kept++], VAR_NAME_SIZE, "%s", name);
      ++row;
    }
  }
  return kept;
}
