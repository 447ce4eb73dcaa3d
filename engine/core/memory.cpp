// Engine memory: block allocator over the heap and mapped memory, the
// tracking table of start-up allocations and the line-buffer arena.
#include "engine/core/memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/output/output.h"

int32_t line_capacity = 165200;
int32_t line_bufsize = 165216;
mem_fail_fn mem_fail_hook = nullptr;
uint32_t mem_fixed_total = 0;

// ---- blocks ----------------------------------------------------------------

void *mem_alloc_raw(uint32_t size) {
  if (mem_fail_hook && mem_fail_hook(size)) return nullptr;
  // 64-bit sum: a request near 4 GiB must not wrap into a tiny block.
  uint64_t total = (uint64_t)size + MEM_HEADER;
  unsigned char *block;
  if (total < MEM_HEAP_THRESHOLD) {
    block = static_cast<unsigned char *>(malloc(total));
    if (!block) return nullptr;
    block[0] = 1;
  } else {
    void *m = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    // Big blocks, the data area among them, stay in small pages.  Passes
    // read records in observation order, since sorts gather them, so huge
    // pages would save little; and where memory comes fresh from a virtual
    // machine's host each huge page first touched costs several times what
    // its small pages do (the first generate over a data area of 2 GB took
    // seconds more).
    block = static_cast<unsigned char *>(m);
    block[0] = 0;
  }
  memcpy(block + 4, &size, 4);
  return block + MEM_HEADER;
}

void *mem_alloc(uint32_t size) { return mem_alloc_raw(size ? size : 1); }

void mem_free(void *p) {
  unsigned char *block = static_cast<unsigned char *>(p) - MEM_HEADER;
  if (block[0]) {
    free(block);
  } else {
    uint32_t size;
    memcpy(&size, block + 4, 4);
    munmap(block, (uint64_t)size + MEM_HEADER);
  }
}

// ---- tracking table ----------------------------------------------------------

struct MemTrack {
  void *addr;
  uint32_t size;
  char tag[8];
};
static MemTrack tracks[MEM_NTRACKS];
static int track_count = 0;

void *mem_alloc_tracked(uint32_t size, const char *tag) {
  void *p = mem_alloc(size);
  if (track_count < MEM_NTRACKS) {
    MemTrack &t = tracks[track_count++];
    t.addr = p;
    t.size = p ? size : 0;
    size_t n = strnlen(tag, 7);
    memcpy(t.tag, tag, n);
    t.tag[n] = 0;
  }
  return p;
}

void mem_track_reset() { track_count = 0; }

static uint32_t track_sum() {
  uint32_t sum = 0;
  for (int i = 0; i < track_count; ++i) sum += tracks[i].size;
  return sum;
}

uint32_t mem_track_total() { return mem_fixed_total = track_sum(); }

static void report_line() { out_msgbuf(); }

void mem_report(const void *data_area) {
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "mtr.n = %d\n", track_count);
  report_line();
  if (track_count == 0) return;
  uintptr_t end = 0;
  for (int i = 0; i < track_count; ++i) {
    const MemTrack &t = tracks[i];
    uintptr_t a = (uintptr_t)t.addr;
    uintptr_t e = a + t.size;
    if (i > 0 && a >= end)
      snprintf(out_msg_buffer, OUT_MSGBUF_SIZE,
               "%2d. %8" PRIxPTR " + %08" PRIxPTR " + %8x = %08" PRIxPTR "  (%s)\n", i, a - end, a,
               t.size, e, t.tag);
    else
      snprintf(out_msg_buffer, OUT_MSGBUF_SIZE,
               "%2d.            %08" PRIxPTR " + %8x = %08" PRIxPTR "  (%s)\n", i, a, t.size, e,
               t.tag);
    report_line();
    end = e;
  }
  if (data_area) {
    uintptr_t d = (uintptr_t)data_area;
    if (d >= end)
      snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "--. %8" PRIxPTR " + %08" PRIxPTR "\n", d - end, d);
    else
      snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "--.           %08" PRIxPTR "\n", d);
    report_line();
  }
  if (track_count == MEM_NTRACKS) out_text("NTRACKS too small\n");
  uint32_t sum = track_sum();
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "total fixed = %x (%u)\n", sum, sum);
  report_line();
}

// ---- line-buffer arena ---------------------------------------------------------

static char *arena_base = nullptr;
static char *arena_top = nullptr;
static char *arena_end = nullptr;

bool achar_init(uint32_t *out_size) {
  if (arena_base) achar_free();
  uint64_t lc = (uint64_t)line_capacity, lb = (uint64_t)line_bufsize;
  uint64_t size = std::max({lc + 2 * lb, 4 * lc, (uint64_t)271200});
  if (size > UINT32_MAX) return true;
  char *p = static_cast<char *>(mem_alloc_tracked((uint32_t)size, "achar"));
  if (!p) return true;
  arena_base = arena_top = p;
  arena_end = p + size;
  if (out_size) *out_size = (uint32_t)size;
  return false;
}

void achar_free() {
  if (arena_base) mem_free(arena_base);
  arena_base = arena_top = arena_end = nullptr;
}

static void achar_oom() {
  unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text("unexpectedly out of memory\n");
  out_class = saved;
}

char *achar_alloc(size_t n) {
  // Compared as a count of free bytes, so top + n is never formed past end.
  if (n > (size_t)(arena_end - arena_top)) {
    achar_oom();
    return nullptr;
  }
  char *p = arena_top;
  arena_top += n;
  return p;
}

char *achar_line() { return achar_alloc((size_t)line_capacity); }

void achar_release(void *mark) {
  if (mark) arena_top = static_cast<char *>(mark);
}

size_t achar_avail() { return (size_t)(arena_end - arena_top); }
