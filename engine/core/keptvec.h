// A scratch vector whose storage is kept from call to call in a static
// store, so that a routine run once per by-group does not allocate its work
// vectors each time; one grown past KEPT_MAX elements is released at scope end.
#pragma once
#include <cstddef>
#include <vector>

constexpr size_t KEPT_MAX = 1 << 16;

// The store must not be in use by an enclosing scope while this one lives.
template <class T>
struct Kept {
  std::vector<T> &v;
  Kept(std::vector<T> &store, size_t n, T x) : v(store) { v.assign(n, x); }
  Kept(const Kept &) = delete;
  Kept &operator=(const Kept &) = delete;
  ~Kept() {
    if (v.capacity() > KEPT_MAX) std::vector<T>().swap(v);
  }
};
