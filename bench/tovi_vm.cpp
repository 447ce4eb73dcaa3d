// Cost of the Tovi machine's loop: an assembled count-down of 10^7 turns
// (op_dec_local, op_push_local, op_jump_zero, op_jump) against a plain C++
// loop doing the same decrement, test and poll count.  Floor: the machine
// within 15 x the plain loop (compare BM_VmCountdown with BM_PlainCountdown);
// the "allocs" counter shows that no turn allocates.
//
// Then three compiled loops as a user types them: a sum over scalars, a sum
// reading x[i] of a 10^6-element vector (ten passes) and a sum through a
// small user function, 10^7 turns each.  BM_ToviLoop runs them here and
// counts the allocations per turn (engine and heap: those of the loop at
// 10^7 turns less those of the same statement at 10^6 turns).
// BM_ToviLoopAgainst runs each as a do-file in this build's nuvra, in the
// nuvra named by NUVRA_OLD (an older build) and in Rscript where it is
// installed, alternating them, and reports the medians in nanoseconds per
// turn (processor time less that of a run without the loop) with the ratios
// old / new and new / R.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/data_area.h"
#include "engine/core/memory.h"
#include "engine/session/settings.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/vm/vm.h"
#include "w/console.h"

namespace {

constexpr int TURNS = 10000000;

long allocations = 0;
bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

// top: dec_local 0; push_local 0; jump_zero end; jump top; end: return_void
tovi_value *countdown() {
  const std::vector<int32_t> code{1000, 1000, 9, 0, 7, 0, 28, 10, 1, 2, 30};
  tovi_value *f = tovi_function("countdown", (int32_t)code.size() * 4);
  memcpy(f->data, code.data(), code.size() * 4);
  f->rows = (int32_t)code.size();
  return f;
}

// The engine with Tovi started, made once for the program before any value
// exists: a fresh engine deletes the objects under the values Tovi keeps.
bool engine_ready() {
  static const bool ready = bench_engine(0) && (tovi_startup(), true);
  return ready;
}

void BM_VmCountdown(benchmark::State &state) {
  if (!engine_ready()) {
    state.SkipWithError("no engine");
    return;
  }
  tovi_value *f = countdown();
  tovi_value *n = tovi_new_real(0);
  ++n->refs;
  allocations = 0;
  for (auto _ : state) {
    tovi_reals(n)[0] = TURNS;
    vm_status = vm_first_error = 0;
    vm_depth = -1;
    (void)vm_push(n);
    mem_fail_hook = count_allocation;
    tovi_execute(f, 1);
    mem_fail_hook = nullptr;
    vm_drop();  // the empty result
  }
  state.counters["allocs"] = (double)allocations;
  state.SetItemsProcessed((int64_t)state.iterations() * TURNS);
  tovi_unref(n);
  tovi_free_function(f);
}
BENCHMARK(BM_VmCountdown)->Unit(benchmark::kMillisecond);

void BM_PlainCountdown(benchmark::State &state) {
  for (auto _ : state) {
    volatile double x = TURNS;
    for (;;) {
      x = x - 1;
      if (x == 0) break;
      if (poll_step()) break;
    }
  }
  state.SetItemsProcessed((int64_t)state.iterations() * TURNS);
}
BENCHMARK(BM_PlainCountdown)->Unit(benchmark::kMillisecond);

// ---- compiled loops -------------------------------------------------------------------

struct ToviLoop {
  const char *name;
  const char *setup;  // tovi lines run once before the loop
  const char *loop;   // the loop statement, %d standing for the turn count
  const char *r;      // the same loop in R, %d the count
};

constexpr int LOOP_COUNT = 10000000;

const ToviLoop tovi_loops[] = {
    {"scalar", "tovi: s = 0", "tovi: s = 0; for (i=1; i<=%d; i++) s = s + i",
     "s <- 0; for (i in 1:%d) s <- s + i"},
    {"vector", "tovi: x = 1::1000000",
     "tovi: s = 0; for (k=1; k<=%d/1000000; k++) for (i=1; i<=1000000; i++) s = s + x[i]",
     "x <- as.numeric(1:1000000); s <- 0; for (k in 1:(%d/1000000)) for (i in 1:1000000) s <- s + x[i]"},
    {"call", "tovi real scalar addone(real scalar a) return(a + 1)",
     "tovi: s = 0; for (i=1; i<=%d; i++) s = addone(s)",
     "addone <- function(a) a + 1; s <- 0; for (i in 1:%d) s <- addone(s)"},
};

std::string with_count(const char *form, int count) {
  char text[400];
  snprintf(text, sizeof text, form, count);
  return text;
}

long engine_allocations = 0;
bool count_engine_allocation(uint32_t) {
  ++engine_allocations;
  return false;
}

// Engine and heap allocations of one run of the loop statement.
std::pair<long, int64_t> allocations_of(const std::string &line) {
  engine_allocations = 0;
  const int64_t heap0 = heap_allocations;
  mem_fail_hook = count_engine_allocation;
  (void)bench_exec(line);
  mem_fail_hook = nullptr;
  return {engine_allocations, heap_allocations - heap0};
}

void BM_ToviLoop(benchmark::State &state) {
  const ToviLoop &l = tovi_loops[state.range(0)];
  state.SetLabel(l.name);
  if (!engine_ready()) {
    state.SkipWithError("no engine");
    return;
  }
  if (bench_exec(l.setup) != 0) {
    state.SkipWithError("the set-up failed");
    return;
  }
  const std::string loop = with_count(l.loop, LOOP_COUNT);
  int rc = 0;
  for (auto _ : state) rc |= bench_exec(loop);
  if (rc != 0) {
    state.SkipWithError(("the loop failed: r(" + std::to_string(rc) + ")").c_str());
    return;
  }
  // The turns beyond the first million: what the loop costs per turn.
  const auto fewer = allocations_of(with_count(l.loop, LOOP_COUNT / 10));
  const auto all = allocations_of(loop);
  state.counters["ns_per_turn"] = benchmark::Counter(
      (double)LOOP_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["engine_allocs_per_turn"] = (double)(all.first - fewer.first) / (0.9 * LOOP_COUNT);
  state.counters["heap_allocs_per_turn"] = (double)(all.second - fewer.second) / (0.9 * LOOP_COUNT);
}
BENCHMARK(BM_ToviLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Processor seconds (user and system) of the child processes that cmd runs;
// negative when the command fails.
double child_seconds(const std::string &cmd) {
  rusage a, b;
  getrusage(RUSAGE_CHILDREN, &a);
  const int rc = std::system(cmd.c_str());
  getrusage(RUSAGE_CHILDREN, &b);
  if (rc != 0) return -1;
  auto sec = [](const timeval &t) { return (double)t.tv_sec + (double)t.tv_usec * 1e-6; };
  return sec(b.ru_utime) - sec(a.ru_utime) + sec(b.ru_stime) - sec(a.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// This build's nuvra: beside the bench directory of the build.
std::string this_nuvra() {
  char path[4096];
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
  if (len <= 0) return "nuvra";
  path[len] = 0;
  std::string p = path;
  p = p.substr(0, p.rfind('/'));  // .../bench
  return p.substr(0, p.rfind('/')) + "/nuvra";
}

bool have_rscript() { return std::system("command -v Rscript > /dev/null 2>&1") == 0; }

void BM_ToviLoopAgainst(benchmark::State &state) {
  const ToviLoop &l = tovi_loops[state.range(0)];
  state.SetLabel(l.name);
  const char *t = getenv("TMPDIR");
  char tmpl[4096];
  snprintf(tmpl, sizeof tmpl, "%s/nvtovi.XXXXXX", t && t[0] ? t : "/tmp");
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string dir = tmpl;
  std::ofstream(dir + "/loop.do") << l.setup << "\n" << with_count(l.loop, LOOP_COUNT) << "\n";
  std::ofstream(dir + "/none.do") << l.setup << "\n";
  std::ofstream(dir + "/loop.R") << with_count(l.r, LOOP_COUNT) << "\n";
  std::ofstream(dir + "/none.R") << "s <- 0\n";
  const char *old_env = getenv("NUVRA_OLD");
  const std::string fresh = this_nuvra(), old = old_env ? old_env : "";
  const bool with_r = have_rscript();
  auto nuvra = [&dir](const std::string &exe, const char *file) {
    return child_seconds("cd '" + dir + "' && '" + exe + "' -b do " + file + " > /dev/null 2>&1");
  };
  auto rscript = [&dir](const char *file) {
    return child_seconds("cd '" + dir + "' && Rscript " + file + " > /dev/null 2>&1");
  };
  std::vector<double> fresh_t, old_t, r_t;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      if (!old.empty()) old_t.push_back(nuvra(old, "loop.do") - nuvra(old, "none.do"));
      fresh_t.push_back(nuvra(fresh, "loop.do") - nuvra(fresh, "none.do"));
      if (with_r) r_t.push_back(rscript("loop.R") - rscript("none.R"));
    }
  }
  for (const char *f : {"loop.do", "loop.log", "none.do", "none.log", "loop.R", "none.R"})
    std::remove((dir + "/" + f).c_str());
  rmdir(dir.c_str());
  const double per_turn = 1e9 / LOOP_COUNT;
  state.counters["new_ns_per_turn"] = median(fresh_t) * per_turn;
  if (!old.empty()) {
    state.counters["old_ns_per_turn"] = median(old_t) * per_turn;
    state.counters["old_over_new"] = median(old_t) / median(fresh_t);
  }
  if (with_r) {
    state.counters["R_ns_per_turn"] = median(r_t) * per_turn;
    state.counters["new_over_R"] = median(fresh_t) / median(r_t);
  }
}
BENCHMARK(BM_ToviLoopAgainst)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
