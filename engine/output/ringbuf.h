// The line ring buffer: variable-length lines kept in one fixed block and
// numbered in the order added; when the block is full the oldest lines are
// dropped.  The Results pane keeps its scroll-back in one.
#pragma once
#include <cstddef>
#include <cstdint>

// The block: a 40-byte header of 32-bit offsets (from the block's start),
// then the data area.  Entries are two 32-bit ints (prev, next) and data.
struct LineRing;

constexpr int32_t RINGBUF_HEADER = 40;
constexpr int32_t RINGBUF_MIN = 1000;

// With memory, its size bytes hold the header and the data area (null when
// size is below RINGBUF_MIN); without, a block of max(size, RINGBUF_MIN)
// data bytes is allocated (null when memory is short).  Starts empty.
[[nodiscard]] LineRing *ringbuf_new(int32_t size, void *memory);
// Frees a buffer that allocated its own block.
void ringbuf_free(LineRing *rb);
void ringbuf_clear(LineRing *rb);
// Copies a line in and returns its number; 0 when it can never fit.
int32_t ringbuf_add(LineRing *rb, const void *data, int32_t len);
// Replaces the newest line, which keeps its number.
int32_t ringbuf_replace_last(LineRing *rb, const void *data, int32_t len);
// Line n and its length; null (length 0) when it is not held.
const unsigned char *ringbuf_line(LineRing *rb, int32_t n, int32_t *len);
// Numbers of the oldest line held and of the next line to be added.
int32_t ringbuf_first(const LineRing *rb);
int32_t ringbuf_next_number(const LineRing *rb);
// Bytes of the data area.
int32_t ringbuf_capacity(const LineRing *rb);
// Neighbouring entries (offsets from the block's start), 0 at the ends.
int32_t ringbuf_next(const LineRing *rb, int32_t entry);
int32_t ringbuf_prev(const LineRing *rb, int32_t entry);
// Drops the oldest entries that lie in [from, to) (offsets; a range that
// wraps when from > to).
void ringbuf_drop_range(LineRing *rb, int32_t from, int32_t to);

// Entries stepped over by lookups, for tests of the lookup cache.
extern uint64_t ringbuf_walk_steps;
