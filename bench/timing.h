// Wall and processor time of one call, for benchmarks that compare a kernel
// with its floor call by call and keep the best of each: the processor
// time of the thread is disturbed less by the other programs of a shared
// machine than the clock, and that of the whole process also counts what
// a command does on a second thread (reading ahead, say).
#pragma once
#include <time.h>

#include <algorithm>
#include <chrono>

struct BenchTook {
  double wall = 1e300, cpu = 1e300, proc = 1e300;  // seconds: clock, thread, process
  // Keeps the smaller of each.
  void keep_best(BenchTook t) {
    wall = std::min(wall, t.wall);
    cpu = std::min(cpu, t.cpu);
    proc = std::min(proc, t.proc);
  }
};

inline double bench_cpu(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
  timespec ts;
  clock_gettime(clock, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// Wall and processor seconds of one call of f.
inline BenchTook bench_time_of(auto &&f) {
  const double c0 = bench_cpu(), p0 = bench_cpu(CLOCK_PROCESS_CPUTIME_ID);
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return BenchTook{wall, bench_cpu() - c0, bench_cpu(CLOCK_PROCESS_CPUTIME_ID) - p0};
}
