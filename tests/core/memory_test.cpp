// The block allocator's two sources, the tracking report and the
// line-buffer arena.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/output/output.h"
#include "support/recorder.h"

static unsigned char source_of(void *p) { return static_cast<unsigned char *>(p)[-8]; }

TEST(MemAlloc, HeapBelowThresholdMappedFromIt) {
  struct Case {
    uint32_t size;
    unsigned char source;
  } cases[] = {{1, 1}, {4194295, 1}, {4194296, 0}, {16u << 20, 0}};
  for (const Case &c : cases) {
    unsigned char *p = static_cast<unsigned char *>(mem_alloc(c.size));
    ASSERT_NE(p, nullptr) << c.size;
    EXPECT_EQ(source_of(p), c.source) << c.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    p[0] = 1;
    p[c.size - 1] = 2;  // the whole request is usable
    mem_free(p);
  }
}

TEST(MemAlloc, ZeroGivesDistinctBlocks) {
  void *a = mem_alloc(0);
  void *b = mem_alloc(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  static_cast<char *>(a)[0] = 'x';
  mem_free(a);
  mem_free(b);
}

TEST(MemAlloc, SizeNearFourGigabytesDoesNotWrap) {
  // size + header must not wrap to a few bytes: either the whole request is
  // mapped, or the allocation fails.
  void *p = mem_alloc(UINT32_MAX - 3);
  if (p) {
    EXPECT_EQ(source_of(p), 0);
    static_cast<char *>(p)[UINT32_MAX - 4] = 1;
    mem_free(p);
  }
}

static int fail_calls = 0;
static bool fail_always(uint32_t) {
  ++fail_calls;
  return true;
}

TEST(MemAlloc, FailureHookRefusesWithoutMessage) {
  OutputRecorder rec;
  mem_fail_hook = fail_always;
  fail_calls = 0;
  EXPECT_EQ(mem_alloc(10), nullptr);
  EXPECT_EQ(mem_alloc_raw(10u << 20), nullptr);
  mem_fail_hook = nullptr;
  EXPECT_EQ(fail_calls, 2);
  EXPECT_EQ(rec.all(), "");
}

// Freed mapped blocks kept for reuse: the same pages come back for a
// request they hold, cut to it or grown, plain mem_alloc still maps fresh
// zeroed memory, and what is kept never passes the limit.
TEST(MemKept, FreedMappedBlocksServeTheNextRequests) {
  mem_kept_release();
  constexpr uint32_t MB = 1u << 20;
  struct Case {
    uint32_t first, second;  // sizes freed, then asked for
    bool same_start;         // the second block starts where the first did
  } const cases[] = {{8 * MB, 8 * MB, true}, {16 * MB, 6 * MB, true}, {8 * MB, 20 * MB, false}};
  for (const Case &c : cases) {
    auto *a = static_cast<unsigned char *>(mem_alloc_reuse(c.first));
    ASSERT_NE(a, nullptr);
    memset(a, 0x5a, c.first);
    mem_free(a);
    EXPECT_GE(mem_kept_bytes(), (uint64_t)c.first);
    auto *b = static_cast<unsigned char *>(mem_alloc_reuse(c.second));
    ASSERT_NE(b, nullptr);
    if (c.same_start) {
      EXPECT_EQ(b, a) << c.first << " then " << c.second;
    }
    // A block grown from a kept one keeps its bytes; the rest is fresh.
    EXPECT_EQ(b[0], 0x5a) << c.first << " then " << c.second;
    if (c.second > c.first) {
      EXPECT_EQ(b[c.second - 1], 0) << c.first << " then " << c.second;
    }
    b[c.second - 1] = 1;
    // A block cut from a larger one leaves its rest kept.
    if (c.first > c.second && c.first - c.second >= MEM_HEAP_THRESHOLD) {
      EXPECT_GE(mem_kept_bytes(), (uint64_t)(c.first - c.second - 4096));
    }
    mem_free(b);
    mem_kept_release();
    EXPECT_EQ(mem_kept_bytes(), 0u);
  }
  // mem_alloc does not take kept memory: its mapped bytes are zero.
  auto *d = static_cast<unsigned char *>(mem_alloc_reuse(8 * MB));
  ASSERT_NE(d, nullptr);
  memset(d, 0xff, 8 * MB);
  mem_free(d);
  auto *z = static_cast<unsigned char *>(mem_alloc(8 * MB));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(z[8 * MB - 1], 0);
  mem_free(z);
  mem_kept_release();
}

TEST(MemKept, NoMoreThanTheLimitIsKept) {
  mem_kept_release();
  constexpr uint32_t SIZE = 300u << 20;  // four of them pass 1 GB
  std::vector<void *> blocks;
  for (int i = 0; i < 5; ++i) {
    void *p = mem_alloc_reuse(SIZE);
    ASSERT_NE(p, nullptr);
    blocks.push_back(p);
  }
  for (void *p : blocks) {
    mem_free(p);
    EXPECT_LE(mem_kept_bytes(), MEM_KEEP_MAX);
  }
  EXPECT_GE(mem_kept_bytes(), 3 * (uint64_t)SIZE);
  // One larger than the limit goes back at once.
  void *big = mem_alloc_reuse((uint32_t)(MEM_KEEP_MAX + (1u << 20)));
  if (big) {
    const uint64_t kept = mem_kept_bytes();
    mem_free(big);
    EXPECT_EQ(mem_kept_bytes(), kept);
  }
  // Small blocks come from the heap and are never kept, and plain mapped
  // blocks (the data area's) go back to the system when freed.
  mem_free(mem_alloc(1000));
  mem_kept_release();
  mem_free(mem_alloc(8u << 20));
  mem_free(mem_alloc(1000));
  EXPECT_EQ(mem_kept_bytes(), 0u);
}

static std::vector<std::string> lines_of(const std::string &s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(MemTrack, ReportOfAFullTable) {
  OutputRecorder rec;
  mem_track_reset();
  std::vector<void *> blocks;
  for (int i = 0; i < 21; ++i) blocks.push_back(mem_alloc_tracked(16, i == 0 ? "abcdefghij" : "t"));
  EXPECT_EQ(mem_track_total(), 320u);
  mem_report(nullptr);
  std::vector<std::string> lines = lines_of(rec.all());
  ASSERT_EQ(lines.size(), 23u);  // count, 20 entries, notice, total
  EXPECT_EQ(lines[0], "mtr.n = 20");
  EXPECT_EQ(lines[1].substr(0, 15), " 0.            ");
  EXPECT_NE(lines[1].find("+       10 = "), std::string::npos) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 11), "  (abcdefg)");
  for (int i = 2; i <= 20; ++i) EXPECT_EQ(lines[i].substr(lines[i].size() - 5), "  (t)");
  EXPECT_EQ(lines[21], "NTRACKS too small");
  EXPECT_EQ(lines[22], "total fixed = 140 (320)");
  for (void *p : blocks) mem_free(p);
  mem_track_reset();
}

