// A command timed against another command on the same data: the best of
// the runs of each, reported per observation and as their ratio.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "bench/data_area.h"

// Sets the counters ns_per_obs, floor_ns_per_obs and ratio; skips the
// benchmark with an error when either command fails.
inline void bench_cmd_against_cmd(benchmark::State &state, const char *cmd, const char *floor_cmd,
                                  int32_t obs) {
  double best_cmd = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_seconds([&] { rc = bench_exec(cmd); }));
    if (rc) return state.SkipWithError("the command failed");
    best_floor = std::min(best_floor, bench_seconds([&] { rc = bench_exec(floor_cmd); }));
    if (rc) return state.SkipWithError((std::string("the floor failed: ") + floor_cmd).c_str());
  }
  state.counters["ns_per_obs"] = best_cmd * 1e9 / obs;
  state.counters["floor_ns_per_obs"] = best_floor * 1e9 / obs;
  state.counters["ratio"] = best_cmd / best_floor;
}
