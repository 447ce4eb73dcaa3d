// Block runs on the pool: every block placed once with the file's bytes, the
// last one short, the file left after the run, at every thread count; a
// file that ends early or is cut while read (688) and a read that fails in
// the middle (692), each after the blocks before it were placed; a Break
// that does not stop the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/blockread.h"
#include "engine/core/workpool.h"
#include "support/pool_threads.h"
#include "scratch_dir.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

std::string pattern(size_t n) {
  std::string s(n, 0);
  uint32_t x = 7;
  for (char &c : s) {
    x = x * 1103515245u + 12345u;
    c = (char)(x >> 24);
  }
  return s;
}

// What a run placed: each block's bytes at its own offset, and which blocks.
struct Placed {
  size_t block = 0;
  std::string bytes;
  std::vector<std::atomic<int>> times;
  Placed(size_t block, size_t total, size_t blocks) : block(block), bytes(total, '\0'), times(blocks) {}
  static void place(void *ctx, int64_t k, unsigned char *data, size_t n) {
    auto *p = static_cast<Placed *>(ctx);
    std::copy(data, data + n, p->bytes.begin() + (ptrdiff_t)((size_t)k * p->block));
    data[0] ^= 1;  // the block is the placer's to change
    ++p->times[(size_t)k];
  }
  std::vector<int> which() const {
    std::vector<int> w;
    for (size_t k = 0; k < times.size(); ++k)
      if (times[k]) w.push_back(times[k] == 1 ? (int)k : -1);
    return w;
  }
};

struct BlockRunFile : ::testing::Test {
  ScratchDir dir;
  int fd = -1;
  void open_with(const std::string &bytes) {
    if (fd >= 0) close(fd);
    ScratchDir::write(dir / "f", bytes);
    fd = open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
  }
  void TearDown() override {
    if (fd >= 0) close(fd);
  }
};

TEST_F(BlockRunFile, EveryBlockIsPlacedOnceAndTheFileStandsAfterTheRun) {
  const struct {
    size_t block;
    int64_t total;
  } cases[] = {{4096, 3 * 4096}, {4096, 3 * 4096 + 100}, {4096, 100}, {1, 7}, {65536, 40 * 65536 + 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.block) + " / " + std::to_string(c.total));
    const std::string bytes = pattern((size_t)c.total + 60);  // more before and after the run
    open_with(bytes);
    ASSERT_EQ(lseek(fd, 10, SEEK_SET), 10);
    const size_t blocks = (size_t)((c.total + (int64_t)c.block - 1) / (int64_t)c.block);
    Placed p(c.block, (size_t)c.total, blocks);
    ASSERT_EQ(blockread_run(fd, c.block, c.total, Placed::place, &p), 0);
    EXPECT_EQ(p.bytes, bytes.substr(10, (size_t)c.total));
    std::vector<int> all(blocks);
    for (size_t k = 0; k < blocks; ++k) all[k] = (int)k;
    EXPECT_EQ(p.which(), all);  // each once
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 10 + c.total);
  }
}

TEST_F(BlockRunFile, AFileThatEndsEarlyIs688AfterTheBlocksBeforeTheEnd) {
  const std::string bytes = pattern(2 * 4096 + 1000);
  open_with(bytes);
  Placed p(4096, 5 * 4096, 5);
  EXPECT_EQ(blockread_run(fd, 4096, 5 * 4096, Placed::place, &p), 688);
  EXPECT_EQ(p.which(), (std::vector<int>{0, 1}));
  EXPECT_EQ(p.bytes.substr(0, 2 * 4096), bytes.substr(0, 2 * 4096));
}

// The file is cut in its third block while the first is placed; the other
// placings wait for the cut, so that the run meets it whichever thread
// reads which block.
std::string cut_path;
std::atomic<bool> cut{false};
void place_and_cut(void *ctx, int64_t k, unsigned char *data, size_t n) {
  if (k == 0) {
    EXPECT_EQ(truncate(cut_path.c_str(), 2 * 4096 + 1000), 0);
    cut = true;
  }
  while (!cut) std::this_thread::yield();
  Placed::place(ctx, k, data, n);
}

// On two threads (the engine's and one worker), as the run was first
// built: the blocks after the cut are not placed either.
TEST_F(BlockRunFile, AFileCutWhileReadIs688AfterTheBlocksBeforeTheCut) {
  PoolThreads pt(2);
  open_with(pattern(64 * 4096));
  cut_path = dir / "f";
  cut = false;
  Placed p(4096, 64 * 4096, 64);
  EXPECT_EQ(blockread_run(fd, 4096, 64 * 4096, place_and_cut, &p), 688);
  EXPECT_EQ(p.which(), (std::vector<int>{0, 1}));
}

