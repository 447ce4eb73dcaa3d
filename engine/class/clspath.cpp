// Object paths from the top level: leading periods and "Global." skipped,
// then a top-level name looked up in the class store's name hash.
#include "engine/class/clspath.h"

#include <cstring>

#include "engine/class/clsitem.h"
#include "engine/class/clsobject.h"

bool cls_strip_global(const char **text) {
  bool global = false;
  for (;;) {
    while (**text == '.') ++*text;
    if (strncmp(*text, "Global.", 7) != 0) return global;
    *text += 7;
    global = true;
  }
}

void *cls_resolve_top(const char *name, cls_key *owner, int32_t *index, cls_key *key, int *type,
                      cls_key *classkey) {
  *owner = *key = *classkey = CLS_NULL;
  *index = -1;
  *type = 0;
  (void)cls_strip_global(&name);
  int t = 0;
  void *d = cls_find_name(name, &t, nullptr, key);
  if (!d) return nullptr;
  *type = t;
  if (t == CLS_KEY) *owner = *key;
  cls_key object = *key;
  cls_item *it;
  cls_instance inst;
  if (!cls_deref_rc(&object, &it) && cls_instance_read(object, &inst)) *classkey = inst.classtype;
  return d;
}

cls_key cls_find_key(const char *path) {
  cls_key owner, key, classkey;
  int32_t index;
  int type;
  if (!cls_resolve_top(path, &owner, &index, &key, &type, &classkey)) return CLS_NULL;
  cls_item *it;
  if (cls_deref_rc(&key, &it) || !it) return CLS_NULL;
  return key;
}
