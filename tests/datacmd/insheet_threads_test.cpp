// insheet on the worker pool: texts cut into pieces of a few bytes (so that
// a cut falls at every awkward place: inside a quoted line end, between CR
// and LF, in a run of blank lines, in the last line) give, at every thread
// count, the output, the variables, every byte of the records and the
// layout of the data area that one thread gives; a file held from a fifo
// too; and a Break at a random moment leaves no data.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/valuelabels.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/insheet.h"
#include "tests/interp/programs_fixture.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

constexpr int THREADS[] = {2, 3, 7, 16};
// Bytes of the runs the text is cut into: 1 cuts after every line end; 0
// is the program's own size.
constexpr int64_t CHUNKS[] = {1, 2, 3, 7, 16, 61, 0};

// What an import leaves: its code and output, the variables, the bytes of
// every record up to the last variable's end, and the data area's layout.
struct Outcome {
  int rc = 0;
  std::string shown, vars, records, layout;
};

class InsheetThreads : public ProgramsDataTest {
 protected:
  void TearDown() override {
    pool_set_threads(0);
    insheet_set_chunk_bytes(0);
    ProgramsDataTest::TearDown();
  }

  // A fresh data area of bytes, its records filled with a pattern that
  // differs from run to run, so that a byte the import leaves unwritten
  // shows.
  void fresh_area(uint32_t bytes, unsigned pattern) {
    data_clear(true);
    mem_free_data();
    ASSERT_EQ(mem_layout_data(bytes), 0);
    dataset.n_shift = dataset.n_repart = 0;
    for (unsigned char *p = dataset.base; p < dataset.end; ++p) *p = (unsigned char)(pattern + (p - dataset.base) * 7);
  }

  // The import by command on threads and runs of chunk bytes, in a fresh
  // area; started() is called just before the command runs.
  Outcome import(const std::string &command, uint32_t memory_bytes, int threads, int64_t chunk,
                 const std::function<void()> &started = [] {}) {
    fresh_area(memory_bytes, (unsigned)(threads * 31 + chunk));
    pool_set_threads(threads);
    insheet_set_chunk_bytes(chunk);
    Outcome o;
    {
      OutputRecorder rec;
      started();
      o.rc = exec(command);
      o.shown = rec.all();
    }
    char label[100];
    for (int v = 1; v <= var_table.count; ++v)
      o.vars += std::string(var_table.names[v - 1]) + " " + std::to_string(var_table.types[v - 1]) + " " +
                var_table.formats[v - 1] + " [" + varlab_get_n(v, label, sizeof label) + "]\n";
    const size_t used = (size_t)data_width_used();
    for (int32_t i = 1; i <= dataset.N; ++i)
      o.records.append((const char *)data_recordptr(i), used);
    o.layout = "N " + std::to_string(dataset.N) + " width " + std::to_string(dataset.width) + " maxobs " +
               std::to_string(dataset.maxobs) + " tmaxobs " + std::to_string(dataset.tmaxobs) + " repart " +
               std::to_string(dataset.n_repart) + " shift " + std::to_string(dataset.n_shift);
    return o;
  }

  static void expect_same(const Outcome &want, const Outcome &got, const std::string &where) {
    EXPECT_EQ(got.rc, want.rc) << where;
    EXPECT_EQ(got.shown, want.shown) << where;
    EXPECT_EQ(got.vars, want.vars) << where;
    EXPECT_EQ(got.layout, want.layout) << where;
    EXPECT_TRUE(got.records == want.records) << where << ": the records differ";
  }
};

struct Case {
  const char *name;
  std::function<std::string()> text;
  const char *options;        // after "insheet [varlist] using FILE"
  const char *varlist = "";
  uint32_t memory = 1 << 20;  // the data area
};

std::string repeat(int n, const std::function<std::string(int)> &line) {
  std::string t;
  for (int i = 1; i <= n; ++i) t += line(i);
  return t;
}

