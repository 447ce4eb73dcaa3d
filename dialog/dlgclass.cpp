// The dialog system's registry of built-in classes.  Only d_resource, the
// holder of a dialog file's DEFINE values while it is read, is made so far:
// a class type of that name without members.
#include "dialog/dlgclass.h"

#include <cstring>

#include "engine/class/clsobject.h"

int dlg_builtin_class(const char *name) {
  if (strcmp(name, "d_resource") != 0) return 0;
  int type = CLS_CLASSTYPE;
  cls_key key;
  if (cls_find_name(name, &type, nullptr, &key)) return -1;
  const int rc = cls_new_classtype(&key, name);
  return rc ? rc : -1;
}
