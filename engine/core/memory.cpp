// Engine memory: block allocator over the heap and mapped memory, the
// tracking table of start-up allocations and the line-buffer arena.
#include "engine/core/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/workpool.h"
#include "engine/output/output.h"

int32_t line_capacity = 165200;
int32_t line_bufsize = 165216;
mem_fail_fn mem_fail_hook = nullptr;
uint32_t mem_fixed_total = 0;

// ---- blocks ----------------------------------------------------------------

// The mapped bytes of a block of size bytes: its header with it, in whole
// pages, as the system maps them.
static uint64_t mapped_length(uint64_t size) {
  static const uint64_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? (uint64_t)p : uint64_t{4096};
  }();
  return (size + MEM_HEADER + page - 1) / page * page;
}

// Freed mapped blocks kept for reuse, oldest first: each a region of whole
// pages that is still mapped and whose pages have mostly been faulted in.
namespace {
struct KeptRegion {
  unsigned char *at;
  uint64_t length;
};
constexpr int KEPT_REGIONS = 8;
KeptRegion kept[KEPT_REGIONS];
int kept_count = 0;
uint64_t kept_total = 0;
}  // namespace

uint64_t mem_kept_bytes() { return kept_total; }

static KeptRegion kept_take(int k) {
  const KeptRegion r = kept[k];
  for (int i = k + 1; i < kept_count; ++i) kept[i - 1] = kept[i];
  --kept_count;
  kept_total -= r.length;
  return r;
}

void mem_kept_release() {
  while (kept_count > 0) {
    const KeptRegion r = kept_take(0);
    munmap(r.at, r.length);
  }
}

// Keeps a region that is no longer used, giving back the oldest ones that
// would pass the limit; one larger than the limit goes back at once.
static void kept_put(unsigned char *at, uint64_t length) {
  if (length > MEM_KEEP_MAX) {
    munmap(at, length);
    return;
  }
  while (kept_count > 0 && (kept_count == KEPT_REGIONS || kept_total + length > MEM_KEEP_MAX)) {
    const KeptRegion r = kept_take(0);
    munmap(r.at, r.length);
  }
  kept[kept_count++] = {at, length};
  kept_total += length;
}

// length mapped bytes from the kept regions, or null: the smallest region
// that holds them, its rest kept (or given back when too small to serve
// another mapped block); else the largest region, grown where it lies or
// moved, whose pages keep their frames.
static unsigned char *kept_get(uint64_t length) {
  int best = -1;
  for (int k = 0; k < kept_count; ++k)
    if (kept[k].length >= length && (best < 0 || kept[k].length < kept[best].length)) best = k;
  if (best >= 0) {
    const KeptRegion r = kept_take(best);
    if (r.length > length) {
      if (r.length - length >= MEM_HEAP_THRESHOLD) kept_put(r.at + length, r.length - length);
      else munmap(r.at + length, r.length - length);
    }
    return r.at;
  }
  int largest = -1;
  for (int k = 0; k < kept_count; ++k)
    if (largest < 0 || kept[k].length > kept[largest].length) largest = k;
  if (largest < 0) return nullptr;
  const KeptRegion r = kept_take(largest);
  void *m = mremap(r.at, r.length, length, MREMAP_MAYMOVE);
  if (m == MAP_FAILED) {
    munmap(r.at, r.length);
    return nullptr;
  }
  // The pages added are fresh: made at once, as a fresh block's are.
  auto *at = static_cast<unsigned char *>(m);
  mem_populate(at + r.length, length - r.length);
  return at;
}

void mem_populate(void *p, uint64_t len) {
#ifdef MADV_POPULATE_WRITE
  // Whole pages within the range; a system without the advice refuses it,
  // and the pages then come at the first stores as before.
  static const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const uintptr_t from = ((uintptr_t)p + page - 1) & ~(page - 1);
  const uintptr_t to = ((uintptr_t)p + len) & ~(page - 1);
  if (to <= from) return;
  // Large ranges in pieces on the pool: the system clears and maps pages
  // for several threads at once.  Inside the allocator nothing polls.
  constexpr uint64_t PIECE = 16u << 20;
  if (pool_threads() <= 1 || to - from < 2 * PIECE) {
    (void)madvise((void *)from, to - from, MADV_POPULATE_WRITE);
    return;
  }
  const int64_t pages = (int64_t)((to - from) / page);
  pool_for_quiet(pages, (int64_t)(PIECE / page), [&](int64_t, int64_t b, int64_t e) {
    (void)madvise((void *)(from + (uintptr_t)b * page), (size_t)(e - b) * page, MADV_POPULATE_WRITE);
    return 0;
  });
#else
  (void)p, (void)len;
#endif
}

// A fresh mapping of length bytes; when the system refuses it, the kept
// regions go back and it is asked once more.
static unsigned char *map_fresh(uint64_t length) {
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS;
  void *m = mmap(nullptr, length, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (m == MAP_FAILED && kept_count > 0) {
    mem_kept_release();
    m = mmap(nullptr, length, PROT_READ | PROT_WRITE, flags, -1, 0);
  }
  return m == MAP_FAILED ? nullptr : static_cast<unsigned char *>(m);
}

static void *alloc_block(uint32_t size, bool reuse) {
  if (mem_fail_hook && mem_fail_hook(size)) return nullptr;
  // 64-bit sum: a request near 4 GiB must not wrap into a tiny block.
  uint64_t total = (uint64_t)size + MEM_HEADER;
  unsigned char *block;
  if (total < MEM_HEAP_THRESHOLD) {
    block = static_cast<unsigned char *>(malloc(total));
    if (!block) return nullptr;
    block[0] = 1;
  } else {
    // Big blocks, the data area among them, stay in small pages.  Passes
    // read records in observation order, since sorts gather them, so huge
    // pages would save little; and where memory comes fresh from a virtual
    // machine's host each huge page first touched costs several times what
    // its small pages do (the first generate over a data area of 2 GB took
    // seconds more).
    const uint64_t length = mapped_length(size);
    block = reuse ? kept_get(length) : nullptr;
    if (!block) {
      if (!(block = map_fresh(length))) return nullptr;
      // A fresh block for reuse has its pages made at once (on the pool
      // when large): its takers fill it whole anyway.
      if (reuse) mem_populate(block, length);
    }
    // Only blocks of callers that take kept memory go to the kept regions
    // when freed: nothing else asks for them, so the data area and other
    // plain blocks go back to the system at once.
    block[0] = reuse ? 2 : 0;
  }
  memcpy(block + 4, &size, 4);
  return block + MEM_HEADER;
}

void *mem_alloc_raw(uint32_t size) { return alloc_block(size, false); }

void *mem_alloc(uint32_t size) { return alloc_block(size ? size : 1, false); }

void *mem_alloc_reuse(uint32_t size) { return alloc_block(size ? size : 1, true); }

void mem_free(void *p) {
  unsigned char *block = static_cast<unsigned char *>(p) - MEM_HEADER;
  if (block[0] == 1) {
    free(block);
    return;
  }
  uint32_t size;
  memcpy(&size, block + 4, 4);
  if (block[0] == 2) kept_put(block, mapped_length(size));
  else munmap(block, mapped_length(size));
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
