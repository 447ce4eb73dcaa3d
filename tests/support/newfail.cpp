// The allocation-failure seam of the program nuvra_newfail (nuvra itself
// with operator new replaced).  NUVRA_TEST_NEW_FAIL=K, K >= 1: the K-th call
// of operator new (any form, on any thread) counted from the end of the
// first command throws std::bad_alloc (the nothrow forms give null), and
// that call alone; with NUVRA_TEST_NEW_SUSTAIN=1 every call from the K-th
// on fails (a shortage that lasts).  NUVRA_TEST_NEW_COUNT=FILE: the count of calls since that
// mark is written to FILE at each command's end and when the program ends,
// for the caller to choose its K from; NUVRA_TEST_NEW_COUNT_CMDS=FILE gets
// the count at each command's end only (the calls the commands made, without
// those of the program's exit).
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/testtrace.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long long> calls{0};
long long fail_at = 0;  // 0: nothing fails
bool sustain = false;   // every call from fail_at on fails
int count_fd = -1;
int cmds_fd = -1;

void write_count_to(int fd) {
  if (fd < 0) return;
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%lld\n", calls.load());
  (void)!pwrite(fd, text, (size_t)n, 0);
}

void write_count() { write_count_to(count_fd); }

// The first command's end starts the count.
void on_moment(const char *what) {
  if (std::strcmp(what, "command-end") != 0) return;
  counting.store(true);
  write_count();
  write_count_to(cmds_fd);
}

// True for the call that is to fail.
bool refuse() {
  if (!counting.load(std::memory_order_relaxed)) return false;
  const long long k = calls.fetch_add(1, std::memory_order_relaxed) + 1;
  return sustain ? fail_at > 0 && k >= fail_at : k == fail_at;
}

void *take(std::size_t size, std::size_t align) {
  if (size == 0) size = 1;
  if (align <= alignof(std::max_align_t)) return std::malloc(size);
  void *p = nullptr;
  return posix_memalign(&p, align, size) == 0 ? p : nullptr;
}

void *take_or_throw(std::size_t size, std::size_t align) {
  if (refuse()) throw std::bad_alloc();
  if (void *p = take(size, align)) return p;
  throw std::bad_alloc();
}

void *take_or_null(std::size_t size, std::size_t align) noexcept {
  if (refuse()) return nullptr;
  return take(size, align);
}

struct Setup {
  Setup() {
    if (const char *k = std::getenv("NUVRA_TEST_NEW_FAIL")) fail_at = std::atoll(k);
    if (const char *s = std::getenv("NUVRA_TEST_NEW_SUSTAIN")) sustain = std::strcmp(s, "1") == 0;
    if (const char *f = std::getenv("NUVRA_TEST_NEW_COUNT"))
      count_fd = open(f, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (const char *f = std::getenv("NUVRA_TEST_NEW_COUNT_CMDS"))
      cmds_fd = open(f, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    test_trace_hook = on_moment;
    test_trace_fd = 0;  // on: the moments reach the hook
    std::atexit(write_count);
  }
} setup;
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t n) { return take_or_throw(n, 0); }
void *operator new[](std::size_t n) { return take_or_throw(n, 0); }
void *operator new(std::size_t n, std::align_val_t a) { return take_or_throw(n, (std::size_t)a); }
void *operator new[](std::size_t n, std::align_val_t a) { return take_or_throw(n, (std::size_t)a); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return take_or_null(n, 0); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return take_or_null(n, 0); }
void *operator new(std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept {
  return take_or_null(n, (std::size_t)a);
}
void *operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept {
  return take_or_null(n, (std::size_t)a);
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
