// The Results pane on a terminal: the program runs in a pseudo-terminal
// the test opens, which shows its size, colours, box characters, the code
// page of `charset` and --more--; piped output holds no escape sequence.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string program() {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  std::string dir(self);
  dir.resize(dir.rfind('/'));
  return dir + "/../nuvra";
}

// The text without its control sequences.
std::string plain(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      i += 2;
      while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e)) ++i;
    } else if (s[i] != '\r') {
      out += s[i];
    }
  }
  return out;
}

std::string scratch_dir() {
  char tmpl[] = "/tmp/nuvra-pty-XXXXXX";
  const char *d = mkdtemp(tmpl);
  return d ? d : "";
}

// One interactive session in a pseudo-terminal of rows by cols.
class Session {
 public:
  Session(int rows, int cols, const std::vector<std::string> &env) {
    dir_ = scratch_dir();
    winsize ws{};
    ws.ws_row = (unsigned short)rows;
    ws.ws_col = (unsigned short)cols;
    const std::string prog = program();
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      clearenv();
      setenv("PATH", "/usr/bin:/bin", 1);
      setenv("HOME", dir_.c_str(), 1);
      setenv("TERM", "xterm", 1);
      setenv("NUVRA_PREFS_DIR", (dir_ + "/prefs").c_str(), 1);
      setenv("NUVRATMP", dir_.c_str(), 1);
      for (const std::string &e : env) putenv(strdup(e.c_str()));
      execl(prog.c_str(), prog.c_str(), "-q", (char *)nullptr);
      _exit(127);
    }
  }
  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
    if (!dir_.empty()) {
      std::string cmd = "rm -rf '" + dir_ + "'";
      (void)system(cmd.c_str());
    }
  }
  bool ok() const { return pid_ > 0 && fd_ >= 0; }
  pid_t pid() const { return pid_; }
  void send(const std::string &s) { (void)write(fd_, s.data(), s.size()); }
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = (unsigned short)rows;
    ws.ws_col = (unsigned short)cols;
    ioctl(fd_, TIOCSWINSZ, &ws);
  }
  // Reads until the output since the last mark holds `what`; true when it
  // came within the time (generous: a loaded machine running the whole
  // suite in parallel can hold the program back for seconds).
  bool wait_for(const std::string &what, bool shown = false, int ms = 20000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    auto found = [&]() {
      return shown ? plain(out_.substr(mark_)).find(what) != std::string::npos
                   : out_.find(what, mark_) != std::string::npos;
    };
    while (!found()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, (int)left.count()) <= 0) continue;
      char buf[4096];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) return false;
      out_.append(buf, (size_t)n);
    }
    return true;
  }
  // What came since the last mark; the mark moves to the end.
  std::string take() {
    std::string s = out_.substr(mark_);
    mark_ = out_.size();
    return s;
  }
  // Runs a command and returns its output up to the next prompt.
  std::string run(const std::string &cmd) {
    take();
    send(cmd + "\r");
    // The next prompt: a partial line of its own, reset after it.
    EXPECT_TRUE(wait_for(". \x1b[0m")) << cmd << ": " << out_.substr(mark_);
    return take();
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string dir_;
  std::string out_;
  size_t mark_ = 0;
};

}  // namespace

