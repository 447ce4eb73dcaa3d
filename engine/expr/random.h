// The uniform random-number generator: a combination of a congruential, a
// shift-register and two multiply-with-carry generators on 32-bit words,
// its seeding, and the 37-character state text of `set seed` and c(seed).
#pragma once
#include <cstdint>

// Bytes of a state text with its NUL.
constexpr int RNG_STATE_SIZE = 38;

// The next draw, in [0, 1).
double rng_uniform();
// The next n draws into out, in order: what n calls of rng_uniform give.
void rng_uniform_block(double *out, int n);
// Sets the state from an integer seed (the sign is dropped).
void rng_seed(int32_t n);
// Writes the state text ("X", four words and a check value in hex) into buf
// (RNG_STATE_SIZE bytes) and returns buf.
char *rng_state_string(char *buf);
// false when text is a valid state text and the state has been set from
// it; true, with the state unchanged, otherwise.
[[nodiscard]] bool rng_set_state(const char *text);

// The argument of `set seed` as text: a seed, or a state text beginning
// with "X".  Prints the message and returns 198 for a missing, extra or
// invalid argument, leaving the state as it was; else 0.
[[nodiscard]] int set_seed_text(const char *args);
// `set seed` from version 3.2 on: set_seed_text of the rest of the
// tokenizer's line, which it consumes.  Returns 0 or 198 as that does.
[[nodiscard]] int set_seed_cmd();
