// Block runs on two threads: every block placed with the file's bytes, the
// last one short, the file left after the run; a file that ends early or is
// cut while read (688) and a read that fails in the middle (692), each after
// the blocks before it were placed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/blockread.h"
#include "scratch_dir.h"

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

TEST_F(BlockRunFile, AFileCutWhileReadIs688AfterTheBlocksBeforeTheCut) {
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

}  // namespace
