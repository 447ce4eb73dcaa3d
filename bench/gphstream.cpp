// Recording and replaying graphs: 10^7 lines recorded into the built-in
// context's stream with the device off (spilling into its file), and the
// replay of that stream through the decoder.  Each is read as a ratio to
// its floor, a plain loop writing (or reading) the same 9 bytes per record
// into (or from) a std::vector<uint8_t>; both should stay within 4 times.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/tmpfiles.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphrecord.h"

namespace {

constexpr int LINES = 10000000;
constexpr int RECORD = 9;

// The spill file of 90 MB goes with the program.
struct SpillCleanup {
  ~SpillCleanup() { gph_stream_close(&gph_builtin.stream); }
} spill_cleanup;

GraphContext *fresh() {
  if (!tmp_dir()[0]) (void)tmp_init_dir();
  gph_stream_close(&gph_builtin.stream);
  std::memset(&gph_builtin, 0, sizeof gph_builtin);
  gph_builtin_init();
  return &gph_builtin;
}

void record(GraphContext *c) {
  (void)gph_page_begin(c, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
  gph_set_draw(c, false);
  for (int i = 0; i < LINES; ++i) (void)gph_line(c, i & 0x3fff, i & 0xfff, (i >> 3) & 0x3fff, 7);
  (void)gph_page_end(c);
}

void BM_GphLineRecord(benchmark::State &state) {
  GraphContext *c = fresh();
  for (auto _ : state) {
    record(c);
    benchmark::DoNotOptimize(c->stream.spilled);
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_GphLineRecord)->Unit(benchmark::kMillisecond);

void write_floor(std::vector<uint8_t> &v) {
  v.resize((size_t)LINES * RECORD);
  uint8_t *p = v.data();
  for (int i = 0; i < LINES; ++i, p += RECORD) {
    const int16_t xy[4] = {(int16_t)(i & 0x3fff), (int16_t)(i & 0xfff),
                           (int16_t)((i >> 3) & 0x3fff), 7};
    p[0] = GPH_OP_LINE;
    std::memcpy(p + 1, xy, 8);
  }
}

void BM_GphLineRecordFloor(benchmark::State &state) {
  std::vector<uint8_t> v;
  for (auto _ : state) {
    v.clear();
    write_floor(v);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_GphLineRecordFloor)->Unit(benchmark::kMillisecond);

void BM_GphReplay(benchmark::State &state) {
  GraphContext *c = fresh();
  record(c);
  gdev_set(nullptr, nullptr, c);
  for (auto _ : state) {
    if (gph_stream_rewind(&c->stream)) return state.SkipWithError("stream not readable");
    benchmark::DoNotOptimize(gph_decode_all(c, &c->stream));
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_GphReplay)->Unit(benchmark::kMillisecond);

void BM_GphReplayFloor(benchmark::State &state) {
  std::vector<uint8_t> v;
  write_floor(v);
  for (auto _ : state) {
    int64_t sum = 0;
    const uint8_t *p = v.data();
    for (int i = 0; i < LINES; ++i, p += RECORD) {
      int16_t xy[4];
      if (p[0] != GPH_OP_LINE) break;
      std::memcpy(xy, p + 1, 8);
      sum += xy[0] + xy[1] + xy[2] + xy[3];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_GphReplayFloor)->Unit(benchmark::kMillisecond);

}  // namespace
