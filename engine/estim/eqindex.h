// Equations of the posted results: resolving an equation written as a name
// or as #k, and the canonical name of an equation.
#pragma once
#include <cstddef>
#include <cstdint>

// 0 and the equation's 0-based index for a name of "_bn" or #k (1 <= k <=
// the number of equations; without equation names there is one); -1 when
// it cannot be resolved.
int est_eq_index(const char *eq, int32_t *index);
// The name of equation index into buf: its "_bn" name, else "#k".
const char *est_outcome_name(int32_t index, char *buf, size_t size);
