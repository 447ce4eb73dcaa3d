// The two workers of a block run: the caller's thread and one more take the
// next block in turn from a shared counter (so that a thread the system
// holds back leaves its share to the other), read it at its own offset and
// place it; the first block that fails stops both at that block.
#include "engine/core/blockread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "engine/core/dtafile.h"

namespace {
struct BlockRun {
  int fd;
  off_t start;
  size_t block;
  int64_t blocks;
  int64_t last_bytes;  // of the last block
  BlockPlace place;
  void *ctx;
  std::atomic<int64_t> next{0};     // the next block to take
  std::atomic<int64_t> stop_at{0};  // no block from here on is taken
  std::mutex mu;
  int64_t failed_at = 0;  // under mu: the first block that failed (blocks: none)
  int rc = 0;             // under mu: its code
};
}  // namespace

// Exactly n bytes at offset at: 688 at the end of the file, 692 for a failed
// read.  No Break reaches the second thread, and a regular file's read is
// not broken off by one on the first, so an interrupted read is retried.
static int pread_whole(int fd, unsigned char *p, size_t n, off_t at) {
  size_t done = 0;
  while (done < n) {
    const ssize_t r = pread(fd, p + done, n - done, at + (off_t)done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return DTA_READ_ERROR;
    if (r == 0) return DTA_CORRUPT;
    done += (size_t)r;
  }
  return 0;
}

static void run_blocks(BlockRun *r, unsigned char *buffer) {
  for (;;) {
    const int64_t k = r->next.fetch_add(1, std::memory_order_relaxed);
    if (k >= r->stop_at.load(std::memory_order_relaxed)) return;
    const size_t n = k + 1 == r->blocks ? (size_t)r->last_bytes : r->block;
    if (int rc = pread_whole(r->fd, buffer, n, r->start + (off_t)(k * (int64_t)r->block))) {
      std::lock_guard<std::mutex> lock(r->mu);
      // A later block may fail first on the other thread; the earliest wins,
      // as it would reading in file order.
      if (k < r->failed_at) {
        r->failed_at = k;
        r->rc = rc;
        r->stop_at.store(k, std::memory_order_relaxed);
      }
      return;
    }
    r->place(r->ctx, k, buffer, n);
  }
}

// The second worker, with a buffer of its own; without memory for it the
// caller's thread does all.
static void helper(BlockRun *r) {
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[r->block]);
  if (buffer) run_blocks(r, buffer.get());
}

int blockread_run(int fd, size_t block, int64_t total, BlockPlace place, void *ctx) {
  if (block == 0 || total <= 0) return 0;
  BlockRun r;
  r.fd = fd;
  r.start = lseek(fd, 0, SEEK_CUR);
  if (r.start < 0) return DTA_READ_ERROR;
  r.block = block;
  r.blocks = (total + (int64_t)block - 1) / (int64_t)block;
  r.last_bytes = total - (r.blocks - 1) * (int64_t)block;
  r.place = place;
  r.ctx = ctx;
  r.stop_at.store(r.blocks);
  r.failed_at = r.blocks;
  std::unique_ptr<unsigned char[]> buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
  std::thread second;
  if (r.blocks > 1) {
    // Every signal blocked in the new thread (it inherits the mask), so that
    // a Break is always taken by the caller's thread.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      second = std::thread(helper, &r);
    } catch (const std::exception &) {
      // No thread to be had: this one reads every block.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  run_blocks(&r, buffer.get());
  if (second.joinable()) second.join();
  if (r.rc) return r.rc;
  return lseek(fd, r.start + (off_t)total, SEEK_SET) < 0 ? DTA_READ_ERROR : 0;
}
