// The heap of the core tests' program, which can be told to refuse: its
// operator new and delete replace the library's for every test of the
// program.  Under AddressSanitizer they would free with free() what the
// sanitizer's own operator new[] gave the engine's library, which it
// reports as a mismatch in every other test: there nothing is replaced and
// the tests that refuse the heap are left out (HEAP_SEAM is not defined).
#pragma once
#ifndef __SANITIZE_ADDRESS__
#define HEAP_SEAM 1
#include <atomic>

// Armed: operator new on a worker of the pool throws std::bad_alloc.
extern std::atomic<bool> heap_refuse_on_workers;
// Armed: every operator new, on any thread, throws std::bad_alloc (a
// sustained shortage).
extern std::atomic<bool> heap_refuse_all;
#endif
