// String functions over 244-character subjects: substr, upper, subinstr,
// and strmatch with a pattern of many stars.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/expr/strfuncs.h"

static const std::string kSubject = [] {
  // Nine whole copies of the 26-character phrase make 234 characters; the tenth passes 244 and is
  // cut after "the quick ", so "fox" occurs nine times.
  std::string s;
  while (s.size() < 244) s += "the quick brown fox jumps ";
  return s.substr(0, 244);
}();

// The added 1 copies the terminating null, so the slot needs at least 245 bytes. Callers reload
// inside the timed loop, which puts this copy in their figures.
static void load(char *slot) { memcpy(slot, kSubject.c_str(), kSubject.size() + 1); }

static void BM_Substr(benchmark::State &state) {
  char slot[STR_SLOT_SIZE];
  for (auto _ : state) {
    load(slot);
    fn_substr(slot, 20, 100);
    benchmark::DoNotOptimize(slot);
  }
}
BENCHMARK(BM_Substr);

static void BM_Upper(benchmark::State &state) {
  char slot[STR_SLOT_SIZE];
  for (auto _ : state) {
    load(slot);
    txt_toupper(slot);
    benchmark::DoNotOptimize(slot);
  }
}
BENCHMARK(BM_Upper);

static void BM_Subinstr(benchmark::State &state) {
  char slot[STR_SLOT_SIZE];
  for (auto _ : state) {
    load(slot);
    // Both words have three letters, so swapping them leaves the length at 244.
    fn_subinstr(slot, "fox", "cat", 1e300, false);
    benchmark::DoNotOptimize(slot);
  }
}
BENCHMARK(BM_Subinstr);

static void BM_StrmatchStars(benchmark::State &state) {
  std::string text(244, 'a'), pattern;
  for (int i = 0; i < 20; ++i) pattern += "*a";
  // The text holds no b, so the match must fail, after the stars have offered many ways to split
  // the run of a's.
  pattern += "b";
  for (auto _ : state) benchmark::DoNotOptimize(fn_strmatch(text.c_str(), pattern.c_str()));
}
BENCHMARK(BM_StrmatchStars);

static void BM_StrmatchWords(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(fn_strmatch(kSubject.c_str(), "the*fox*jumps*"));
}
BENCHMARK(BM_StrmatchWords);
