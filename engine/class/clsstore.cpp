// The class-object store's start-up, teardown and per-source clean-up, and
// the top-level objects made by name.  Until classes exist an object is its
// name alone.
#include "engine/class/clsstore.h"

#include <set>
#include <string>

#include "engine/core/cells.h"

static std::set<std::string> &top_objects() {
  static std::set<std::string> names;
  return names;
}

const void *cls_find_key(const char *path) {
  auto it = top_objects().find(path);
  return it == top_objects().end() ? nullptr : it->c_str();
}

int cls_new_named(const void *, const char *name, const char *, int) {
  top_objects().insert(name);
  return 0;
}

int cls_store_init() { return 0; }

void cls_store_done() { top_objects().clear(); }

void cls_level_cleanup(int32_t mark) { (void)mark; }
void cret_clear() {}

// Objects hold no members yet, so no reference has a value.
double cls_num(const char *ref) {
  (void)ref;
  return sys_missing;
}
const char *cls_str(const char *ref) {
  (void)ref;
  return "";
}

// Objects have no classes yet, so there is nothing to summarise.
int cls_summary(bool top, bool summary, int type) {
  (void)top;
  (void)summary;
  (void)type;
  return 0;
}
