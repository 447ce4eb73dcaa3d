// Counts the heap allocations of a benchmark program: global operator new
// and delete replaced by counting forms.  Include it in one file of a
// program only.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <new>

static int64_t heap_allocations = 0;
// Out of line, so that the compiler does not pair an inlined new with free.
[[gnu::noinline]] static void *counted_alloc(size_t n) {
  ++heap_allocations;
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] static void counted_free(void *p) { std::free(p); }
void *operator new(size_t n) {
  if (void *p = counted_alloc(n)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { counted_free(p); }
void operator delete(void *p, size_t) noexcept { counted_free(p); }
