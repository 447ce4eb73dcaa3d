// a × b / c rounded: the product never overflows, and what does not fit
// 32 bits is held at the nearest int32 bound.
#include "graphics/core/muldiv.h"

#include <limits>

int32_t muldiv_round(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  const __int128 q = ((__int128)2 * a * b / c + 1) / 2;
  if (q > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (q < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return (int32_t)q;
}
