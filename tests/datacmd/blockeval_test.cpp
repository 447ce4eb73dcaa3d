// generate and replace over blocks of observations give what one
// observation at a time gives: every cell, every storage type and every
// note, over all storage types, all 27 missing values, non-finite cells,
// if and in, by-groups, promotions and truncations; the poll is counted
// the same, Break ends them the same, and no allocation grows with the
// number of observations.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/generate.h"
#include "engine/datacmd/genpool.h"
#include "engine/core/workpool.h"
#include "engine/expr/evalblock.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "support/break_later.h"
#include "tests/interp/programs_fixture.h"
#include "w/console.h"
#include "w/pump.h"

// Every allocation of the program is counted, so that a test can see that a
// command's count does not grow with the data.  The replacements pair
// malloc with free, which the compiler cannot see through its inlining.
// The count is atomic: the program's parallel kernels allocate on workers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> news{0};
void *operator new(size_t n) {
  news.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void *operator new[](size_t n) { return operator new(n); }
void *operator new(size_t n, const std::nothrow_t &) noexcept {
  news.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void *operator new[](size_t n, const std::nothrow_t &) noexcept {
  return operator new(n, std::nothrow);
}
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }

namespace {

long engine_allocs = 0;
bool count_engine_alloc(uint32_t) {
  ++engine_allocs;
  return false;
}

// A data area of 32 MiB, so that 20,000 observations and their promotions
// fit.
class BlockEval : public ProgramsDataTest {
 protected:
  uint32_t area_bytes() const override { return 32u << 20; }
  void SetUp() override {
    ProgramsDataTest::SetUp();
    saved_pollrate = pollrate;
  }
  void TearDown() override {
    evblk_enabled = true;
    pollrate = saved_pollrate;
    break_pending = 0;
    mem_fail_hook = nullptr;
    ProgramsDataTest::TearDown();
  }
  int32_t saved_pollrate = 0;

  // n observations: x double, y float, b byte, i int, l long, s str3 and
  // the group g (1 to 5, in order).  Every variable takes its missing
  // values, x also infinities, NaN and negative zero.
  void fill(int32_t n) {
    data_clear(true);
    for (auto [name, type] : {std::pair{"x", TYPE_DOUBLE}, {"y", TYPE_FLOAT}, {"b", TYPE_BYTE},
                              {"i", TYPE_INT}, {"l", TYPE_LONG}, {"s", 3}, {"g", TYPE_BYTE}})
      ASSERT_EQ(var_add(name, type), 0);
    ASSERT_EQ(data_growobs(n), 0);
    dataset.N = n;
    uint64_t st = 12345;
    auto next = [&st] {
      st = st * 6364136223846793005ull + 1442695040888963407ull;
      return (uint32_t)(st >> 33);
    };
    const double specials[] = {0.0, -0.0, 1, -1, 2.5, -7.25, 0.5, 3, 100, 101, 200, -128,
                               32740, 32741, 2147483620, 2147483621, 1e10, 1e-300, 1e300, -1e300};
    auto value = [&](int kind) -> double {
      const uint32_t r = next();
      switch (r % 8) {
        case 0: return missing_value((int)(next() % 27));
        case 1: return specials[next() % std::size(specials)];
        case 2: return (double)((int)(next() % 400) - 200);
        default: return kind == 0 ? ((double)next() / 4294967296.0 - 0.5) * 1000 : (double)(next() % 90);
      }
    };
    const char *texts[] = {"", "a", "ab", "B", "\xC3\xA9", "abc"};
    for (int32_t o = 1; o <= n; ++o) {
      // Bytes after a short text stay as they were: none from an earlier run.
      memset(data_recordptr(o), 0, (size_t)dataset.width);
      double x = value(0);
      const uint32_t r = next() % 50;
      if (r == 0) x = std::numeric_limits<double>::infinity();
      if (r == 1) x = -std::numeric_limits<double>::infinity();
      if (r == 2) x = std::numeric_limits<double>::quiet_NaN();
      memcpy(data_cellptr(1, o), &x, 8);  // as it lies, whatever it is
      data_putnum(2, o, value(0));
      data_putnum(3, o, value(1));
      data_putnum(4, o, value(1));
      data_putnum(5, o, value(1));
      data_putstrz(6, o, texts[next() % std::size(texts)]);
      data_putnum(7, o, 1 + (o - 1) * 5 / n);
    }
    // Every missing value in every numeric variable at least once.
    for (int k = 0; k < 27 && k + 1 <= n; ++k)
      for (int v = 1; v <= 5; ++v) data_putnum(v, k + 1, missing_value(k));
  }

  // The types and every cell's bytes.
  static std::string snapshot() {
    std::string s;
    for (int v = 1; v <= var_table.count; ++v) {
      s += var_table.names[v - 1];
      s += ':';
      s += type_name(var_table.types[v - 1]);
      s += ';';
    }
    for (int32_t o = 1; o <= dataset.N; ++o)
      for (int v = 1; v <= var_table.count; ++v) {
        const int t = var_table.types[v - 1];
        s.append(reinterpret_cast<const char *>(data_cellptr(v, o)), (size_t)type_width(t));
      }
    return s;
  }

  static size_t first_difference(const std::string &a, const std::string &b) {
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    return k;
  }
  struct Outcome {
    int rc;
    std::string notes, cells;
    int poll;
    bool operator==(const Outcome &) const = default;
  };
  // The lines on fresh data, by blocks or not.
  Outcome run_lines(const std::vector<std::string> &lines, bool blocks, int32_t n) {
    fill(n);
    evblk_enabled = blocks;
    pollrate = 1 << 30;
    poll_counter = 0;
    OutputRecorder rec;
    int rc = 0;
    for (const std::string &line : lines) rc = rc ? rc : exec(line);
    Outcome o{rc, rec.all(), snapshot(), poll_counter};
    evblk_enabled = true;
    return o;
  }
};

TEST_F(BlockEval, GenerateAndReplaceGiveWhatOneObservationAtATimeGives) {
  const char *exprs[] = {
      "2*x + ln(abs(y)+1)", "x*y", "x/y", "x - y", "x^2", "y^0.5", "-x", "!x", "x | b", "x & b",
      "x == y", "x != .", "x < .a", "x >= y", "x <= .z", "x > b", ".a", ".", "1e300*x",
      "cond(x > 0, x, y)", "cond(x, 1, 2)", "cond(x, 1, 2, 3)", "missing(x, y, b)", "max(x, y, 1)",
      "min(x, b)", "round(x, 0.5)", "mod(x, 3)", "_n + _N", "group(7)", "x + .b", "sqrt(x)",
      "exp(y/100)", "int(x)", "float(x)", "inrange(x, 0, 1)", "b + 200", "l + 1", "i*1000",
      "x + sum(b)", "x[_n-1]", "uniform() < 0.5", "x*(s == \"ab\")", "_rc", "_cons", "atan2(x, y)",
      "log10(x)", "recode(x, 1, 10, 100)", "ceil(x)", "clip(x, -1, 1)", "2147483621", "1000"};
  const char *conds[] = {"", " if y > 0", " in 10/2900", " if b != . in 5/2800",
                         " if s == \"a\"", " if uniform() < .3"};
  for (const char *e : exprs)
    for (const char *c : conds) {
      // set seed, so that uniform() draws alike both ways.
      const std::vector<std::string> lines = {
          "set seed 7", std::string("generate double z = ") + e + c,
          std::string("replace x = ") + e + c, std::string("replace b = ") + e + c};
      const Outcome blocks = run_lines(lines, true, 3000);
      const Outcome single = run_lines(lines, false, 3000);
      EXPECT_EQ(blocks.rc, single.rc) << e << c;
      EXPECT_EQ(blocks.notes, single.notes) << e << c;
      EXPECT_TRUE(blocks.cells == single.cells) << e << c << " first difference at byte "
                                                << first_difference(blocks.cells, single.cells);
      EXPECT_EQ(blocks.poll, single.poll) << e << c;
    }
  // The generated storage types, promotions and truncations, and by-groups.
  const std::vector<std::vector<std::string>> runs = {
      {"generate byte z = x", "generate int w = x*7", "generate long v = y*1000",
       "generate float u = x/3", "generate z2 = x"},
      {"replace b = x", "replace i = x*y", "replace l = x + 1", "replace y = x", "replace x = b"},
      // Narrower targets with if and in, and the generator's draws (a
      // block of them at a time) into every type.
      {"set seed 11", "generate byte z = x if y > 0", "generate int w = x*7 in 10/19000",
       "generate long v = y*1000 if b > 3", "generate float f2 = x/3 if s == \"a\"",
       "generate long u = 1 + int(1000*uniform())", "generate byte t = uniform() < 0.5",
       "generate int t2 = 100*uniform() - 50", "generate float f = uniform()",
       "generate double d = uniform()", "generate double e = uniform() + uniform()"},
      {"replace b = b + 150", "replace i = i/4", "replace l = 2147483621 if b > 50"},
      {"replace b = x, nopromote", "replace i = 2.5, nopromote", "replace l = 1e10, nopromote"},
      {"quietly generate double z = x*2", "quietly replace b = x", "quietly replace y = 1/x"},
      {"sort g", "by g: generate double z = x + _n", "by g: replace b = _N + b", "by g: replace l = x*_n"},
      {"generate double z = 2*x + ln(abs(y)+1) in 19000/20000", "replace z = . in 1/30"},
      // Two and three double variables (one read twice), read while a
      // promotion after the first blocks moves the cells.
      {"generate double z = x*2 - 1", "generate double w = y", "replace b = x + z if _n > 700",
       "replace z = z*x - w + x if b > 3", "replace i = x*z*w + z in 7/19900", "replace x = w - z"},
      // Running sums and the group's last cell, by groups and over the data:
      // several sums in one program, infinities and NaN among the summed
      // values, the target read at _N, narrower targets (one at a time),
      // and with if (one at a time as well).
      {"sort g", "by g: generate double z = sum(x)", "by g: replace z = z[_N]/_N",
       "by g: generate double w = sum(y) + sum(b)*2", "by g: replace x = x[_N] - sum(l)",
       "by g: replace y = sum(i)", "by g: replace b = sum(b)", "by g: replace l = l[_N] + _n"},
      {"generate double z = sum(x) in 50/19000", "replace x = sum(x)", "generate float w = sum(y)",
       "generate double v = x[_N] + l[_N] + sum(z)", "replace z = sum(x) + z[_N]"},
      {"sort g", "by g: generate double z = sum(x) if b > 3", "by g: replace z = z[_N] if y < 50",
       "by g: generate double w = sum(y) in 100/15000", "by g: replace w = w[_N]/_N in 90/16000"},
      // Groups of one observation and a large one, the records scattered.
      {"generate long r = mod(_n*7919, 20011)", "sort r",
       "generate double k = cond(_n <= 60, _n, 1000)", "sort k",
       "by k: generate double z = sum(x)", "by k: replace z = z[_N]/_N",
       "by k: replace y = y[_N] + sum(x)", "by k: generate double w = sum(s == \"a\")"},
  };
  for (const auto &lines : runs) {
    const Outcome blocks = run_lines(lines, true, 20000);
    const Outcome single = run_lines(lines, false, 20000);
    EXPECT_EQ(blocks.rc, single.rc) << lines[0];
    EXPECT_EQ(blocks.notes, single.notes) << lines[0];
    EXPECT_TRUE(blocks.cells == single.cells)
        << lines[0] << " first difference at byte " << first_difference(blocks.cells, single.cells);
    EXPECT_EQ(blocks.poll, single.poll) << lines[0];
  }
  // The notes are those of the commands, so they were really exercised.
  EXPECT_PRED2(contains, run_lines({"replace b = b + 150"}, true, 20000).notes, "b was byte now int");
}

TEST_F(BlockEval, TheCountOfAllocationsDoesNotGrowWithTheObservations) {
  auto allocations = [&](int32_t n, const char *line) {
    fill(n);
    mem_fail_hook = count_engine_alloc;
    const long before = news + engine_allocs;
    EXPECT_EQ(exec(line), 0) << line;
    const long used = news + engine_allocs - before;
    mem_fail_hook = nullptr;
    return used;
  };
  for (const char *line : {"generate double z = 2*x + ln(abs(y)+1)", "replace x = x*y if b > 3",
                           "replace b = x + 1", "generate float z = max(x, y, 1) in 10/1900"}) {
    (void)allocations(2000, line);  // what a first run sets up once
    const long small = allocations(2000, line);
    const long large = allocations(20000, line);
    EXPECT_EQ(small, large) << line;
  }
}

TEST_F(BlockEval, BreakEndsTheCommandsAlikeBothWays) {
  // A Break that arrived while the command ran: generate keeps nothing
  // (the executor drops the uncommitted variable), replace makes every
  // change and answers 0 inside a do-file or program as at the console.
  for (bool blocks : {true, false}) {
    for (int depth : {0, 1}) {
      fill(3000);
      evblk_enabled = blocks;
      cmd_reset_state();
      tok_set("double z = x*2");
      break_pending = 1;
      EXPECT_EQ(generate_cmd(), 1);
      cmd_drop_unkept_vars();
      EXPECT_EQ(var_table.count, 7);
      cmd_reset_state();
      tok_set("x = 5");
      src_depth = depth;
      const int rc = replace_cmd();
      src_depth = 0;
      break_pending = 0;
      EXPECT_EQ(rc, 0) << blocks;
      for (int32_t o = 1; o <= dataset.N; ++o) ASSERT_EQ(data_getnum(1, o), 5) << blocks;
    }
  }
}

// The same commands on the worker pool, ranges cut at awkward places: every
// cell, note, code and poll count is that of one thread, at every thread
// count; a Break at any moment leaves what the commands promise.
class BlockEvalThreads : public BlockEval {
 protected:
  void TearDown() override {
    pool_set_threads(0);
    genpool_grain = 0;
    BlockEval::TearDown();
  }
  static constexpr int THREADS[] = {2, 3, 7, 16};
  // The lines on fresh data in a fresh data area (a promotion widens the
  // records for good), at the thread count.
  Outcome run_at(int threads, const std::vector<std::string> &lines, int32_t n) {
    mem_free_data();
    mem_free_tables();
    EXPECT_EQ(mem_init(), 0);
    pool_set_threads(threads);
    return run_lines(lines, true, n);
  }
};

TEST_F(BlockEvalThreads, EveryThreadCountStoresAndCountsAsOneThread) {
  // Generate and replace of every kind that goes on the pool, and some that
  // do not (sum(), the generator, x[_n-1], texts) between them; promotions
  // at the first observations and at the last ones, a missing value in the
  // last range only, by-groups across ranges, one-observation groups.
  const std::vector<std::vector<std::string>> runs = {
      {"generate double z = 2*x + ln(abs(y)+1)", "generate float w = x*y if b > 3",
       "generate byte v = x in 5/2999", "generate long u = l*3 + _n - _N if y > 0 in 2/3000",
       "generate int t = cond(_n == 3000, ., i)"},
      {"replace x = x*2 if y < 50", "replace y = max(x, b, 3)", "replace x = .c in 3000",
       "replace y = round(y, .25) if b != .", "replace x = x[_n-1] + 1", "replace x = sum(b)"},
      {"set seed 3", "replace x = uniform()*x", "replace s = \"ab\" if b > 20",
       "replace y = y/3 if s == \"a\""},
      // The condition reads the target's last cell, which the last range
      // stores: every observation still sees the old one.
      {"replace x = 7 if x[_N] != 7", "replace y = y + 1 if y[_N] < 1e30 & b > 3", "sort g",
       "by g: replace l = 3 if l[_N] != 3", "by g: replace i = _n if i[_N] != 1 & b < 50",
       "by g: generate double z = x if b[_N] > 2"},
      {"replace b = cond(_n == 2, 300, cond(_n == 2990, 40000, cond(_n == 2999, 2.5, b)))",
       "replace i = cond(_n == 2998, 1e10, i) if b > 1", "replace l = l + 0.5 in 1",
       "replace l = 2147483621 in 2999/3000"},
      {"replace b = x, nopromote", "replace i = 2.5*i, nopromote", "replace l = 1e10 if _n > 2900, nopromote",
       "quietly replace b = b*1000, nopromote", "quietly generate double z = 1/x"},
      {"sort g", "by g: generate double z = sum(x)", "by g: replace z = z[_N]/_N", "by g: generate float w = _n/_N + y",
       "by g: replace w = w + 1 if b > 10", "by g: replace x = x[_N] - sum(l)", "by g: replace y = _N",
       "by g: replace b = b + 1, nopromote", "by g: replace l = l + 1", "by g: generate byte v = group(3)"},
      {"generate long r = mod(_n*7919, 20011)", "sort r", "generate double k = cond(_n <= 60, _n, 1000)",
       "sort k", "by k: generate double z = sum(x)", "by k: replace z = z[_N]/_N",
       "by k: replace y = y[_N] + sum(x)", "by k: generate double w = x*2 if b > 5"},
  };
  for (const int64_t grain : {1, 37, 100, 1000}) {
    for (const auto &lines : runs) {
      genpool_grain = grain;
      const Outcome one = run_at(1, lines, 3000);
      for (int threads : THREADS) {
        const Outcome many = run_at(threads, lines, 3000);
        EXPECT_EQ(many.rc, one.rc) << lines[0] << " at " << threads << ", grain " << grain;
        EXPECT_EQ(many.notes, one.notes) << lines[0] << " at " << threads << ", grain " << grain;
        EXPECT_TRUE(many.cells == one.cells) << lines[0] << " at " << threads << ", grain " << grain
                                             << ": first difference at byte "
                                             << first_difference(many.cells, one.cells);
        EXPECT_EQ(many.poll, one.poll) << lines[0] << " at " << threads << ", grain " << grain;
      }
    }
  }
  // Fewer observations than threads, one observation, none.
  for (int32_t n : {5, 1, 0}) {
    genpool_grain = 1;
    const std::vector<std::string> lines = {"generate double z = x + 1", "replace b = b + 200", "sort g",
                                            "by g: replace z = z[_N] + _n"};
    const Outcome one = run_at(1, lines, n);
    const Outcome many = run_at(16, lines, n);
    EXPECT_TRUE(many == one) << n << " observations";
  }
}

static bool same_bits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST_F(BlockEvalThreads, ABreakAtAnyMomentLeavesWhatTheCommandsPromise) {
  break_install_handlers();
  pool_set_threads(16);
  genpool_grain = 512;
  OutputRecorder quiet;
  std::mt19937 rng(20240611);
  constexpr int32_t N = 200000;
  for (int round = 0; round < 12; ++round) {
    fill(N);
    ASSERT_EQ(exec("sort g"), 0);
    ASSERT_EQ(exec("generate double z = x*2"), 0);
    ASSERT_EQ(exec("generate double w = x*2 + 1"), 0);
    ASSERT_EQ(exec("generate double q = 0"), 0);
    ASSERT_EQ(exec("generate double r = 0"), 0);
    const int nvars = var_table.count;
    const auto delay = std::chrono::microseconds(rng() % 1500);
    // generate keeps nothing after a Break it saw; a Break that came after
    // it was done keeps the whole variable, as with one thread.
    for (const char *line : {"generate double v = x*3 + y", "by g: generate double v = sum(x)"}) {
      ASSERT_EQ(exec(line), 0);
      std::vector<double> whole;
      for (int32_t o = 1; o <= N; ++o) whole.push_back(data_getnum(nvars + 1, o));
      ASSERT_EQ(exec("drop v"), 0);
      int rc;
      {
        BreakLater brk(delay);
        rc = exec(line);
      }
      break_pending = 0;
      EXPECT_TRUE(rc == 0 || rc == 1) << line << ": " << rc;
      if (var_table.count > nvars) {
        for (int32_t o = 1; o <= N; ++o)
          ASSERT_TRUE(same_bits(data_getnum(nvars + 1, o), whole[(size_t)o - 1])) << line << ", observation " << o;
        ASSERT_EQ(exec("drop v"), 0);
      }
      EXPECT_EQ(var_table.count, nvars) << line;
    }
    // replace stores all it was asked to, Break or not.
    {
      BreakLater brk(delay);
      (void)exec("replace z = z + 1");
    }
    break_pending = 0;
    for (int32_t o = 1; o <= N; ++o)
      ASSERT_EQ(data_getnum(8, o), data_getnum(9, o)) << "observation " << o << ", round " << round;
    // Under by, the groups stored are the first ones, each whole, whether
    // each group goes to one thread (q[_N]) or is cut among them (r).
    for (const char *line : {"by g: replace q = q[_N] + 1", "by g: replace r = _n"}) {
      {
        BreakLater brk(delay);
        (void)exec(line);
      }
      break_pending = 0;
      const int v = line[14] == 'q' ? 10 : 11;
      int32_t left = 0;
      for (int32_t o = 1; o <= N;) {
        int32_t last = o;
        while (last < N && data_getnum(7, last + 1) == data_getnum(7, o)) ++last;
        int32_t changed = 0;
        for (int32_t j = o; j <= last; ++j) changed += data_getnum(v, j) != 0;
        ASSERT_TRUE(changed == 0 || changed == last - o + 1) << line << ": a group cut, round " << round;
        if (changed) {
          ASSERT_EQ(left, 0) << line << ": a group stored after one left, round " << round;
        }
        left += changed == 0;
        o = last + 1;
      }
    }
  }
}

}  // namespace
