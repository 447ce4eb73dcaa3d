// Sort preservation of programs: the saved order of each running
// sortpreserve program (an index variable and the sort keys' names in a
// named object) and putting it back when the program ends.
#include "engine/interp/sortpreserve.h"

#include <cstring>
#include <new>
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
#include "engine/interp/dispatch.h"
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

// The begin's steps: the index variable into index, the saved keys, the
// local; 0 or the code of the first that failed.
static int begin_steps(char *index) {
  if (int rc = sort_make_index(index)) return rc;
  cmd_state.nvars_visible = var_table.count;
  if (saved_create(level_name(), index)) return err_report(950);
  return macro_set("__sortindex", index);
}

// Drops the index variable named index and the saved keys of this level.
static void drop_saved(const char *index) {
  if (const int v = index[0] ? var_index(index) : 0) by_drop_var(v);
  if (void *o = obj_lookup(level_name().c_str(), SAVED_SORT_KIND)) obj_delete(o);
}

int sortpreserve_begin() {
  ++sortpreserve_depth;
  char index[VAR_NAME_SIZE] = "";
  int rc;
  try {
    rc = begin_steps(index);
  } catch (const std::bad_alloc &) {
    rc = cmd_memory_refused();
  }
  if (rc) {
    // Nothing of the begin stays.
    drop_saved(index);
    --sortpreserve_depth;
  }
  return rc;
}

int sortpreserve_end() {
  int32_t k = 0;
  char *saved = static_cast<char *>(obj_find(level_name().c_str(), SAVED_SORT_KIND, &k));
  if (!saved) {
    --sortpreserve_depth;
    return 9196;
  }
  int rc;
  try {
    rc = restore(saved, k);
  } catch (const std::bad_alloc &) {
    // The order stays as the refused sort left it; the index goes all the same.
    rc = cmd_memory_refused();
  }
  char index[VAR_NAME_SIZE];
  memcpy(index, saved + (size_t)k * VAR_NAME_SIZE, sizeof index);
  drop_saved(index);
  --sortpreserve_depth;
  return rc;
}
