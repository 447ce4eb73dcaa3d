// Cost of an idle poll: what every long loop pays each `pollrate` steps.
#include <benchmark/benchmark.h>

#include "w/console.h"
#include "w/pump.h"

static void BM_PollMessagesIdle(benchmark::State &state) {
  pump_timed_drain();  // the last drain is now: the calls below are idle
  for (auto _ : state) {
    poll_messages();
    benchmark::DoNotOptimize(poll_counter);
  }
}
BENCHMARK(BM_PollMessagesIdle);

static void BM_TimedDrainIdle(benchmark::State &state) {
  pump_timed_drain();
  for (auto _ : state) {
    pump_timed_drain();
    benchmark::DoNotOptimize(last_poll_tick);
  }
}
BENCHMARK(BM_TimedDrainIdle);