const Case CASES[] = {
    {"quoted line ends",
     [] {
       return "id,q,x\n" + repeat(40, [](int i) {
                const char *q[] = {"\"a\nb\"", "\"c\r\nd\"", "\"e\n\n  \nf\"", "\"g\rh\"", "plain", "\"x, y\""};
                const char *end[] = {"\n", "\r\n", "\r", "\n\n", " \r\n\r\n  "};
                return std::to_string(i) + "," + q[i % 6] + "," + std::to_string(i * 3) + ".5" + end[i % 5];
              });
     },
     ", clear"},
    {"line ends of every kind",
     [] {
       return "a,b\r\n1,2\r\n3,4\r5,6\n\r7,8\r\r\n9,10\n\n\n   \n11,12\r\n  13 ,  14  \r\n\r\n15,16";
     },
     ", clear"},
    {"a column changes its type in the last line",
     [] {
       return "n,f,s,m\n" + repeat(50, [](int i) { return std::to_string(i) + "," + std::to_string(i) + ",x,1\n"; }) +
              "40000,2.5,123456789,.a";
     },
     ", clear"},
    {"a string in the last line of a numeric column",
     [] { return "k,v\n" + repeat(60, [](int i) { return std::to_string(i) + "," + std::to_string(i % 7) + "\n"; }) + "61,late\n"; },
     ", clear double"},
    {"names decided from the types",
     [] { return "Price ($),x,x\n" + repeat(30, [](int i) { return std::to_string(i) + ".25,\"t" + std::to_string(i) + "\",1\n"; }); },
     ", clear"},
    {"every column text: no names line",
     [] { return repeat(25, [](int i) { return "u" + std::to_string(i) + ",v\n"; }); }, ", clear"},
    {"nonames",
     [] { return "name,age\nann,30\nbob,40\ncy,\n"; }, ", nonames clear"},
    {"fewer rows than threads",
     [] { return "a,b\n1,2\n3,4\n"; }, ", clear"},
    {"no observations",
     [] { return "a,b,c\n"; }, ", clear"},
    {"one line without a line end",
     [] { return "1,2,3"; }, ", clear"},
    {"lines longer than a run, a field cut at 244",
     [] {
       return "w,z\n" + repeat(6, [](int i) { return std::string(100 + 60 * i, (char)('a' + i)) + "," + std::to_string(i) + "\n"; });
     },
     ", clear"},
    {"an unclosed quote takes the rest",
     [] { return "a,b\n1,2\n3,\"open\n4,5\n6,7\n" + repeat(10, [](int i) { return std::to_string(i) + ",x\n"; }); },
     ", clear"},
    {"blank lines and commas before the data",
     [] { return "\n\n , ,\n,,\n\t\n  x,y\n\n1,2\n  \n3,4\n"; }, ", clear"},
    {"ragged lines, blank fields, quotes inside fields",
     [] {
       return "a,b,c,d\n" + repeat(30, [](int i) {
                const char *l[] = {"1\n", "1,2,3,4,5,6\n", " , , ,\n", "x\"y\",\"p\"\"q\",2\n", "\"ab\"\"cd\",3\n",
                                   "  \"  padded  \"  ,4\n", ",,,,\n"};
                return std::string(l[i % 7]);
              });
     },
     ", clear"},
    {"tabs guessed",
     [] { return "a\tb\tc\n" + repeat(30, [](int i) { return std::to_string(i) + "\t\"q\t" + std::to_string(i) + "\"\t.\n"; }); },
     ", clear"},
    {"commas and tabs: a late line decides, then blank lines",
     [] {
       return "a,b\tc\n" + repeat(40, [](int i) { return std::to_string(i) + ",2\t3\n"; }) + "9,9,9\t9\n\n\n  \n\n" +
              repeat(5, [](int i) { return std::to_string(i) + ",1\t1\n"; });
     },
     ", clear"},
    {"commas and tabs: a late line decides for neither, then blank lines",
     [] {
       return "a,b\tc\n" + repeat(40, [](int i) { return std::to_string(i) + ",2\t3\n"; }) + "9 9\n\n\n  \n\r\n\n" +
              repeat(5, [](int i) { return std::to_string(i) + ",1\t1\n"; });
     },
     ", clear"},
    {"commas and tabs throughout: no separator",
     [] { return "a,b\tc\n" + repeat(40, [](int i) { return std::to_string(i) + (i % 2 ? ",2\t3\r\n" : ",2\t3\r"); }); },
     ", clear"},
    {"a varlist shorter than the columns",
     [] { return "1,2,3\n4,5,6\n7,8,9\n10,11,12\n"; }, ", clear", "a b"},
    {"a varlist that names the columns",
     [] { return "p,q\n1,2\n\n3,4\n5,6\n"; }, ", clear", "first second"},
    {"no room for the last rows",
     [] {
       return "id,name,val\n" +
              repeat(3000, [](int i) {
                const char *end[] = {"\r\n", "\n\n", "\r", "\r\n\r\n"};
                return std::to_string(i) + ",\"name " + std::to_string(i % 97) + "\"," + std::to_string(i) + ".5" + end[i % 4];
              });
     },
     ", clear", "", 102400},
    {"blanks as the delimiter, and at the start of lines",
     [] { return "a b c\n" + repeat(25, [](int i) { return std::string(i % 4, ' ') + std::to_string(i) + " \"x y\"  " + std::to_string(i % 3) + "\r\n"; }); },
     ", delimiter(\" \") clear"},
    {"a delimiter of our own, quoted",
     [] { return "a;b;c\n" + repeat(20, [](int i) { return std::to_string(i) + ";\"x;" + std::to_string(i) + "\";2,5\n"; }); },
     ", delimiter(\";\") clear"},
};

TEST_F(InsheetThreads, EveryThreadCountAndCutGivesTheOneThreadResult) {
  for (const Case &c : CASES) {
    const std::string file = dir / "t.csv";
    ScratchDir::write(file, c.text());
    const std::string cmd = std::string("insheet ") + c.varlist + " using \"" + file + "\"" + c.options;
    const Outcome want = import(cmd, c.memory, 1, 0);
    for (int threads : THREADS)
      for (int64_t chunk : CHUNKS)
        expect_same(want, import(cmd, c.memory, threads, chunk),
                    std::string(c.name) + ", " + std::to_string(threads) + " threads, runs of " + std::to_string(chunk));
  }
}

