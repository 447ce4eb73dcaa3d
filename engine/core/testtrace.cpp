// The trace of moments for tests: one write(2) per line, so that lines of
// a handler that interrupted another write stay whole.
#include "engine/core/testtrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

int test_trace_fd = -1;
void (*test_trace_hook)(const char *what) = nullptr;

void test_trace_open() {
  if (test_trace_fd >= 0) return;
  const char *path = std::getenv("NUVRA_TEST_TRACE");
  if (!path || !*path) return;
  test_trace_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

void test_trace_write(const char *what) {
  if (test_trace_hook) {
    test_trace_hook(what);
    return;
  }
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  char line[96];
  size_t n = 0;
  for (; what[n] && n < 60; ++n) line[n] = what[n];
  line[n++] = ' ';
  unsigned long long ns = (unsigned long long)ts.tv_sec * 1000000000ull + (unsigned long long)ts.tv_nsec;
  char digits[24];
  int d = 0;
  do {
    digits[d++] = (char)('0' + ns % 10);
    ns /= 10;
  } while (ns);
  while (d) line[n++] = digits[--d];
  line[n++] = '\n';
  (void)!write(test_trace_fd, line, n);
}
