// Block runs on the worker pool: a range is one block, read at its own
// offset into the buffer of the thread that runs it and placed there; the
// first block that fails, in file order, gives the run its code.
#include "engine/core/blockread.h"

#include <unistd.h>

#include <memory>
#include <new>
#include <vector>

#include "engine/core/dtafile.h"
#include "engine/core/filexfer.h"
#include "engine/core/workpool.h"

namespace {

// A range that found no memory for its thread's buffer: the caller's
// thread reads the blocks left.
constexpr int BLOCK_NO_BUFFER = -1;

struct BlockRun {
  int fd;
  off_t start;
  size_t block;
  int64_t blocks;
  int64_t last_bytes;  // of the last block
  BlockPlace place;
  void *ctx;
  // Made by each thread itself.
  PoolScratch<std::unique_ptr<unsigned char[]>> buffers;
  // Per block: placed.  Each slot is written by the range of its block only.
  std::vector<unsigned char> placed;
};

}  // namespace

// Exactly n bytes at offset at: 688 at the end of the file, 692 for a failed
// read.
static int pread_whole(int fd, unsigned char *p, size_t n, off_t at) {
  const int64_t got = file_pread_full(fd, p, n, at);
  if (got < 0) return DTA_READ_ERROR;
  return (size_t)got < n ? DTA_CORRUPT : 0;
}

static int read_and_place(BlockRun *r, int64_t k, unsigned char *buffer) {
  const size_t n = k + 1 == r->blocks ? (size_t)r->last_bytes : r->block;
  if (int rc = pread_whole(r->fd, buffer, n, r->start + (off_t)(k * (int64_t)r->block))) return rc;
  r->place(r->ctx, k, buffer, n);
  r->placed[(size_t)k] = 1;
  return 0;
}

static int block_range(void *ctx, int64_t, int64_t begin, int64_t end) {
  BlockRun *r = static_cast<BlockRun *>(ctx);
  std::unique_ptr<unsigned char[]> &buffer = r->buffers.mine();
  if (!buffer) buffer.reset(new (std::nothrow) unsigned char[r->block]);
  if (!buffer) return BLOCK_NO_BUFFER;
  for (int64_t k = begin; k < end; ++k)
    if (int rc = read_and_place(r, k, buffer.get())) return rc;
  return 0;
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
  r.placed.assign((size_t)r.blocks, 0);
  std::unique_ptr<unsigned char[]> mine = std::make_unique_for_overwrite<unsigned char[]>(block);
  int64_t from = 0;
  if (r.blocks > 1 && pool_threads() > 1) {
    r.buffers.make();
    int64_t done = 0;
    const int rc = pool_for(r.blocks, 1, block_range, &r, &done);
    // A Break does not stop a load (the Break is taken after it), and a
    // thread without a buffer, or without memory for what its range needed
    // (909 from the pool), leaves its blocks to this one: the blocks not
    // placed yet are read here.
    if (rc != 0 && rc != 1 && rc != BLOCK_NO_BUFFER && !pool_rc_no_memory(rc)) return rc;
    from = rc == 0 ? r.blocks : done;
  }
  for (int64_t k = from; k < r.blocks; ++k)
    if (!r.placed[(size_t)k])
      if (int rc = read_and_place(&r, k, mine.get())) return rc;
  return lseek(fd, r.start + (off_t)total, SEEK_SET) < 0 ? DTA_READ_ERROR : 0;
}
