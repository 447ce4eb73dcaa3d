// The core tests' operator new, which refuses when heap_seam.h says so.
#include "heap_seam.h"

#ifdef HEAP_SEAM
#include <cstdlib>
#include <new>

#include "engine/core/workpool.h"

// Replaces the global allocation operators with malloc and free, and throws std::bad_alloc while
// one of two shared flags says so.
std::atomic<bool> heap_refuse_on_workers{false};
std::atomic<bool> heap_refuse_all{false};

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size) {
  if (heap_refuse_all.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (heap_refuse_on_workers.load(std::memory_order_relaxed) && pool_worker() != 0) throw std::bad_alloc();
  // malloc(0) may return null, which would read as a shortage here, so a zero size asks for one
  // byte.
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Going through the scalar form makes both flags cover arrays too.
void *operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
#endif
