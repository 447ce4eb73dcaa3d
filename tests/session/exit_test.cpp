// The exit routine's staged and once-only parts, counted through its table of
// steps, and the executable swap in a folder of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/session/exit.h"
#include "engine/session/mainloop.h"
#include "session/session_dir.h"

namespace {

// Each enumerator is an index into calls, in the order in which SetUp fills the step table. NSTEPS
// stays last because it gives the array its size.
enum Step {
  POSTFILES, TOVI, SERSETS, FLUSH, PREFS, GRAPHS, SPILL, MARKER, SWAP, FONTS, END, NSTEPS
};
int calls[NSTEPS];
int end_code;

void count_postfiles() { ++calls[POSTFILES]; }
void count_tovi() { ++calls[TOVI]; }
void count_sersets() { ++calls[SERSETS]; }
void count_flush() { ++calls[FLUSH]; }
void count_prefs() { ++calls[PREFS]; }
void count_graphs() { ++calls[GRAPHS]; }
void count_spill() { ++calls[SPILL]; }
void count_marker() { ++calls[MARKER]; }
// The comma expression counts the call and then yields 0, the same result update_swap_exit gives
// when the backup starts.
int count_swap() { return ++calls[SWAP], 0; }
void count_fonts() { ++calls[FONTS]; }
// Unlike a real end step this one returns, so the test goes on after eng_exit and can read the
// counts and the code.
void count_end(int code) {
  ++calls[END];
  end_code = code;
}

class ExitRoutine : public ::testing::Test {
 protected:
  // Tests also call this halfway through to start afresh. It leaves eng_stage alone, so a stage
  // set earlier still holds afterwards. The -1 in end_code is a code no test passes, which tells
  // "never ended" from "ended with 0".
  void SetUp() override {
    std::memset(calls, 0, sizeof calls);
    end_code = -1;
    // The list is positional and most entries have the same type, so two swapped names would still
    // compile and count in the wrong slot.
    eng_exit_ops = {count_postfiles, count_tovi,   count_sersets, count_flush,
                    count_prefs,     count_graphs, count_spill,   count_marker,
                    count_swap,      count_fonts,  count_end};
    eng_exit_done = 0;
    eng_swap_pending = 0;
  }
  // The table and the flags are globals that outlive the fixture; left as they are, the counters
  // would replace the real steps for later tests in the same process.
  void TearDown() override {
    eng_exit_ops = eng_exit_ops_default;
    eng_exit_done = 0;
    eng_swap_pending = 0;
    eng_stage = 0;
  }
  static int staged() { return calls[POSTFILES] + calls[TOVI] + calls[SERSETS] + calls[FLUSH]; }
  // SWAP and END are left out because they depend on a pending swap and on the exit code, not on
  // this being the first exit.
  static int once() {
    return calls[PREFS] + calls[GRAPHS] + calls[SPILL] + calls[MARKER] + calls[FONTS];
  }
};

TEST_F(ExitRoutine, StagesDecideTheTeardown) {
  struct Case {
    int stage;
    int postfiles, tovi, sersets, flush;
  };
  // The rows sit on both sides of the steps: 3 runs nothing staged, 4 adds the flush, 17 still
  // lacks postfiles and tovi, and 18 has all four.
  const Case cases[] = {
      {0, 0, 0, 0, 0},  {3, 0, 0, 0, 0},  {4, 0, 0, 0, 1},
      {16, 0, 0, 1, 1}, {17, 0, 0, 1, 1}, {18, 1, 1, 1, 1}, {19, 1, 1, 1, 1},
  };
  for (const Case &c : cases) {
    // Without this reset the counts would add up from row to row, and eng_exit_done would suppress
    // the once-only steps after the first row.
    SetUp();
    eng_stage = c.stage;
    eng_exit(0);
    EXPECT_EQ(calls[POSTFILES], c.postfiles) << "stage " << c.stage;
    EXPECT_EQ(calls[TOVI], c.tovi) << "stage " << c.stage;
    EXPECT_EQ(calls[SERSETS], c.sersets) << "stage " << c.stage;
    EXPECT_EQ(calls[FLUSH], c.flush) << "stage " << c.stage;
    // The once-only part runs whatever the stage: an early failure still
    // saves the preferences and releases the temporary slot.
    EXPECT_EQ(calls[PREFS], 1);
    EXPECT_EQ(calls[MARKER], 1);
    EXPECT_EQ(calls[END], 0);
  }
}

TEST_F(ExitRoutine, SecondExitRepeatsOnlyTheStagedPart) {
  eng_stage = 18;
  eng_exit(0);
  EXPECT_EQ(staged(), 4);
  EXPECT_EQ(once(), 5);
  EXPECT_EQ(eng_exit_done, 1);
  eng_exit(0);
  EXPECT_EQ(staged(), 8);
  EXPECT_EQ(once(), 5);
  EXPECT_EQ(calls[END], 0);
}

TEST_F(ExitRoutine, Code900EndsTheProcessAfterTheOnceOnlySteps) {
  eng_stage = 19;
  eng_exit(900);
  EXPECT_EQ(once(), 5);
  EXPECT_EQ(calls[END], 1);
  // The end step gets the full 900; the cut to one byte happens only in the process status.
  EXPECT_EQ(end_code, 900);
  // Any other code returns to the caller.
  SetUp();
  eng_exit(4);
  EXPECT_EQ(calls[END], 0);
}

TEST_F(ExitRoutine, PendingSwapStartsTheBackupAndEnds) {
  eng_stage = 19;
  eng_swap_pending = 1;
  eng_exit(0);
  EXPECT_EQ(calls[SWAP], 1);
  EXPECT_EQ(calls[END], 1);
  EXPECT_EQ(end_code, 0);
  // The swap path ends before the fonts step, even though count_end returns here.
  EXPECT_EQ(calls[FONTS], 0);
}

TEST_F(ExitRoutine, AutomationExitSkipsGraphsAndAlwaysEnds) {
  eng_stage = 19;
  eng_exit_process(3);
  EXPECT_EQ(calls[GRAPHS], 0);
  EXPECT_EQ(calls[PREFS] + calls[SPILL] + calls[MARKER] + calls[FONTS], 4);
  EXPECT_EQ(calls[END], 1);
  EXPECT_EQ(end_code, 3);
  eng_exit_process(3);  // once-only part done: returns after the staged part
  EXPECT_EQ(calls[END], 1);
  EXPECT_EQ(staged(), 8);
}

using ExitRoutineDeathTest = ExitRoutine;

TEST_F(ExitRoutineDeathTest, Code900IsTheProcessStatusModulo256) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The real end step is needed for the process to exit, but saving preferences and erasing the
  // marker stay counters so that the child does neither. The status is 900 - 3 * 256 = 132.
  eng_exit_ops = eng_exit_ops_default;
  eng_exit_ops.prefs_save = count_prefs;
  eng_exit_ops.tmp_marker_erase = count_marker;
  eng_stage = 2;
  EXPECT_EXIT(eng_exit(900), ::testing::ExitedWithCode(900 & 0xff), "");
}

