// Wall and processor time of one call, for benchmarks that compare a kernel
// with its floor call by call and keep the best of each: the processor
// time of the thread is disturbed less by the other programs of a shared
// machine than the clock.
#pragma once
#include <time.h>

#include <algorithm>
#include <chrono>

struct BenchTook {
  double wall = 1e300, cpu = 1e300;  // seconds
  // Keeps the smaller of each.
  void keep_best(BenchTook t) {
    wall = std::min(wall, t.wall);
    cpu = std::min(cpu, t.cpu);
  }
};

inline double bench_thread_cpu() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// Wall and processor seconds of one call of f.
inline BenchTook bench_time_of(auto &&f) {
  const double c0 = bench_thread_cpu();
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return BenchTook{wall, bench_thread_cpu() - c0};
}
