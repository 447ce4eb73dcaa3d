// Short moves: every length up to past the inline limit, every overlap in
// both directions, against memmove on the same buffer.
#include "engine/core/shortcopy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ShortCopy, MovesAsMemmoveDoesForEveryLengthAndOverlap) {
  constexpr int SIZE = 40;
  for (size_t n = 0; n <= 12; ++n) {
    for (int from = 0; from + (int)n <= SIZE; from += 1) {
      for (int to = 0; to + (int)n <= SIZE; to += 1) {
        char want[SIZE], got[SIZE];
        for (int i = 0; i < SIZE; ++i) want[i] = got[i] = (char)('a' + i % 26);
        memmove(want + to, want + from, n);
        txt_move_short(got + to, got + from, n);
        ASSERT_EQ(memcmp(want, got, SIZE), 0) << "n " << n << " from " << from << " to " << to;
      }
    }
  }
}

}  // namespace