// ---- the swap ---------------------------------------------------------------------

class Swap : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    std::snprintf(eng_swap_dir, sizeof eng_swap_dir, "%s/", dir.c_str());
  }
  void TearDown() override {
    eng_swap_dir[0] = 0;
    SessionDir::TearDown();
  }
  // Waits (a bounded while) for a file the started program writes.
  static bool appears(const std::string &file) {
    // At most 500 waits of 20 ms, about ten seconds, so a program that never starts fails the test
    // instead of hanging it.
    for (int i = 0; i < 500; ++i) {
      if (access(file.c_str(), F_OK) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

TEST_F(Swap, NewProgramReplacesTheOldAndIsStarted) {
  write_file("nuvra", "old program\n");
  write_file("nuvra.bin", "#!/bin/sh\necho started > '" + path("started") + "'\n");
  ASSERT_TRUE(update_swap_start());
  EXPECT_TRUE(appears(path("started")));
  EXPECT_EQ(read_file(path("nuvra")).substr(0, 9), "#!/bin/sh");
  struct stat st;
  ASSERT_EQ(stat(path("nuvra").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_NE(access(path("nuvra.bin").c_str(), F_OK), 0);
  // Only the program is left: no temporary copy beside it.
  int entries = 0;
  for (const auto &e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("nuvra", 0) == 0) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(Swap, MissingDownloadLeavesTheProgramAlone) {
  write_file("nuvra", "old program\n");
  OutputRecorder rec;
  EXPECT_FALSE(update_swap_start());
  EXPECT_EQ(read_file(path("nuvra")), "old program\n");
  EXPECT_NE(rec.literal().find("No such file"), std::string::npos);
}

TEST_F(Swap, BackupThatCannotStartGives700) {
  OutputRecorder rec;
  EXPECT_EQ(update_swap_exit(), 700);
  EXPECT_NE(rec.literal().find("Could not launch " + dir + "/nuvra_old"), std::string::npos);
}

TEST_F(Swap, BackupIsStartedWithTheSwitchAndTheFolder) {
  write_file("nuvra_old", "#!/bin/sh\necho \"$1 $2\" > '" + path("args") + "'\n");
  chmod(path("nuvra_old").c_str(), 0755);
  EXPECT_EQ(update_swap_exit(), 0);
  ASSERT_TRUE(appears(path("args")));
  // The shell creates the file when it sets up the redirection, before echo writes to it, so it
  // can exist and still be empty for a moment.
  for (int i = 0; i < 100 && read_file(path("args")).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(read_file(path("args")), "/u " + dir + "/\n");
}

}  // namespace
