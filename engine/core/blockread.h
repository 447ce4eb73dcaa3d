// Reading a run of equal blocks of a regular file on the worker pool: each
// thread reads a block into a buffer of its own and places it itself, so
// that the system's copies of some blocks and the placing of others run
// side by side while each buffer stays in its own processor's cache.
#pragma once
#include <cstddef>
#include <cstdint>

// Places block k (n bytes, the caller's to change) of a run.  It is called
// on any thread of the pool, for several blocks at once, so it may touch
// nothing but what belongs to block k alone.
using BlockPlace = void (*)(void *ctx, int64_t k, unsigned char *data, size_t n);

// Reads total bytes of the regular file fd from its position, in blocks of
// block bytes (the last one what remains), and hands every block to place.
// 0, with the position at the end of the run; else the code of the first
// block in the file that could not be read whole: 688 when the file ended
// before it did (one cut short while being read), 692 when a read failed.
// Every block before that one was placed; the position is then anywhere.
// Each block is placed once.  A Break does not stop the run: it is left
// pending for the caller's next poll.  With one thread, or no buffer to be
// had on a worker, the caller's thread reads the blocks.
[[nodiscard]] int blockread_run(int fd, size_t block, int64_t total, BlockPlace place, void *ctx);
