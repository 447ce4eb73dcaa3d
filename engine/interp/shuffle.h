// The private generator with which sorting shuffles ties, seeded by the
// `sortseed` setting.
#pragma once
#include <cstdint>

// The seed (1001 at start), shown by `query sortseed`.
int32_t rand_seed_get();
// Sets the seed (`set sortseed`).
void rand_seed_set(int32_t seed);
