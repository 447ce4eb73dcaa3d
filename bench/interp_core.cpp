// Benchmarks of the interpreter core's hot paths: reading tokens off a long
// command line and choosing the command of each word.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

constexpr int kTokens = 100000;

// A line of 10^5 tokens: words, operators, strings and compound quotes.
std::string token_line() {
  static const char *pieces[] = {"price", ">=", "3", "\"a b\"", "`\"c `\"d\"' e\"'", "x1", "-",
                                 "x9", ",", "detail", "(", "y", ")", "==", "weight"};
  std::string line;
  for (int i = 0; i < kTokens; ++i) {
    line += pieces[i % 15];
    line += ' ';
  }
  return line;
}

void BM_tok_next(benchmark::State &state) {
  const std::string line = token_line();
  for (auto _ : state) {
    tok_set(line.c_str());
    int n = 0;
    while (*tok_next(tok_chars_std)) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kTokens);
}
BENCHMARK(BM_tok_next);

// Words spread over the groups, the long underscore group included, with
// some that no entry takes.
const std::vector<std::string> &words() {
  static const std::vector<std::string> w = [] {
    static const char *base[] = {"su", "generate", "_exact_msa", "_xtzv", "di", "replace",
                                 "tovi_which", "qui", "list", "foreach", "nosuch", "Summarize",
                                 "xmluse", "e", "u", "mlmatbysum"};
    std::vector<std::string> v;
    for (int i = 0; i < kTokens; ++i) v.emplace_back(base[i % 16]);
    return v;
  }();
  return w;
}

void BM_cmd_lookup(benchmark::State &state) {
  const auto &w = words();
  for (auto _ : state) {
    int found = 0;
    for (const auto &word : w) found += cmd_lookup(word.c_str()) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kTokens);
}
BENCHMARK(BM_cmd_lookup);

// The whole dispatch of each word, with its message dropped by the gate.
void BM_cmd_dispatch(benchmark::State &state) {
  const auto &w = words();
  const unsigned char threshold = out_threshold;
  out_threshold = 5;
  for (auto _ : state) {
    int sum = 0;
    for (const auto &word : w) {
      cmd_set_word(word.c_str());
      sum += cmd_dispatch();
    }
    benchmark::DoNotOptimize(sum);
  }
  out_threshold = threshold;
  state.SetItemsProcessed(state.iterations() * kTokens);
}
BENCHMARK(BM_cmd_dispatch);

}  // namespace