TEST_F(BlockRunFile, AReadThatFailsInTheMiddleIs692AfterTheBlocksBeforeIt) {
  // Memory read through /proc/self/mem: two pages of a file mapped over
  // four, so that reading the third page fails (EIO) as a damaged disk would.
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  const std::string bytes = pattern(2 * page);
  open_with(bytes);
  void *map = mmap(nullptr, 4 * page, PROT_READ, MAP_SHARED, fd, 0);
  ASSERT_NE(map, MAP_FAILED);
  int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(mem, 0);
  const off_t at = (off_t)reinterpret_cast<uintptr_t>(map);
  ASSERT_EQ(lseek(mem, at, SEEK_SET), at);
  Placed p(page, 4 * page, 4);
  EXPECT_EQ(blockread_run(mem, page, 4 * (int64_t)page, Placed::place, &p), 692);
  EXPECT_EQ(p.which(), (std::vector<int>{0, 1}));
  EXPECT_EQ(p.bytes.substr(0, 2 * page), bytes);
  close(mem);
  munmap(map, 4 * page);
}

// The parallel cases, which the ThreadSanitizer build runs.
struct BlockRunThreads : BlockRunFile {};

// The cases above at every thread count: the same blocks, each placed once.
TEST_F(BlockRunThreads, EveryBlockIsPlacedOnce) {
  const struct {
    size_t block;
    int64_t total;
  } cases[] = {{4096, 3 * 4096 + 100}, {4096, 100}, {1, 7}, {512, 40 * 512 + 1}, {4096, 2 * 4096}};
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    for (const auto &c : cases) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(c.block) + " / " +
                   std::to_string(c.total));
      const std::string bytes = pattern((size_t)c.total + 30);
      open_with(bytes);
      ASSERT_EQ(lseek(fd, 7, SEEK_SET), 7);
      const size_t blocks = (size_t)((c.total + (int64_t)c.block - 1) / (int64_t)c.block);
      Placed p(c.block, (size_t)c.total, blocks);
      ASSERT_EQ(blockread_run(fd, c.block, c.total, Placed::place, &p), 0);
      EXPECT_EQ(p.bytes, bytes.substr(7, (size_t)c.total));
      std::vector<int> all(blocks);
      for (size_t k = 0; k < blocks; ++k) all[k] = (int)k;
      EXPECT_EQ(p.which(), all);
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 7 + c.total);
    }
  }
}

// A file that ends in block 2 (of 5, or of 64): 688 at every thread count,
// the blocks before it placed once; blocks after it may have been placed
// too (the run's effects past the failing block are void), never twice.
TEST_F(BlockRunThreads, TheFirstShortBlockStopsTheRun) {
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    for (int64_t blocks : {int64_t(5), int64_t(64)}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(blocks) + " blocks");
      const std::string bytes = pattern(2 * 4096 + 1000);
      open_with(bytes);
      Placed p(4096, (size_t)blocks * 4096, (size_t)blocks);
      EXPECT_EQ(blockread_run(fd, 4096, blocks * 4096, Placed::place, &p), 688);
      const std::vector<int> w = p.which();
      ASSERT_GE(w.size(), 2u);
      EXPECT_EQ(w[0], 0);
      EXPECT_EQ(w[1], 1);
      for (int k : w) EXPECT_NE(k, -1) << "a block placed twice";
      EXPECT_EQ(p.times[2].load(), 0);
      EXPECT_EQ(p.bytes.substr(0, 2 * 4096), bytes.substr(0, 2 * 4096));
    }
  }
}

// A Break while the blocks are read leaves the run whole: every block placed
// once, 0, and the Break still pending for the caller.
TEST_F(BlockRunThreads, ABreakDoesNotStopARun) {
  break_install_handlers();
  for (int threads : {1, 3, 16}) {
    PoolThreads pt(threads);
    const std::string bytes = pattern(300 * 512);
    open_with(bytes);
    Placed p(512, bytes.size(), 300);
    static std::atomic<int> placed;
    placed = 0;
    auto place_and_break = [](void *ctx, int64_t k, unsigned char *data, size_t n) {
      if (++placed == 20) kill(getpid(), SIGINT);
      usleep(20);
      Placed::place(ctx, k, data, n);
    };
    EXPECT_EQ(blockread_run(fd, 512, (int64_t)bytes.size(), place_and_break, &p), 0) << threads;
    EXPECT_EQ(p.bytes, bytes);
    std::vector<int> all(300);
    for (int k = 0; k < 300; ++k) all[(size_t)k] = k;
    EXPECT_EQ(p.which(), all) << threads;
    EXPECT_TRUE(break_pending);
    break_pending = 0;
  }
}

}  // namespace
