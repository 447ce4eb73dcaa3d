// A scratch vector whose storage is kept from call to call in a static
// store, so that a routine run once per by-group does not allocate its work
// vectors each time; one grown past KEPT_MAX elements is released at scope end.
#pragma once
#include <cstddef>
#include <vector>

constexpr size_t KEPT_MAX = 1 << 16;

// Asks Kept to leave what the store holds, only growing it.
struct KeptContents {};
constexpr KeptContents kept_contents{};

// The store must not be in use by an enclosing scope while this one lives.
template <class T>
struct Kept {
  std::vector<T> &v;
  Kept(std::vector<T> &store, size_t n, T x) : v(store) { v.assign(n, x); }
  // The store as it was, grown to at least n elements (the new ones
  // value-initialised), for users that write what they read first.
  Kept(std::vector<T> &store, KeptContents, size_t n = 0) : v(store) {
    if (v.size() < n) v.resize(n);
  }
  Kept(const Kept &) = delete;
  Kept &operator=(const Kept &) = delete;
  ~Kept() {
    if (v.capacity() > KEPT_MAX) std::vector<T>().swap(v);
  }
};
