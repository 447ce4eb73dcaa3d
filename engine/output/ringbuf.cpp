// The line ring buffer.  Every field of the header and of the entries is a
// 32-bit offset or length read and written with memcpy, so the block may be
// placed anywhere and holds no pointers.
#include "engine/output/ringbuf.h"

#include <cstring>

#include "engine/core/memory.h"

uint64_t ringbuf_walk_steps = 0;

namespace {

// Header fields (byte offsets within the header).
enum : int32_t {
  H_DATA_START = 0,
  H_DATA_END = 4,
  H_OLDEST = 8,      // 0: empty
  H_WRITE = 12,      // the write slot
  H_WRAP = 16,       // 0: none
  H_CACHE = 20,      // 0: none
  H_CACHE_NUM = 24,
  H_FIRST = 28,
  H_NEXT = 32,
  H_ALLOC = 36,
};

// Entry links.
constexpr int32_t NONE = -1;     // prev: no previous entry; next: the write slot
constexpr int32_t WRAPPED = -2;  // prev: the one before the wrap marker; next: the wrap marker

unsigned char *base(LineRing *rb) { return reinterpret_cast<unsigned char *>(rb); }
const unsigned char *base(const LineRing *rb) { return reinterpret_cast<const unsigned char *>(rb); }

int32_t get(const LineRing *rb, int32_t off) {
  int32_t v;
  memcpy(&v, base(rb) + off, sizeof v);
  return v;
}
void set(LineRing *rb, int32_t off, int32_t v) { memcpy(base(rb) + off, &v, sizeof v); }

int32_t prev_of(const LineRing *rb, int32_t e) { return get(rb, e); }
int32_t next_of(const LineRing *rb, int32_t e) { return get(rb, e + 4); }
void set_links(LineRing *rb, int32_t e, int32_t prev, int32_t next) {
  set(rb, e, prev);
  set(rb, e + 4, next);
}

// The entry after e (which holds data), following the wrap.
int32_t forward(const LineRing *rb, int32_t e) {
  int32_t n = next_of(rb, e);
  if (n == WRAPPED) return get(rb, H_DATA_START);
  int32_t f = e + 8 + n;
  if (f == get(rb, H_WRAP)) return get(rb, H_DATA_START);
  return f;
}

// The entry before e, or 0.
int32_t backward(const LineRing *rb, int32_t e) {
  int32_t p = prev_of(rb, e);
  if (p == NONE) return 0;
  if (p == WRAPPED) {
    int32_t w = get(rb, H_WRAP);
    if (w == 0) return 0;
    int32_t pp = prev_of(rb, w);
    return pp < 0 ? 0 : w - 8 - pp;
  }
  return e - 8 - p;
}

// Drops the oldest entry.
void drop_oldest(LineRing *rb) {
  int32_t o = get(rb, H_OLDEST);
  const int32_t ws = get(rb, H_WRITE);
  // The write slot may be the wrap marker being made: it is compared
  // before the wrap is followed.
  const bool last = next_of(rb, o) >= 0 && o + 8 + next_of(rb, o) == ws;
  int32_t f = forward(rb, o);
  set(rb, H_FIRST, get(rb, H_FIRST) + 1);
  if (last || f == ws) {
    set(rb, H_OLDEST, 0);
    return;
  }
  set(rb, H_OLDEST, f);
  set(rb, f, NONE);
}

// Drops the oldest entries that start in [from, to) of the plain offsets.
void drop_plain(LineRing *rb, int32_t from, int32_t to) {
  for (int32_t o; (o = get(rb, H_OLDEST)) != 0 && o >= from && o < to;) drop_oldest(rb);
}

}  // namespace

LineRing *ringbuf_new(int32_t size, void *memory) {
  unsigned char *block;
  int32_t data;
  int32_t alloc = 0;
  if (memory) {
    if (size < RINGBUF_MIN) return nullptr;
    block = static_cast<unsigned char *>(memory);
    data = size - RINGBUF_HEADER;
  } else {
    if (size < RINGBUF_MIN) size = RINGBUF_MIN;
    if (size > INT32_MAX - RINGBUF_HEADER) return nullptr;
    alloc = size + RINGBUF_HEADER;
    block = static_cast<unsigned char *>(mem_alloc_raw((uint32_t)alloc));
    if (!block) return nullptr;
    data = size;
  }
  auto *rb = reinterpret_cast<LineRing *>(block);
  set(rb, H_DATA_START, RINGBUF_HEADER);
  set(rb, H_DATA_END, RINGBUF_HEADER + data);
  set(rb, H_ALLOC, alloc);
  ringbuf_clear(rb);
  return rb;
}

void ringbuf_free(LineRing *rb) {
  if (rb && get(rb, H_ALLOC) != 0) mem_free(rb);
}

void ringbuf_clear(LineRing *rb) {
  int32_t start = get(rb, H_DATA_START);
  set(rb, H_OLDEST, 0);
  set(rb, H_WRITE, start);
  set(rb, H_WRAP, 0);
  set(rb, H_CACHE, 0);
  set(rb, H_CACHE_NUM, 0);
  set(rb, H_FIRST, 1);
  set(rb, H_NEXT, 1);
  set_links(rb, start, NONE, NONE);
}

