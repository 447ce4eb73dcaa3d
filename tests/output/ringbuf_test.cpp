// The line ring buffer: sizes, dropping the oldest lines, lookups across
// the wrap, lines that never fit, replacing the newest line, the cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/output/ringbuf.h"

namespace {

std::string line_of(LineRing *rb, int32_t n) {
  int32_t len = -1;
  const unsigned char *p = ringbuf_line(rb, n, &len);
  if (!p) return len == 0 ? "<null>" : "<bad>";
  return std::string(reinterpret_cast<const char *>(p), (size_t)len);
}

std::string text_for(int i) { return "line " + std::to_string(i) + std::string((size_t)(i % 37), '*'); }

struct Ring {
  LineRing *rb;
  explicit Ring(int32_t size) : rb(ringbuf_new(size, nullptr)) {}
  ~Ring() { ringbuf_free(rb); }
  int32_t add(const std::string &t) { return ringbuf_add(rb, t.data(), (int32_t)t.size()); }
};

}  // namespace

TEST(RingBuf, SizesAndCallerMemory) {
  Ring r(500);
  ASSERT_NE(r.rb, nullptr);
  EXPECT_EQ(ringbuf_capacity(r.rb), 1000);
  alignas(8) unsigned char small[500];
  EXPECT_EQ(ringbuf_new(500, small), nullptr);
  alignas(8) unsigned char mem[2000];
  LineRing *own = ringbuf_new(2000, mem);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(ringbuf_capacity(own), 2000 - RINGBUF_HEADER);
  EXPECT_EQ(ringbuf_add(own, "x", 1), 1);
  EXPECT_EQ(line_of(own, 1), "x");
  ringbuf_free(own);  // memory of the caller: nothing is freed
}

TEST(RingBuf, FillingDropsTheOldestAndEveryHeldLineComesBackAcrossTheWrap) {
  Ring r(1000);
  std::vector<std::string> added{""};  // added[n] is line n
  for (int i = 1; i <= 400; ++i) {
    added.push_back(text_for(i));
    ASSERT_EQ(r.add(added.back()), i);
    const int32_t first = ringbuf_first(r.rb);
    ASSERT_EQ(ringbuf_next_number(r.rb), i + 1);
    // The held lines form one run first..i, each with its own text.
    int32_t bytes = 0;
    for (int32_t n = first; n <= i; ++n) {
      ASSERT_EQ(line_of(r.rb, n), added[(size_t)n]) << "line " << n << " after " << i;
      bytes += (int32_t)added[(size_t)n].size() + 8;
    }
    ASSERT_LE(bytes, 1000);
    if (first > 1) {
      EXPECT_EQ(line_of(r.rb, first - 1), "<null>");
      // Lines are dropped only for room: what is held fills the area but
      // for the end left over at a wrap and the room of the next line.
      EXPECT_GE(bytes, 1000 - 2 * 64);
    }
  }
  EXPECT_GT(ringbuf_first(r.rb), 300);
  EXPECT_EQ(line_of(r.rb, 401), "<null>");
  EXPECT_EQ(line_of(nullptr, 1), "<null>");
}

TEST(RingBuf, ALineLargerThanTheAreaReturnsZeroAndChangesNothing) {
  Ring r(1000);
  ASSERT_EQ(r.add("kept"), 1);
  EXPECT_EQ(r.add(std::string(990, 'x')), 0);
  EXPECT_EQ(ringbuf_first(r.rb), 1);
  EXPECT_EQ(ringbuf_next_number(r.rb), 2);
  EXPECT_EQ(line_of(r.rb, 1), "kept");
  // The largest line that fits takes the whole area and drops the rest.
  EXPECT_EQ(r.add(std::string(1000 - 16, 'y')), 2);
  EXPECT_EQ(line_of(r.rb, 1), "<null>");
  EXPECT_EQ(line_of(r.rb, 2), std::string(984, 'y'));
}

TEST(RingBuf, ReplacingTheNewestLineKeepsItsNumber) {
  Ring r(1000);
  r.add("a");
  ASSERT_EQ(r.add("b"), 2);
  for (const char *t : {"b1", "b22", "b333"}) EXPECT_EQ(ringbuf_replace_last(r.rb, t, (int32_t)strlen(t)), 2);
  EXPECT_EQ(ringbuf_next_number(r.rb), 3);
  EXPECT_EQ(line_of(r.rb, 1), "a");
  EXPECT_EQ(line_of(r.rb, 2), "b333");
  // The only line of a buffer keeps its number too.
  Ring one(1000);
  one.add("x");
  EXPECT_EQ(ringbuf_replace_last(one.rb, "yy", 2), 1);
  EXPECT_EQ(ringbuf_first(one.rb), 1);
  EXPECT_EQ(line_of(one.rb, 1), "yy");
  // Replacing across a wrap, many times, keeps every earlier line.
  Ring w(1000);
  for (int i = 1; i <= 60; ++i) {
    w.add(text_for(i));
    for (int k = 0; k < 3; ++k) {
      std::string t = text_for(i) + std::string((size_t)k * 5, '+');
      ASSERT_EQ(ringbuf_replace_last(w.rb, t.data(), (int32_t)t.size()), i);
      ASSERT_EQ(line_of(w.rb, i), t);
    }
    for (int32_t n = ringbuf_first(w.rb); n < i; ++n)
      ASSERT_EQ(line_of(w.rb, n), text_for(n) + std::string(10, '+'));
    ASSERT_GT(i < 30 || ringbuf_first(w.rb) > 1, 0);
  }
}

TEST(RingBuf, ARepeatedLookupWalksNoEntry) {
  Ring r(5000);
  for (int i = 1; i <= 100; ++i) r.add(text_for(i));
  (void)line_of(r.rb, 50);
  const uint64_t before = ringbuf_walk_steps;
  EXPECT_EQ(line_of(r.rb, 50), text_for(50));
  EXPECT_EQ(ringbuf_walk_steps, before);
  // A neighbour of the cached line is one step away.
  EXPECT_EQ(line_of(r.rb, 51), text_for(51));
  EXPECT_EQ(ringbuf_walk_steps, before + 1);
  // An addition clears the cache.
  r.add("new");
  (void)line_of(r.rb, 51);
  EXPECT_GT(ringbuf_walk_steps, before + 1);
}

TEST(RingBuf, NeighboursAndClearing) {
  Ring r(1000);
  r.add("a");
  r.add("b");
  ringbuf_clear(r.rb);
  EXPECT_EQ(ringbuf_first(r.rb), 1);
  EXPECT_EQ(ringbuf_next_number(r.rb), 1);
  EXPECT_EQ(line_of(r.rb, 1), "<null>");
  EXPECT_EQ(r.add("c"), 1);
  EXPECT_EQ(ringbuf_next(r.rb, RINGBUF_HEADER), 0);
  EXPECT_EQ(ringbuf_prev(r.rb, RINGBUF_HEADER), 0);
  r.add("d");
  EXPECT_EQ(ringbuf_next(r.rb, RINGBUF_HEADER), RINGBUF_HEADER + 8 + 1);
  EXPECT_EQ(ringbuf_prev(r.rb, RINGBUF_HEADER + 9), RINGBUF_HEADER);
  ringbuf_drop_range(r.rb, RINGBUF_HEADER, RINGBUF_HEADER + 1);
  EXPECT_EQ(ringbuf_first(r.rb), 2);
  EXPECT_EQ(line_of(r.rb, 2), "d");
}
