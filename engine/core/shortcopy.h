// Copies of a few bytes without a library call, for texts that hot loops
// copy at every pass (a loop's item, a short program line).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Moves n bytes from src to dst as memmove does (the ranges may overlap):
// up to 8 bytes are read whole before any is written, longer texts go
// through memmove.
inline void txt_move_short(char *dst, const char *src, size_t n) {
  if (n >= 4 && n <= 8) {
    uint32_t head, tail;
    memcpy(&head, src, 4);
    memcpy(&tail, src + n - 4, 4);
    memcpy(dst, &head, 4);
    memcpy(dst + n - 4, &tail, 4);
  } else if (n > 0 && n < 4) {
    const char first = src[0], mid = src[n / 2], last = src[n - 1];
    dst[0] = first;
    dst[n / 2] = mid;
    dst[n - 1] = last;
  } else if (n > 8) {
    memmove(dst, src, n);
  }
}
