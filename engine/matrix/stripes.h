// Row and column stripes of matrices: one element per row or column naming
// it by equation, time-series operator and name, kept as a named object
// beside its matrix.
#pragma once
#include <cstdint>

struct StripeElement {
  char eq[36];    // equation name, "" when none
  int32_t kind;   // 0 named; 1 without a name of its own
  char op[20];    // time-series operators without the final dot
  char name[36];  // variable or coefficient name
};
static_assert(sizeof(StripeElement) == 96);

// Creates the stripe object (attributes n and 15) zero-filled; null after
// the store's message.
StripeElement *stripe_create(const char *name, int stripe_type, int32_t n);
// Rows "r1".."rR" and columns "c1".."cC" of the matrix name of matrix_type;
// 0 or 950.
[[nodiscard]] int stripe_set_default(const char *name, int matrix_type);
