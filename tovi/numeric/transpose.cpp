// In-place transposition and the symmetry tests.  A non-square matrix is
// transposed through a copy when one can be had, else by following the
// cycles of the permutation, with a bitmap of the positions already placed.
#include "tovi/numeric/transpose.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmregs.h"
#include "w/console.h"

void tovi_transpose_inplace(tovi_value *v) {
  if (tovi_is_function(v)) {
    vm_status = 3102;
    return;
  }
  if (v->eltype != TV_REAL && v->eltype != TV_COMPLEX) {
    vm_status = 3251;
    return;
  }
  if (tovi_is_view(v)) {
    vm_status = 3103;
    return;
  }
  const int64_t r = v->rows, c = v->cols, n = r * c;
  if (r < 2 || c < 2) return;
  double *planes[2] = {tovi_reals(v), v->eltype == TV_COMPLEX ? tovi_reals(v) + n : nullptr};
  if (r == c) {
    // Pairs below the diagonal swapped a tile at a time, so that the
    // column walk stays in cache.
    constexpr int64_t T = 32;
    for (double *a : planes)
      if (a)
        for (int64_t ii = 0; ii < r; ii += T)
          for (int64_t jj = 0; jj <= ii; jj += T) {
            const int64_t iend = std::min(ii + T, r);
            for (int64_t i = ii; i < iend; ++i) {
              const int64_t jend = std::min(jj + T, i);
              for (int64_t j = jj; j < jend; ++j) std::swap(a[i * c + j], a[j * c + i]);
            }
          }
    return;
  }
  // With room for a copy, each plane is transposed into it a tile at a
  // time and copied back: two passes through memory in order, where the
  // cycle walk below reads far apart.  The walk needs only a bitmap, so it
  // stays for arrays whose copy cannot be had.
  if ((uint64_t)n * sizeof(double) <= UINT32_MAX) {
    if (auto *copy = static_cast<double *>(mem_alloc((uint32_t)(n * (int64_t)sizeof(double))))) {
      constexpr int64_t T = 32;
      for (double *a : planes) {
        if (!a) continue;
        for (int64_t ii = 0; ii < r; ii += T)
          for (int64_t jj = 0; jj < c; jj += T) {
            const int64_t iend = std::min(ii + T, r), jend = std::min(jj + T, c);
            for (int64_t i = ii; i < iend; ++i)
              for (int64_t j = jj; j < jend; ++j) copy[j * r + i] = a[i * c + j];
          }
        memcpy(a, copy, (size_t)n * sizeof(double));
      }
      mem_free(copy);
      return;
    }
  }
  const int64_t bytes = n / 8 + 1;
  unsigned char local[256];
  unsigned char *placed = local;
  if (bytes >= (int64_t)sizeof local) {
    placed = bytes <= UINT32_MAX ? static_cast<unsigned char *>(mem_alloc((uint32_t)bytes)) : nullptr;
    if (!placed) {
      vm_status = 3900;
      return;
    }
  }
  memset(placed, 0, (size_t)bytes);
  auto marked = [placed](int64_t k) { return (placed[k >> 3] >> (k & 7)) & 1; };
  // pos / c as a multiply by a rounded-up reciprocal (c is at least 2 here),
  // exact while pos and c are below 2^32; a division beyond.
  const bool small = n < (INT64_C(1) << 32);
  const uint64_t inv = UINT64_MAX / (uint64_t)c + 1;
  auto div_c = [=](int64_t pos) {
    return small ? (int64_t)(((unsigned __int128)(uint64_t)pos * inv) >> 64) : pos / c;
  };
  // The element at pos belongs at dest(pos) in the c x r transpose.
  auto dest = [&](int64_t pos) {
    const int64_t q = div_c(pos);
    return (pos - q * c) * r + q;
  };
  // The walk reads positions far apart: those a few steps ahead are asked
  // of the memory early, so that their reads overlap.
  constexpr int AHEAD = 64;
  for (int64_t start = 1; start < n - 1; ++start) {
    if (marked(start)) continue;
    double carry[2] = {planes[0][start], planes[1] ? planes[1][start] : 0.0};
    int64_t pos = start, ahead = start;
    for (int d = 0; d < AHEAD; ++d) ahead = dest(ahead);
    do {
      const int64_t next = dest(pos);
      ahead = dest(ahead);
      __builtin_prefetch(&planes[0][ahead], 1);
      if (planes[1]) __builtin_prefetch(&planes[1][ahead], 1);
      for (int p = 0; p < 2; ++p)
        if (planes[p]) std::swap(carry[p], planes[p][next]);
      placed[next >> 3] = (unsigned char)(placed[next >> 3] | (1u << (next & 7)));
      pos = next;
    } while (pos != start);
  }
  if (placed != local) mem_free(placed);
}

