// The class-object store's start-up, teardown and per-source clean-up, and
// the top-level objects made by name.  Until classes exist an object is its
// name, its class name and its array members of strings.
#include "engine/class/clsstore.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/cells.h"

namespace {
// An object (with members) or an array member (with string elements).  Map
// values never move, so a pointer to a node serves as its key.
struct ClsNode {
  std::string class_name;
  bool is_array = false;
  std::map<std::string, ClsNode> members;
  std::vector<std::string> items;
};
}  // namespace

static std::map<std::string, ClsNode> &top_objects() {
  static std::map<std::string, ClsNode> objects;
  return objects;
}

const void *cls_find_key(const char *path) {
  auto it = top_objects().find(path);
  return it == top_objects().end() ? nullptr : &it->second;
}

int cls_new_named(const void *, const char *name, const char *class_name, int) {
  top_objects()[name].class_name = class_name ? class_name : "";
  return 0;
}

int cls_find_or_new(const void **key, const char *path, const char *class_name, bool replace) {
  auto it = top_objects().find(path);
  if (it != top_objects().end() && !replace) {
    *key = &it->second;
    return 0;
  }
  ClsNode &n = top_objects()[path];
  n = ClsNode{};
  n.class_name = class_name ? class_name : "";
  *key = &n;
  return 0;
}

static ClsNode *node(const void *key) { return const_cast<ClsNode *>(static_cast<const ClsNode *>(key)); }

const void *cls_member_key(const void *obj, const char *member) {
  if (!obj) return nullptr;
  auto &m = node(obj)->members;
  auto it = m.find(member);
  return it == m.end() ? nullptr : &it->second;
}

int cls_setmember_array(const void *obj, const char *member) {
  if (!obj) return 111;
  ClsNode &n = node(obj)->members[member];
  n = ClsNode{};
  n.is_array = true;
  return 0;
}

int cls_array_push_string(const void *arr, const char *text) {
  if (!arr || !node(arr)->is_array) return 111;
  node(arr)->items.emplace_back(text);
  return 0;
}

int cls_array_set_string(const void *arr, int index, const char *text) {
  if (!arr || !node(arr)->is_array || index < 0) return 111;
  auto &items = node(arr)->items;
  if ((size_t)index >= items.size()) items.resize((size_t)index + 1);
  items[(size_t)index] = text;
  return 0;
}

int cls_array_lastindex(const void *arr) {
  if (!arr) return -1;
  return (int)node(arr)->items.size() - 1;
}

void cls_array_pop(const void *arr) {
  if (arr && !node(arr)->items.empty()) node(arr)->items.pop_back();
}

// The element a reference NAME.MEMBER[#] names (the index from 1), null
// when it names none.
static const std::string *cls_ref_element(const char *ref) {
  while (*ref == '.' || *ref == ' ') ++ref;
  const char *dot = strchr(ref, '.');
  if (!dot) return nullptr;
  auto it = top_objects().find(std::string(ref, dot));
  if (it == top_objects().end()) return nullptr;
  const char *member = dot + 1;
  const char *br = strchr(member, '[');
  if (!br) return nullptr;
  char *end = nullptr;
  long idx = strtol(br + 1, &end, 10);
  if (end == br + 1 || *end != ']' || end[1] || idx < 1) return nullptr;
  auto &m = it->second.members;
  auto mt = m.find(std::string(member, br));
  if (mt == m.end() || (size_t)idx > mt->second.items.size()) return nullptr;
  return &mt->second.items[(size_t)idx - 1];
}

int cls_store_init() { return 0; }

void cls_store_done() { top_objects().clear(); }

void cls_level_cleanup(int32_t mark) { (void)mark; }
void cret_clear() {}

// Members hold strings only, so no reference has a numeric value.
double cls_num(const char *ref) {
  (void)ref;
  return sys_missing;
}
const char *cls_str(const char *ref) {
  const std::string *s = cls_ref_element(ref);
  return s ? s->c_str() : "";
}

// Objects have no classes yet, so there is nothing to summarise.
int cls_summary(bool top, bool summary, int type) {
  (void)top;
  (void)summary;
  (void)type;
  return 0;
}
