// The working folder, winexec and shell, and window manage over the fake
// back end: whole deep folders, a started program left running and reaped,
// the wait on the child among the back end's events, and the frame
// operations each subcommand reaches.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/recorder.h"
#include "w/bootstrap.h"
#include "w/console.h"
#include "w/cwd.h"
#include "w/menubar.h"
#include "w/shell.h"
#include "w/uifake.h"

namespace {

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Waits (a bounded number of short sleeps, never a time asserted) until
// test holds; its last answer.
template <class F>
bool eventually(F test) {
  for (int i = 0; i < 2000; ++i) {
    if (test()) return true;
    timespec ts{0, 5 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  return test();
}

// A scratch folder made current for the test, left again at the end.
class ScratchCwd : public ::testing::Test {
 protected:
  std::string old_, dir_;
  void SetUp() override {
    ASSERT_TRUE(get_cwd(&old_));
    char tmpl[] = "/tmp/nvcwdXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_.c_str()), 0);
    const std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
};

TEST_F(ScratchCwd, DeepFoldersAreKeptWhole) {
  // A folder far deeper than the old 499-byte buffers.
  std::string deep = dir_;
  for (int i = 0; i < 8; ++i) {
    deep += "/" + std::string(200, 'a' + i);
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  std::string path = deep;
  OutputRecorder rec;
  ASSERT_EQ(cd_change(&path, true), 0);
  EXPECT_EQ(path, deep);
  // The status bar shows what fits of it.
  EXPECT_EQ(gui_status_text(), deep.substr(0, 511));
  EXPECT_EQ(rec.all(), "");
  cwd_save(CWD_DIALOG);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  ASSERT_TRUE(cwd_restore(CWD_DIALOG));
  std::string now;
  ASSERT_TRUE(get_cwd(&now));
  EXPECT_EQ(now, deep);
  // A folder that went away cannot be read back: no folder, never a cut one.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const std::string gone = dir_ + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  EXPECT_FALSE(get_cwd(&now));
  EXPECT_EQ(now, "");
}

TEST_F(ScratchCwd, FailedChangeKeepsFolderAndStatus) {
  gui_status_set("before");
  struct Case {
    std::string path;
    bool quiet;
    const char *printed;
  } cases[] = {
      {"nosuch", false, "unable to change to nosuch\n"},
      {"nosuch", true, ""},
      {"", false, ""},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    std::string p = c.path;
    EXPECT_EQ(cd_change(&p, c.quiet), 170) << c.path;
    EXPECT_EQ(rec.all(), c.printed);
    std::string now;
    ASSERT_TRUE(get_cwd(&now));
    EXPECT_EQ(now, dir_);
    EXPECT_STREQ(gui_status_text(), "before");
  }
}

TEST(Winexec, WordsSplitOnBlanksAndGroupInQuotes) {
  struct Case {
    const char *text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"  sh -c  \"touch a; read x\" ", {"sh", "-c", "touch a; read x"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"\" x", {"", "x"}},
      {"open \"rest of it", {"open", "rest of it"}},
  };
  for (const Case &c : cases) EXPECT_EQ(winexec_words(c.text), c.words) << c.text;
}

TEST_F(ScratchCwd, WinexecReturnsWhileTheChildRunsAndReapsIt) {
  // The child's standard input is a pipe that the test holds.
  int fds[2];
  // The test's own end is closed in the child, or the child would hold
  // its input open itself.
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  const int saved_in = dup(STDIN_FILENO);
  ASSERT_GE(saved_in, 0);
  ASSERT_EQ(dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
  close(fds[0]);
  pid_t pid = 0;
  const int rc = winexec_run("sh -c \"touch started; read x; touch f\"", &pid);
  ASSERT_EQ(dup2(saved_in, STDIN_FILENO), STDIN_FILENO);
  close(saved_in);
  ASSERT_EQ(rc, 0);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(eventually([] { return exists("started"); }));
  EXPECT_FALSE(exists("f"));  // still waiting for its line
  close(fds[1]);              // end of its input: it finishes
  EXPECT_TRUE(eventually([] { return exists("f"); }));
  // Reaped: no zombie answers for the process any more.
  EXPECT_TRUE(eventually([pid] { return kill(pid, 0) != 0 && errno == ESRCH; }));
}

TEST(Winexec, FailuresAnswerWithTheirCodes) {
  const std::string dir = testing::TempDir() + "/nvwinexec";
  (void)mkdir(dir.c_str(), 0700);
  const std::string script = dir + "/noformat";
  {
    const int fd = open(script.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0700);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "\x01\x02\x03\x04", 4), 4);
    close(fd);
  }
  struct Case {
    std::string text;
    int rc;
    std::string printed;
  } cases[] = {
      {"/no/such/prog", 601, "{p 0 4}\nfile /no/such/prog\nnot found\n"},
      {script, 9000, script + " is not a Windows executable.\n"},
      {"", 198, "invalid syntax\n"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(winexec_run(c.text.c_str()), c.rc) << c.text;
    EXPECT_EQ(rec.all().substr(0, c.printed.size()), c.printed) << c.text;
  }
}

TEST(Shell, WaitsForTheChildThroughTheBackEnd) {
  ui_fake_install(true);
  console_windows.command = ui_fake().panes[0];
  ASSERT_EQ(shell_run("exit 0"), 0);
  EXPECT_EQ(ui_fake().count("wait_fd"), 1);
  // The Command window is hidden for the wait and shown again.
  const auto &calls = ui_fake().calls;
  const std::string id = std::to_string(console_windows.command);
  std::vector<std::string> seen;
  for (const std::string &c : calls)
    if (c.rfind("control_set_visible(", 0) == 0 || c == "wait_fd()") seen.push_back(c);
  EXPECT_EQ(seen, (std::vector<std::string>{"control_set_visible(" + id + ",false)", "wait_fd()",
                                            "control_set_visible(" + id + ",true)"}));
  console_windows.command = 0;
  ui_fake_remove();
}

// ---- window manage over the fake ----------------------------------------------------

class ManageFake : public ::testing::Test {
 protected:
  std::vector<char> line;
  void SetUp() override {
    ui_fake_install(true);
    console_windows.main = ui_fake().main;
  }
  void TearDown() override {
    menu_hooks.doedit_windows = nullptr;
    console_windows.main = 0;
    ui_fake_remove();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
};

TEST_F(ManageFake, PositionMovesAndSizesTheResultsFrame) {
  UiFake &f = ui_fake();
  const UiId frame = ui_frame()->results_frame();
  f.windows[frame].x = 1, f.windows[frame].y = 2, f.windows[frame].cx = 640,
  f.windows[frame].cy = 480;
  struct Case {
    const char *cmd;
    int x, y, cx, cy;
  } cases[] = {
      {"window manage position results 10 20", 10, 20, 640, 480},
      {"window manage position results 10 20 300 200", 10, 20, 300, 200},
      {"window manage size results 500 400", 10, 20, 500, 400},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(run(c.cmd), 0) << c.cmd;
    const FakeWindow &w = f.windows[frame];
    EXPECT_EQ(w.x, c.x) << c.cmd;
    EXPECT_EQ(w.y, c.y) << c.cmd;
    EXPECT_EQ(w.cx, c.cx) << c.cmd;
    EXPECT_EQ(w.cy, c.cy) << c.cmd;
  }
}

TEST_F(ManageFake, TitlesEditorsAndFactorySettings) {
  UiFake &f = ui_fake();
  snprintf(gui_default_title, sizeof gui_default_title, "%s", "Nuvra/Core 10.0");
  ASSERT_EQ(run("window manage maintitle \"My title\""), 0);
  EXPECT_EQ(f.title, "My title");
  EXPECT_STREQ(gui_base_title, "My title");
  ASSERT_EQ(run("window manage maintitle reset"), 0);
  EXPECT_EQ(f.title, "Nuvra/Core 10.0");
  // The first Do-file Editor in z-order closes; the others stay.
  static UiId ed1, ed2;
  ed1 = f.add_window("doedit");
  ed2 = f.add_window("doedit");
  menu_hooks.doedit_windows = [] {
    std::vector<std::pair<UiId, std::string>> v;
    for (UiId w : {ed1, ed2})
      if (!ui_fake().windows[w].destroyed) v.emplace_back(w, "Untitled.do");
    return v;
  };
  ASSERT_EQ(run("window manage close doeditor"), 0);
  EXPECT_TRUE(f.windows[ed1].destroyed);
  EXPECT_FALSE(f.windows[ed2].destroyed);
  EXPECT_EQ(f.count("window_close"), 1);
  ASSERT_EQ(run("window manage forward doeditor"), 0);
  EXPECT_EQ(f.calls.back(), "doedit_activate(" + std::to_string(ed2) + ")");
  ASSERT_EQ(run("window manage prefs default"), 0);
  EXPECT_EQ(f.calls.back(), "command(159)");
  ASSERT_EQ(run("window manage print graph"), 0);
  EXPECT_EQ(f.calls.back(), "command(148)");
  ASSERT_EQ(run("window manage minimize"), 0);
  EXPECT_EQ(f.windows[f.main].show, UI_SHOW_MINIMIZED);
  ASSERT_EQ(run("window manage restore"), 0);
  EXPECT_EQ(f.windows[f.main].show, UI_SHOW_NORMAL);
}

}  // namespace