// The element pairs (i, j), (j, i) for j < i, row by row, one poll-counter
// step per row; same(i, j) decides each pair.
template <class Same>
static bool pairs_equal(const tovi_value *v, Same same) {
  for (int32_t i = 0; i < v->rows; ++i) {
    ++poll_counter;
    for (int32_t j = 0; j < i; ++j)
      if (!same(i, j)) return false;
  }
  return true;
}

bool tovi_issymmetric(const tovi_value *v) {
  if (v->rows != v->cols) return false;
  if (v->rows <= 1) return true;
  const int32_t c = v->cols;
  const int64_t n = tovi_count(v);
  auto ij = [c](int32_t i, int32_t j) { return (int64_t)i * c + j; };
  switch (v->eltype) {
    case TV_REAL: {
      if (tovi_is_view(v))
        return pairs_equal(v, [&](int32_t i, int32_t j) {
          return tovi_view_get(v, i, j) == tovi_view_get(v, j, i);
        });
      const double *a = tovi_reals(v);
      return pairs_equal(v, [&](int32_t i, int32_t j) { return a[ij(i, j)] == a[ij(j, i)]; });
    }
    case TV_COMPLEX: {
      const double *a = tovi_reals(v);
      return pairs_equal(v, [&](int32_t i, int32_t j) {
        return a[ij(i, j)] == a[ij(j, i)] && a[n + ij(i, j)] == a[n + ij(j, i)];
      });
    }
    case TV_STRING: {
      if (tovi_is_view(v))
        return pairs_equal(v, [&](int32_t i, int32_t j) {
          char b1[TOVI_SVIEW_BUF], b2[TOVI_SVIEW_BUF];
          return strcmp(tovi_sview_get(v, i, j, b1), tovi_sview_get(v, j, i, b2)) == 0;
        });
      tovi_cstr **s = tovi_strs(v);
      return pairs_equal(
          v, [&](int32_t i, int32_t j) { return tovi_str_compare(s[ij(i, j)], s[ij(j, i)]) == 0; });
    }
    case TV_POINTER:
    case TV_STRUCT: {
      tovi_value **s = tovi_slots(v);
      return pairs_equal(v, [&](int32_t i, int32_t j) { return s[ij(i, j)] == s[ij(j, i)]; });
    }
    default: return false;
  }
}

bool tovi_ishermitian(const tovi_value *v) {
  if (v->eltype != TV_COMPLEX) return tovi_issymmetric(v);
  if (v->rows != v->cols) return false;
  if (v->rows == 0) return true;
  const int32_t c = v->cols;
  const int64_t n = tovi_count(v);
  const double *a = tovi_reals(v);
  auto ij = [c](int32_t i, int32_t j) { return (int64_t)i * c + j; };
  for (int32_t i = 0; i < v->rows; ++i) {
    ++poll_counter;
    if (a[ij(i, i)] < sys_missing && a[n + ij(i, i)] != 0.0) return false;
    for (int32_t j = 0; j < i; ++j) {
      if (a[ij(i, j)] != a[ij(j, i)]) return false;
      if (a[ij(i, j)] < sys_missing && a[n + ij(i, j)] != -a[n + ij(j, i)]) return false;
    }
  }
  return true;
}
