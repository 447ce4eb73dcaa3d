// Cost of the Tovi machine's loop: an assembled count-down of 10^7 turns
// (op_dec_local, op_push_local, op_jump_zero, op_jump) against a plain C++
// loop doing the same decrement, test and poll count.  Floor: the machine
// within 15 x the plain loop (compare BM_VmCountdown with BM_PlainCountdown);
// the "allocs" counter shows that no turn allocates.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/session/settings.h"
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

void BM_VmCountdown(benchmark::State &state) {
  (void)tovi_stack_alloc();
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

}  // namespace
