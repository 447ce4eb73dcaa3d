// The shuffle generator's first draw and state, byte reversal, factorials
// and the machine epsilon.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/cells.h"
#include "engine/interp/shuffle.h"

TEST(Shuffle, FirstDrawFromTheStartingSeed) {
  int32_t saved = rand_seed_get();
  rand_seed_set(1001);
  rand_range_set(0, 10);
  EXPECT_EQ(rand_range_draw(), 0);
  EXPECT_EQ(rand_seed_get(), 69037969);
  // The products wrap in 32 bits before the mask.
  rand_seed_set(2147483646);
  (void)rand_range_draw();
  EXPECT_EQ(rand_seed_get(), (int32_t)((2147483646ull * 68969ull) % 2147483648ull));
  rand_seed_set(0);
  rand_range_set(5, 9);
  EXPECT_EQ(rand_range_draw(), 5);
  rand_seed_set(saved);
}

TEST(Shuffle, DrawsInBulkAreTheDrawsOneByOne) {
  // Counts below, at and past the bulk draws' blocks, seeds at the ends of
  // the state's range, and draw ranges narrow, wide and of one value.
  struct Case {
    int32_t seed, low, high;
    int64_t n;
  };
  const Case cases[] = {
      {1001, 1, 10000000, 1},        {1001, 1, 10000000, 7},   {1001, 1, 10000000, 8},
      {1001, 1, 10000000, 9},        {1001, 1, 10000000, 4099}, {0, 5, 9, 17},
      {1, -3, 3, 64},                {2147483646, 1, 2, 33},    {2147483647, 1, 100, 24},
      {69037969, 100, 2000000000, 1000}, {12345, 7, 7, 16},     {999, 1, 2147483647, 40},
  };
  const int32_t saved = rand_seed_get();
  for (const Case &c : cases) {
    std::vector<int32_t> one(c.n), bulk(c.n + 1, -77);
    rand_seed_set(c.seed);
    rand_range_set(c.low, c.high);
    for (int32_t &d : one) d = rand_range_draw();
    const int32_t state = rand_seed_get();
    rand_seed_set(c.seed);
    rand_range_draws(bulk.data(), c.n);
    EXPECT_EQ(rand_seed_get(), state) << c.seed << " " << c.n;
    EXPECT_EQ(bulk.back(), -77) << "wrote past the count";
    bulk.pop_back();
    EXPECT_EQ(bulk, one) << c.seed << " " << c.low << ".." << c.high << " " << c.n;
  }
  rand_seed_set(saved);
}

TEST(Shuffle, ByteSwapFactorialEpsilon) {
  unsigned char b[4] = {1, 2, 3, 4};
  byte_swap(b, 4);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(b[3], 1);
  EXPECT_TRUE(std::isfinite(math_factorial(167)));
  EXPECT_TRUE(is_missing(math_factorial(168)));
  EXPECT_TRUE(is_missing(math_factorial(2.5)));
  EXPECT_TRUE(is_missing(math_factorial(-1)));
  EXPECT_EQ(math_factorial(0), 1);
  EXPECT_EQ(math_factorial(10), 3628800);
  EXPECT_EQ(math_epsilon(1), std::ldexp(1.0, -52));
  EXPECT_EQ(math_epsilon(-8), std::ldexp(1.0, -49));
  EXPECT_TRUE(is_missing(math_epsilon(sys_missing)));
}
