// Moments a test times from outside the program: when NUVRA_TEST_TRACE
// names a file at start-up, test_trace(what) appends the line "what NS",
// NS the monotonic clock in nanoseconds (the clock another process reads
// as CLOCK_MONOTONIC).  The sort marks the start of each of its steps, the
// command loop the end of each command, the termination the way it ended
// the program.  Off, a call costs one test.
#pragma once

extern int test_trace_fd;  // -1: off, unless a test build's hook is set
// A test build's hook, called with each moment's name in place of the
// file's line when set (with test_trace_fd at 0 or more, so that calls are
// made): the allocation-failure seam starts its count at a command's end.
extern void (*test_trace_hook)(const char *what);

// Opens the file NUVRA_TEST_TRACE names, if any (start-up, once).
void test_trace_open();
// Writes the line, or calls the hook; async-signal-safe when the hook is.
void test_trace_write(const char *what);
inline void test_trace(const char *what) {
  if (test_trace_fd >= 0) test_trace_write(what);
}
