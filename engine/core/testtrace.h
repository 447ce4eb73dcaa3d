// Moments a test times from outside the program: when NUVRA_TEST_TRACE
// names a file at start-up, test_trace(what) appends the line "what NS",
// NS the monotonic clock in nanoseconds (the clock another process reads
// as CLOCK_MONOTONIC).  The sort marks the start of each of its steps, the
// command loop the end of each command, the termination the way it ended
// the program.  Off, a call costs one test.
#pragma once

extern int test_trace_fd;  // -1: off

// Opens the file NUVRA_TEST_TRACE names, if any (start-up, once).
void test_trace_open();
// Writes the line; async-signal-safe.
void test_trace_write(const char *what);
inline void test_trace(const char *what) {
  if (test_trace_fd >= 0) test_trace_write(what);
}