int32_t ringbuf_first(const LineRing *rb) { return get(rb, H_FIRST); }
int32_t ringbuf_next_number(const LineRing *rb) { return get(rb, H_NEXT); }
int32_t ringbuf_capacity(const LineRing *rb) {
  return get(rb, H_DATA_END) - get(rb, H_DATA_START);
}

int32_t ringbuf_add(LineRing *rb, const void *data, int32_t len) {
  set(rb, H_CACHE, 0);
  if (len < 0) return 0;
  const int32_t start = get(rb, H_DATA_START);
  const int32_t end = get(rb, H_DATA_END);
  int32_t ws = get(rb, H_WRITE);
  // The line, its header and the header of the following write slot.
  const int64_t need = (int64_t)len + 16;
  if (ws + need > end) {
    if (start + need > end) return 0;
    // Wrap: the entries after the write slot go, the slot becomes the wrap
    // marker, and writing continues at the start of the area.
    drop_plain(rb, ws, end);
    set(rb, ws + 4, WRAPPED);
    set(rb, H_WRAP, ws);
    drop_plain(rb, start, (int32_t)(start + need));
    ws = start;
    set(rb, H_WRITE, ws);
    set_links(rb, ws, WRAPPED, NONE);
  } else {
    drop_plain(rb, ws, (int32_t)(ws + need));
  }
  // A wrap marker that the new line covers is gone.
  int32_t w = get(rb, H_WRAP);
  if (w != 0 && w > ws && w < ws + need) set(rb, H_WRAP, 0);
  const bool was_empty = get(rb, H_OLDEST) == 0;
  set(rb, ws + 4, len);
  if (len > 0) memcpy(base(rb) + ws + 8, data, (size_t)len);
  const int32_t slot = ws + 8 + len;
  set_links(rb, slot, len, NONE);
  set(rb, H_WRITE, slot);
  const int32_t number = get(rb, H_NEXT);
  if (was_empty) {
    set(rb, H_OLDEST, ws);
    set(rb, H_FIRST, number);
  }
  set(rb, H_NEXT, number + 1);
  return number;
}

int32_t ringbuf_replace_last(LineRing *rb, const void *data, int32_t len) {
  set(rb, H_CACHE, 0);
  const int32_t ws = get(rb, H_WRITE);
  const int32_t newest = get(rb, H_OLDEST) != 0 ? backward(rb, ws) : 0;
  if (newest != 0) {
    if (newest == get(rb, H_OLDEST)) set(rb, H_OLDEST, 0);
    set(rb, H_NEXT, get(rb, H_NEXT) - 1);
    set(rb, newest + 4, NONE);
    set(rb, H_WRITE, newest);
    if (get(rb, H_OLDEST) == 0) {
      const int32_t start = get(rb, H_DATA_START);
      set(rb, H_WRITE, start);
      set_links(rb, start, NONE, NONE);
      set(rb, H_WRAP, 0);
      set(rb, H_FIRST, get(rb, H_NEXT));
    }
  }
  return ringbuf_add(rb, data, len);
}

const unsigned char *ringbuf_line(LineRing *rb, int32_t n, int32_t *len) {
  *len = 0;
  if (!rb) return nullptr;
  const int32_t first = get(rb, H_FIRST);
  const int32_t next = get(rb, H_NEXT);
  if (n < first || n >= next || get(rb, H_OLDEST) == 0) return nullptr;
  int32_t e;
  int32_t at;
  const int32_t cache = get(rb, H_CACHE);
  const int32_t cnum = get(rb, H_CACHE_NUM);
  if (cache != 0 && cnum == n) {
    e = cache;
  } else {
    // Walk from the nearest of the oldest entry, the write slot and the
    // cached entry.
    e = get(rb, H_OLDEST);
    at = first;
    int32_t best = n - first;
    if (next - n < best) {
      e = get(rb, H_WRITE);
      at = next;
      best = next - n;
    }
    if (cache != 0 && (cnum > n ? cnum - n : n - cnum) < best) {
      e = cache;
      at = cnum;
    }
    for (; at < n; ++at, ++ringbuf_walk_steps) e = forward(rb, e);
    for (; at > n; --at, ++ringbuf_walk_steps) e = backward(rb, e);
    set(rb, H_CACHE, e);
    set(rb, H_CACHE_NUM, n);
  }
  *len = next_of(rb, e);
  return base(rb) + e + 8;
}

int32_t ringbuf_next(const LineRing *rb, int32_t entry) {
  if (!rb || entry == 0 || entry == get(rb, H_WRITE)) return 0;
  int32_t f = forward(rb, entry);
  return f == get(rb, H_WRITE) ? 0 : f;
}

int32_t ringbuf_prev(const LineRing *rb, int32_t entry) {
  if (!rb || entry == 0 || entry == get(rb, H_OLDEST)) return 0;
  return backward(rb, entry);
}

void ringbuf_drop_range(LineRing *rb, int32_t from, int32_t to) {
  if (get(rb, H_OLDEST) == 0) return;
  if (from <= to) {
    drop_plain(rb, from, to);
    return;
  }
  // A range that wraps: from its start to the end of the area, then from
  // the start of the area to its end.
  for (int32_t o; (o = get(rb, H_OLDEST)) != 0 && (o >= from || o < to);) drop_oldest(rb);
}
