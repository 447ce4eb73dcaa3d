// Engine memory: the one allocator every engine block comes from (small
// blocks from the heap, large ones mapped from the system), the table of
// tracked start-up allocations, and the stack-ordered line-buffer arena.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Requests whose size plus header reaches this go to mapped memory.
constexpr uint64_t MEM_HEAP_THRESHOLD = 4194304;
// Bytes in front of every block: byte 0 the source (1 heap, 0 mapped),
// bytes 4-7 the requested size (mapped blocks need it to unmap).
constexpr uint32_t MEM_HEADER = 8;
// Entries of the tracking table.
constexpr int MEM_NTRACKS = 20;

// The longest command line, and the size of a line buffer (capacity + 16).
// Set again whenever the per-variable tables are allocated.
extern int32_t line_capacity;
extern int32_t line_bufsize;

// Allocates size bytes (0 taken as 1); NULL without a message on failure.
// A mapped block is fresh from the system (its bytes zero).
void *mem_alloc(uint32_t size);
// The same for a caller that writes every byte before it reads one: a
// mapped block may be memory an earlier block left (kept below), whose
// pages need not be faulted in again; its bytes are then not zero.
void *mem_alloc_reuse(uint32_t size);
// The same, without the 0-to-1 rule.
void *mem_alloc_raw(uint32_t size);
// Frees a block of mem_alloc/mem_alloc_reuse/mem_alloc_raw; p is never NULL.
void mem_free(void *p);
// Freed mapped blocks of mem_alloc_reuse stay mapped (others go back to the
// system), up to this many bytes in all, for the next mem_alloc_reuse: a
// step repeated on data of the same size then pays no fresh page faults.
// The oldest go back to the system first.
constexpr uint64_t MEM_KEEP_MAX = uint64_t{1} << 30;
// Bytes of freed mapped blocks kept now (at most MEM_KEEP_MAX).
uint64_t mem_kept_bytes();
// Gives every kept block back to the system.
void mem_kept_release();
// Faults in the pages of the len bytes at p for writing, in one call to the
// system rather than one fault per page at the first store (about 40% less
// time on the pages of a data area); only a hint, the bytes are unchanged.
void mem_populate(void *p, uint64_t len);
// The size a block of mem_alloc/mem_alloc_raw was made with.
inline uint32_t mem_block_size(const void *p) {
  uint32_t size;
  memcpy(&size, static_cast<const unsigned char *>(p) - MEM_HEADER + 4, 4);
  return size;
}

// Failure seam for tests: when set and it returns true for a request, that
// allocation fails as if the system had refused it.
using mem_fail_fn = bool (*)(uint32_t size);
extern mem_fail_fn mem_fail_hook;

// mem_alloc, recorded (address, size, tag cut to 7 characters) while the
// table has room; a failed allocation is recorded with size 0.
void *mem_alloc_tracked(uint32_t size, const char *tag);
void mem_track_reset();
// Recomputes and returns the fixed overhead: the sum of recorded sizes.
uint32_t mem_track_total();
extern uint32_t mem_fixed_total;
// Prints the tracking table; data_area (NULL when none) is shown relative
// to the last tracked block.
void mem_report(const void *data_area);

// The line-buffer arena.  achar_init returns true when it could not be
// allocated; out_size, when given, receives its size.
bool achar_init(uint32_t *out_size);
void achar_free();
// Takes n bytes from the top; when they are not there prints "unexpectedly
// out of memory" (error class) and returns NULL, taking nothing.
char *achar_alloc(size_t n);
// One buffer for a full command line.
char *achar_line();
// Gives back mark and everything taken after it; NULL does nothing.
void achar_release(void *mark);
// A line buffer held for the life of a scope, given back at its end.
struct LineBuffer {
  char *p = achar_line();
  ~LineBuffer() { achar_release(p); }
};
// Bytes still free in the arena.
size_t achar_avail();
