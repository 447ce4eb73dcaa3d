// Structure definitions: their compiled layout of members, types and
// names, and the lookup of members when code names them.
#pragma once
#include <cstdint>

// The index of member in the structure of that name, its compile-time type
// into *type; a missing structure or member abandons the compilation.
int32_t tovi_struct_member(const char *struct_name, const char *member, int32_t *type);
