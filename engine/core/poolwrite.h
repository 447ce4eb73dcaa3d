// A file written from chunks made on the worker pool: the chunks of a run
// are made at once while the engine's thread writes, in order, those of the
// run before, so that the file is the same however the chunks were shared
// out and two runs' buffers are all that is held.
#pragma once
#include <cstdint>

// Chunks a run makes; buffer slots go from 0 to 2 * POOLWRITE_RUN - 1.
constexpr int64_t POOLWRITE_RUN = 64;

struct PoolWrite {
  // On the engine's thread before the run of chunks [first, first + count):
  // 0, or a code that ends the writing (a Break, 1).  May be null.
  int (*before_run)(void *ctx, int64_t first, int64_t count);
  // On any thread of the pool: makes chunk k into buffer slot.  It touches
  // the slot and reads what nobody changes during the run, nothing else.
  void (*make)(void *ctx, int64_t k, int slot);
  // On the engine's thread, in chunk order: writes chunk k from its slot;
  // false stops the writing (a failed write, which the caller keeps).
  bool (*write)(void *ctx, int64_t k, int slot);
  void *ctx;
  // Whether a Break seen between chunks stops the writing; else the chunks
  // are all made and written, and the Break is left pending.
  bool breaks;
};

// Makes and writes chunks [0, chunks).  0 when every chunk was written or a
// write stopped it; else the code of before_run, 1 for a Break seen between
// chunks (when breaks is set) or a termination request seen between writes
// (whatever breaks says), or the code of a make that threw: 909 when
// the heap refused a buffer, and the chunks before that one are then
// written, *written (when given) of them, and the caller writes the rest as
// one thread does, without the pool's buffers; 9948 (an internal error)
// ends the writing.
[[nodiscard]] int poolwrite_run(int64_t chunks, const PoolWrite &w, int64_t *written = nullptr);