// A longer text at the program's own run size: pieces of about a run, each
// read in blocks, so that lines of every kind cross the ends of the blocks
// and of the pieces.
TEST_F(InsheetThreads, AFileOfManyRuns) {
  std::string text = "id,w,name,q,odd\n";
  std::mt19937 rng(11);
  const char *odd[] = {".", ".a", "", "1e3", " 2.5 ", "-0", "+.5", "5.", "\" 7\"", "0.1234567890123456789"};
  const char *end[] = {"\n", "\r\n", "\r", "\n\n  \n", "\r\n\r\n"};
  for (int r = 1; text.size() < (5u << 20); ++r) {
    const unsigned x = rng();
    const std::string q = x % 13 == 0 ? "\"a, \"\"b\"\"\"" : x % 17 == 0 ? "\"two\r\nlines\"" : "\"q" + std::to_string(x % 7) + "\"";
    text += std::to_string(r) + "," + std::to_string(x % 100000) + "." + std::to_string(x % 1000) + ",\"n" +
            std::string(x % 40, 'z') + "\"," + q + "," + odd[x % 10] + end[x % 5];
  }
  text += "0,1,last,\"q\",late string";
  const std::string file = dir / "big.csv";
  ScratchDir::write(file, text);
  const std::string cmd = "insheet using \"" + file + "\", clear";
  const uint32_t memory = 64u << 20;
  const Outcome want = import(cmd, memory, 1, 0);
  ASSERT_EQ(want.rc, 0) << want.shown;
  for (int threads : THREADS) expect_same(want, import(cmd, memory, threads, 0), std::to_string(threads) + " threads");
}

// A fifo's text is held in memory, and its pieces are read from there.
TEST_F(InsheetThreads, AFifoIsHeldAndCutAsAFileIs) {
  const std::string text = CASES[0].text() + repeat(200, [](int i) { return std::to_string(i) + ",\"r\nx\",1\r\n"; });
  const std::string file = dir / "t.csv", fifo = dir / "f.csv";
  ScratchDir::write(file, text);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Outcome want = import("insheet using \"" + file + "\", clear", 1 << 20, 1, 0);
  for (int threads : {1, 3, 16}) {
    std::thread writer([&] { ScratchDir::write(fifo, text); });
    const Outcome got = import("insheet using \"" + fifo + "\", clear", 1 << 20, threads, 5);
    writer.join();
    expect_same(want, got, "fifo, " + std::to_string(threads) + " threads");
  }
}

// SIGINT at a random moment of an import: Break, and neither the rows
// stored so far nor the variables made for them are kept.
TEST_F(InsheetThreads, ABreakLeavesNoData) {
  break_install_handlers();
  constexpr int ROWS = 250000;
  std::string text = "id,s,x,y\n";
  for (int r = 1; r <= ROWS; ++r)
    text += std::to_string(r) + ",\"s" + std::to_string(r % 1000) + (r % 11 ? "" : "\nmore") + "\"," + std::to_string(r) +
            ".25," + std::to_string(r % 7) + (r % 5 ? "\n" : "\r\n\n");
  const std::string file = dir / "t.csv";
  ScratchDir::write(file, text);
  const std::string cmd = "insheet using \"" + file + "\", clear";
  const uint32_t memory = 64u << 20;
  const Outcome full = import(cmd, memory, 1, 0);
  ASSERT_EQ(full.rc, 0);
  std::chrono::steady_clock::time_point began;
  (void)import(cmd, memory, 16, 4096, [&] { began = std::chrono::steady_clock::now(); });
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  std::mt19937 rng(5);
  int broke = 0;
  for (int round = 0; round < 24; ++round) {
    const int threads = round % 4 == 3 ? 1 : 16;
    const auto delay = std::chrono::microseconds(rng() % (took.count() + 1));
    std::atomic<bool> stop{false};
    std::thread sender;
    // To the engine's thread, as the workers take no signals: sent to the
    // process, the SIGINT could be taken by the sender itself.
    const pthread_t engine = pthread_self();
    const Outcome got = import(cmd, memory, threads, 4096, [&] {
      sender = std::thread([&] {
        std::this_thread::sleep_for(delay);
        if (!stop.load()) pthread_kill(engine, SIGINT);
      });
    });
    stop = true;
    sender.join();
    // A SIGINT that came after the import ended is still pending.
    break_pending = 0;
    const std::string where = "round " + std::to_string(round) + ", " + std::to_string(threads) + " threads";
    if (got.rc == 0) {
      expect_same(full, got, where);
      continue;
    }
    ++broke;
    ASSERT_EQ(got.rc, 1) << where << "\n" << got.shown;
    EXPECT_EQ(got.vars, "") << where;
    EXPECT_EQ(dataset.N, 0) << where;
    EXPECT_EQ(got.shown.find("error in line"), std::string::npos) << where << "\n" << got.shown;
  }
  EXPECT_GT(broke, 0);
}

}  // namespace