TEST(Terminal, FollowsTheWindowSize) {
  Session s(30, 100, {"LANG=C.UTF-8"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  EXPECT_NE(s.run("display c(linesize) \" \" c(pagesize)").find("100 28"), std::string::npos);
  s.resize(40, 90);
  EXPECT_NE(s.run("display c(linesize) \" \" c(pagesize)").find("90 38"), std::string::npos);
}

TEST(Terminal, BoxCharactersColoursAndTheCodePage) {
  Session s(25, 80, {"LANG=C.UTF-8", "COLORTERM=truecolor"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  EXPECT_NE(s.run("display \"{c TLC}{hline 3}{c TRC}\"").find("\u250c\u2500\u2500\u2500\u2510"),
            std::string::npos);
  EXPECT_NE(s.run("display \"{c e'}\"").find("\u00e9"), std::string::npos);
  s.run("set charset mac");
  EXPECT_NE(s.run("display \"{c e'}\"").find("\u00e9"), std::string::npos);
  s.run("set charset latin1");
  // Scheme 0: results yellow, errors red; {bf} bold.
  EXPECT_NE(s.run("display 1+1").find("\x1b[0;38;2;255;255;0m2"), std::string::npos);
  EXPECT_NE(s.run("display as error \"bad\"").find("\x1b[0;38;2;255;0;0mbad"), std::string::npos);
  std::string bold = s.run("display \"{bf}x\"");
  EXPECT_NE(bold.find(";1mx"), std::string::npos) << bold;
}

TEST(Terminal, PlainAsciiWithoutAUtf8LocaleAndBasicColours) {
  Session s(25, 80, {"LC_ALL=C", "LANG=C.UTF-8"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  EXPECT_NE(s.run("display \"{c TLC}{hline 3}{c TRC}\"").find("+---+"), std::string::npos);
  EXPECT_NE(s.run("display 1+1").find("\x1b[0;93m2"), std::string::npos);
  EXPECT_NE(s.run("display as error \"bad\"").find("\x1b[0;91mbad"), std::string::npos);
}

TEST(Terminal, MoreStopsAndTakesSpaceEnterAndQ) {
  // Without UTF-8 the prompt's rules are plain dashes.
  Session s(25, 80, {"LC_ALL=C"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  s.take();
  s.send("creturn list\r");
  ASSERT_TRUE(s.wait_for("--more--", true)) << plain(s.take());
  // The prompt shows a moment before the program reads its keys raw; a key
  // sent in that moment is echoed by the terminal (an Enter as a newline),
  // so each key goes once the prompt has settled.
  auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  settle();
  s.take();
  s.send(" ");  // a page
  ASSERT_TRUE(s.wait_for("--more--", true));
  settle();
  std::string page = s.take();
  int lines = 0;
  for (char c : page) lines += c == '\n';
  EXPECT_EQ(lines, 23) << plain(page);
  s.send("\r");  // a line
  ASSERT_TRUE(s.wait_for("--more--", true));
  settle();
  page = s.take();
  lines = 0;
  for (char c : page) lines += c == '\n';
  EXPECT_EQ(lines, 1) << plain(page);
  s.send("q");
  ASSERT_TRUE(s.wait_for("r(1);", true)) << plain(s.take());
}

// A Break pressed while the console waits for a command stops nothing: the
// next command runs whole, whether the Break came with the line empty or
// while one was being typed (which it throws away), and whether it came
// as the signal or as the terminal's Ctrl-C key.
TEST(Terminal, ABreakWhileIdleLeavesTheNextCommandToRun) {
  Session s(25, 80, {"LC_ALL=C"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  const struct {
    const char *typed;  // before the Break
    bool key;           // Ctrl-C typed rather than SIGINT sent
  } cases[] = {{"", false}, {"display \"lost\"", false}, {"", true}, {"display \"lost\"", true}};
  for (const auto &c : cases) {
    s.take();
    s.send(c.typed);
    settle();
    if (c.key) s.send("\x03");
    else kill(s.pid(), SIGINT);
    settle();
    const std::string out = plain(s.run("display \"ran\" \" whole\""));
    EXPECT_NE(out.find("ran whole"), std::string::npos) << c.typed << c.key << ": " << out;
    EXPECT_EQ(out.find("r(1);"), std::string::npos) << c.typed << c.key << ": " << out;
    EXPECT_EQ(out.find("\nlost"), std::string::npos) << c.typed << c.key << ": " << out;
  }
}

TEST(Terminal, PipedOutputHasNoEscapeSequence) {
  std::string dir = scratch_dir();
  std::string cmd = "cd '" + dir + "' && printf 'display 1+1\\ndisplay as error \"e\"\\n" +
                    "display \"{c TLC}{hline 2}{bf}x\"\\n' | NUVRA_PREFS_DIR=prefs NUVRATMP=. '" +
                    program() + "' -q 2>&1";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  (void)system(("rm -rf '" + dir + "'").c_str());
  EXPECT_NE(out.find("2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("+--x"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
}

TEST(Terminal, TabCompletesTheVariableNameBeforeTheCaret) {
  Session s(25, 80, {"LC_ALL=C"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  s.run("set obs 1");
  s.run("gen price = 1");
  s.run("gen weight = 2");
  s.take();
  s.send("su pri\t");
  ASSERT_TRUE(s.wait_for("su price", true)) << plain(s.take());
  s.send("\r");
  ASSERT_TRUE(s.wait_for("Variable", true)) << plain(s.take());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  s.take();
  // A word of 32 characters rings the bell and inserts nothing.
  s.send("su " + std::string(32, 'w') + "\t");
  ASSERT_TRUE(s.wait_for("\a\a\a\a\a\a\a\a\a\a")) << plain(s.take());
}

TEST(Terminal, ALoneEscTypedIsPassedOnAndTheNextKeyKept) {
  Session s(25, 80, {"LC_ALL=C"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  // The Esc reaches the line and the z after it stays; on the screen the
  // Esc shows as ^[ rather than starting a sequence.
  std::string out = s.run("display \"a\x1bz\"");
  EXPECT_NE(plain(out).find("\na^[z"), std::string::npos) << plain(out);
  // An arrow key still moves the cursor: X goes before the b.
  out = s.run("display \"ab\"\x1b[D\x1b[DX");
  EXPECT_NE(plain(out).find("\naXb"), std::string::npos) << plain(out);
}

// What is typed is what the engine keeps: a UTF-8 terminal's line in the
// engine's code page (a character it lacks as "?"), so that length(), the
// stored string, the output and a line recalled from the history agree
// with the same line read from a do-file; without UTF-8 the bytes as they
// are typed.
TEST(Terminal, TypedTextIsTheEnginesCodePageOnAUtf8Terminal) {
  Session s(25, 80, {"LANG=C.UTF-8"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  std::string out = plain(s.run("display length(\"\u00e9\") + 100"));
  EXPECT_NE(out.find("\n101\n"), std::string::npos) << out;
  out = plain(s.run("display \"\u00e9\" \"x\u20ac\u03a9\""));
  EXPECT_NE(out.find("\n\u00e9x\u20ac?\n"), std::string::npos) << out;
  s.run("set obs 1");
  s.run("generate str8 s = \"caf\u00e9\u20ac\"");
  out = plain(s.run("list s"));
  EXPECT_NE(out.find("caf\u00e9\u20ac"), std::string::npos) << out;
  out = plain(s.run("display length(s[1]) + 100"));
  EXPECT_NE(out.find("\n105\n"), std::string::npos) << out;
  // Five lines up: the display of the accented text, shown as typed.
  out = plain(s.run("\x1b[A\x1b[A\x1b[A\x1b[A\x1b[A"));
  EXPECT_NE(out.find("display \"\u00e9\" \"x\u20ac?\""), std::string::npos) << out;
  EXPECT_NE(out.find("\n\u00e9x\u20ac?\n"), std::string::npos) << out;
  // Completion after an accented character: the caret is where it shows.
  s.run("generate price = 7");
  s.take();
  s.send("display \"\u00e9\" pri\t");
  ASSERT_TRUE(s.wait_for("display \"\u00e9\" price", true)) << plain(s.take());
  s.send("\r");
  ASSERT_TRUE(s.wait_for("\u00e97", true)) << plain(s.take());
}

TEST(Terminal, TypedBytesStayAsTheyAreWithoutUtf8) {
  Session s(25, 80, {"LC_ALL=C", "LANG=C.UTF-8"});
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.wait_for(". \x1b[0m"));
  std::string out = plain(s.run("display length(\"\xe9\") + length(\"\xc3\xa9\") + 100"));
  EXPECT_NE(out.find("\n103\n"), std::string::npos) << out;
  out = plain(s.run("display \"\xe9x\""));
  EXPECT_NE(out.find("\n\xe9x\n"), std::string::npos) << out;
  out = plain(s.run("\x1b[A"));
  EXPECT_NE(out.find("\n\xe9x\n"), std::string::npos) << out;
}
