// The sort's shuffle generator: its seed.
#include "engine/interp/shuffle.h"

static int32_t shuffle_seed = 1001;

int32_t rand_seed_get() { return shuffle_seed; }
void rand_seed_set(int32_t seed) { shuffle_seed = seed; }
