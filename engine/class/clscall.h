// Member programs of class objects: running the member program of a name on
// an instance or class type.
#pragma once
#include "engine/class/clsstore.h"

// Runs the member program name on obj (a class type runs on its prototype):
// the program's return code, or -1 when no program of that name exists.
int cls_run_member(const char *name, cls_key obj);

// Test seam: when set, cls_run_member answers through it.
using cls_member_fn = int (*)(const char *name, cls_key obj);
extern cls_member_fn cls_member_hook;
