// Structure instances of Tovi: a pointer column with one value per member
// of the definition, each of its declared type and shape, scalars missing,
// scalar structure members built recursively.
#pragma once
#include <cstdint>

#include "tovi/compiler/values/tovivalue.h"

// Deeper nesting than this is status 3304 (a structure that holds itself).
constexpr int TOVI_STRUCT_NESTING = 500;

// A new instance of the definition, or null with vm_status set (3304, 3499
// with its message, 3900 with its message, 3999 for a damaged definition);
// nothing that the build made is left behind.
tovi_value *tovi_struct_new(const tovi_value *definition);
tovi_value *tovi_struct_instance(const tovi_value *definition, int *counter);
tovi_value *tovi_struct_member_value(const tovi_value *definition, int32_t i, int *counter);
// The definition of that name in the running program's context, else
// autoloaded; null after "struct %s not found" or "%s() not struct
// definition" (3499).
tovi_value *tovi_find_structdef(const char *name);
