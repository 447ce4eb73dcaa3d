// Sort preservation of programs: the saved order of each running
// sortpreserve program (an index variable and the sort keys' names in a
// named object) and putting it back when the program ends.
#include "engine/interp/sortpreserve.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/sortcmd.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"

int32_t sortpreserve_depth = 0;

namespace {

constexpr int SAVED_SORT_KIND = 34;

std::string level_name() { return std::to_string(sortpreserve_depth); }

// The saved sort keys' names and the index name after them, 33 bytes each.
int saved_create(const std::string &name, const char *index) {
  int k = 0;
  while (var_table.sort_list && k < var_table.capacity && var_table.sort_list[k]) ++k;
  const uint32_t size = (uint32_t)(k + 1) * VAR_NAME_SIZE;
  char *p = static_cast<char *>(obj_create(name.c_str(), SAVED_SORT_KIND, k, size));
  if (!p) return 950;
  memset(p, 0, size);
  for (int j = 0; j < k; ++j)
    snprintf(p + (size_t)j * VAR_NAME_SIZE, VAR_NAME_SIZE, "%s", var_table.names[var_table.sort_list[j] - 1]);
  snprintf(p + (size_t)k * VAR_NAME_SIZE, VAR_NAME_SIZE, "%s", index);
  return 0;
}

// Sorts back to the order the index records, on the saved keys.
int restore(const char *saved, int k) {
  std::vector<int> keys;
  for (int j = 0; j < k; ++j) {
    const int v = var_index(saved + (size_t)j * VAR_NAME_SIZE);
    if (v == 0) return err_report(196);
    keys.push_back(v);
  }
  const char *index = saved + (size_t)k * VAR_NAME_SIZE;
  if (var_index(index) == 0) return err_report(196);
  if (int rc = sort_by_index(keys.data(), k, index, false)) return rc;
  // The sort may move nothing and so leave the program's keys in place.
  for (int j = 0; j < k; ++j) var_table.sort_list[j] = (int16_t)keys[(size_t)j];
  var_table.sort_list[k] = 0;
  return 0;
}

}  // namespace

int sortpreserve_begin() {
  ++sortpreserve_depth;
  char index[VAR_NAME_SIZE];
  if (int rc = sort_make_index(index)) {
    --sortpreserve_depth;
    return rc;
  }
  cmd_state.nvars_visible = var_table.count;
  const std::string name = level_name();
  if (saved_create(name, index)) {
    by_drop_var(var_table.count);
    --sortpreserve_depth;
    return err_report(950);
  }
  if (int rc = macro_set("__sortindex", index)) {
    if (void *o = obj_lookup(name.c_str(), SAVED_SORT_KIND)) obj_delete(o);
    if (const int v = var_index(index)) by_drop_var(v);
    --sortpreserve_depth;
    return rc;
  }
  return 0;
}

int sortpreserve_end() {
  const std::string name = level_name();
  --sortpreserve_depth;
  int32_t k = 0;
  char *saved = static_cast<char *>(obj_find(name.c_str(), SAVED_SORT_KIND, &k));
  if (!saved) return 9196;
  const int rc = restore(saved, k);
  if (const int v = var_index(saved + (size_t)k * VAR_NAME_SIZE)) by_drop_var(v);
  if (void *o = obj_lookup(name.c_str(), SAVED_SORT_KIND)) obj_delete(o);
  return rc;
}