TEST(MemTrack, EntryAddressesAndDataArea) {
  OutputRecorder rec;
  mem_track_reset();
  void *a = mem_alloc_tracked(32, "one");
  mem_report(a);  // the data area lies inside the only block: below its end
  char expect[128];
  snprintf(expect, sizeof expect, " 0.            %08" PRIxPTR " + %8x = %08" PRIxPTR "  (one)\n",
           (uintptr_t)a, 32u, (uintptr_t)a + 32);
  snprintf(expect + strlen(expect), sizeof expect - strlen(expect), "--.           %08" PRIxPTR "\n",
           (uintptr_t)a);
  EXPECT_EQ(rec.all(), std::string("mtr.n = 1\n") + expect + "total fixed = 20 (32)\n");
  mem_free(a);
  mem_track_reset();
  rec.clear();
  mem_report(nullptr);
  EXPECT_EQ(rec.all(), "mtr.n = 0\n");
}

TEST(MemTrack, FailedAllocationRecordedWithSizeZero) {
  mem_track_reset();
  mem_fail_hook = fail_always;
  EXPECT_EQ(mem_alloc_tracked(100, "gone"), nullptr);
  mem_fail_hook = nullptr;
  EXPECT_EQ(mem_track_total(), 0u);
  mem_track_reset();
}

class Arena : public ::testing::Test {
 protected:
  void SetUp() override {
    mem_track_reset();
    ASSERT_FALSE(achar_init(&size));
  }
  void TearDown() override {
    achar_free();
    mem_track_reset();
  }
  uint32_t size = 0;
};

TEST_F(Arena, HoldsFourLines) {
  EXPECT_EQ(size, 660800u);
  EXPECT_EQ(achar_avail(), 660800u);
  char *lines[4];
  for (char *&l : lines) ASSERT_NE(l = achar_line(), nullptr);
  EXPECT_EQ(lines[3] - lines[0], 3 * 165200);
  EXPECT_EQ(achar_avail(), 0u);
  achar_release(lines[0]);
  EXPECT_EQ(achar_avail(), 660800u);
}

TEST_F(Arena, ExactRemainderThenOneByteTooMany) {
  OutputRecorder rec;
  char *first = achar_alloc(1000);
  ASSERT_NE(first, nullptr);
  size_t left = achar_avail();
  EXPECT_EQ(left, 660800u - 1000);
  char *rest = achar_alloc(left);
  ASSERT_NE(rest, nullptr);
  rest[left - 1] = 'x';
  achar_release(rest);
  EXPECT_EQ(rec.all(), "");

  out_class = OUT_RESULT;
  EXPECT_EQ(achar_alloc(left + 1), nullptr);
  ASSERT_EQ(rec.writes.size(), 1u);
  EXPECT_EQ(rec.writes[0].text, "unexpectedly out of memory\n");
  EXPECT_EQ(rec.writes[0].cls, OUT_ERROR);
  EXPECT_EQ(out_class, OUT_RESULT);
  EXPECT_EQ(achar_avail(), left);  // top unchanged
  EXPECT_EQ(achar_alloc(SIZE_MAX), nullptr);
  EXPECT_EQ(achar_avail(), left);
  achar_release(first);
}

TEST_F(Arena, ReleaseToAMarkFreesLaterTakes) {
  char *outer = achar_alloc(100);
  char *inner = achar_alloc(200);
  ASSERT_NE(achar_alloc(300), nullptr);
  ASSERT_NE(inner, nullptr);
  achar_release(nullptr);
  EXPECT_EQ(achar_avail(), 660800u - 600);
  achar_release(outer);
  EXPECT_EQ(achar_avail(), 660800u);
  EXPECT_EQ(achar_alloc(10), outer);  // the next take starts at the mark again
  achar_release(outer);
}

TEST_F(Arena, TrackedUnderItsTag) {
  OutputRecorder rec;
  mem_report(nullptr);
  EXPECT_NE(rec.all().find("  (achar)\n"), std::string::npos);
}

TEST(ArenaInit, RefusedAllocationReportsFailure) {
  mem_fail_hook = fail_always;
  EXPECT_TRUE(achar_init(nullptr));
  mem_fail_hook = nullptr;
  OutputRecorder rec;
  EXPECT_EQ(achar_alloc(1), nullptr);  // no arena: every take fails
  achar_free();
  mem_track_reset();
}
