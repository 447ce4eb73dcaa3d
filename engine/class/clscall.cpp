// Member programs of class objects.  Until member programs can be defined
// there is none to run, so every call answers -1 ("no such program").
#include "engine/class/clscall.h"

cls_member_fn cls_member_hook = nullptr;

int cls_run_member(const char *name, cls_key obj) {
  if (cls_member_hook) return cls_member_hook(name, obj);
  return -1;
}
