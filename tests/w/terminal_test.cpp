// Line editing on a terminal: keys typed on a pseudo-terminal are edited
// into the line that the reader returns.
#include <fcntl.h>
#include <string>
#include <termios.h>

#include "console_fixture.h"
#include "support/recorder.h"
#include "support/scoped_env.h"

static bool recall(int n, char *dst, size_t len) {
  static const char *entries[] = {"prev", "older", " "};
  dst[0] = 0;
  if (n < 0 || n > 2) return false;
  snprintf(dst, len, "%s", entries[n]);
  return true;
}

class TerminalTest : public ConsoleTest {
 protected:
  int master_ = -1, slave_ = -1, saved_out_ = -1;
  OutputRecorder rec_;  // keeps the echo off the test's own output
  // A UTF-8 terminal, whatever the locale the test runs in.
  ScopedEnv utf8_locale_{"LC_ALL", "C.UTF-8"};

  void SetUp() override {
    ConsoleTest::SetUp();
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    // Keys reach the reader as typed: no line discipline in between.
    termios t;
    ASSERT_EQ(tcgetattr(slave_, &t), 0);
    t.c_lflag &= ~(tcflag_t)(ICANON | ECHO | IEXTEN);
    t.c_iflag &= ~(tcflag_t)ICRNL;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &t), 0);
    fflush(stdout);
    saved_out_ = dup(STDOUT_FILENO);
    dup2(slave_, STDOUT_FILENO);
    term_open(slave_);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    console_hooks.review_get = recall;
  }
  void TearDown() override {
    fflush(stdout);
    dup2(saved_out_, STDOUT_FILENO);
    close(saved_out_);
    char buf[4096];
    while (read(master_, buf, sizeof buf) > 0) {
    }
    close(slave_);
    close(master_);
    ConsoleTest::TearDown();
  }
  void type(const std::string &keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), (ssize_t)keys.size());
  }
  std::string read_line() {
    int n = read_command_line((int)KEYQ_LINE_MAX, false, false, false);
    return n == CONSOLE_EOF ? "<eof>" : console_line();
  }
};

TEST_F(TerminalTest, EditingKeys) {
  struct Case {
    const char *keys;
    const char *line;
  } cases[] = {
      {"ab\x1b[DX\r", "aXb"},
      {"hello world\x17there\x01\x1b[3~H\r", "Hello there"},
      {"abc\x7f\x7f" "d\x1b[H>\x1b[F<\r", ">ad<"},
      {"one two\x15three\x05!\r", "three!"},
      {"abcdef\x1b[D\x1b[D\x0b\r", "abcd"},
      {"\xc3\xa9\x1b[Dx\r", "x\xe9"},  // one character, in the engine's code page
      {"a\tb\r", "a b"},
      {"\x1b[A\r", "prev"},
      {"typed\x1b[A\x1b[A\x1b[B\x1b[B\r", "typed"},
      {"\x10\x10\r", "older"},
      {"\x1bOR", "describe"},
      {"d \x1b[19~x\r", "d use x"},
  };
  for (auto &c : cases) {
    type(c.keys);
    EXPECT_EQ(read_line(), c.line) << c.keys;
    EXPECT_FALSE(keyq_not_empty());
  }
}

// An Esc that starts no sequence the terminal sends is a key of its own,
// passed on into the line, and never takes the key after it.
TEST_F(TerminalTest, ALoneEscIsPassedOnAndKeepsTheNextKey) {
  struct Case {
    const char *keys;
    const char *line;
  } cases[] = {
      {"\x1bx\r", "\x1bx"},
      {"ab\x1b\x1b[Dc\r", "abc\x1b"},
      {"\x1b\x7f" "y\r", "y"},
      {"q\x1bO\r", "q\x1bO"},
      {"a\x1b[1;5Cb\r", "ab"},  // a whole sequence of a key with no use here
  };
  for (auto &c : cases) {
    type(c.keys);
    EXPECT_EQ(read_line(), c.line) << c.keys;
    EXPECT_FALSE(keyq_not_empty());
  }
  // An Esc last in what was typed: the wait for the rest of a sequence ends
  // and the Esc is passed on, so what comes later is ordinary keys.
  type("a\x1b");
  term_pump(true);
  type("[A\r");
  EXPECT_EQ(read_line(), "a\x1b[A");
}

TEST_F(TerminalTest, LinesTypedAheadComeOneByOne) {
  type("first\rsecond\r");
  EXPECT_EQ(read_line(), "first");
  EXPECT_EQ(read_line(), "second");
}

TEST_F(TerminalTest, CtrlDOnAnEmptyLineEndsTheInput) {
  type("x\x04\r\x04");
  EXPECT_EQ(read_line(), "x");  // Ctrl-D inside a line deletes
  EXPECT_EQ(read_line(), "<eof>");
  EXPECT_TRUE(term_at_eof());
}

TEST_F(TerminalTest, RawWaitTakesSingleKeys) {
  type("q\x1b");
  EXPECT_EQ(keyq_get_rawkey(), 'q');
  EXPECT_EQ(keyq_get_rawkey(), 27);
  // A sequence is one key, an Esc before another key leaves that key.
  type("\x1b[Ax\x1bq\x1b[19~");
  for (int want : {16, (int)'x', 27, (int)'q', 27}) EXPECT_EQ(keyq_get_rawkey(), want);
  EXPECT_FALSE(keyq_not_empty());
}

TEST_F(TerminalTest, TerminalSettingsAreGivenBack) {
  termios before, after;
  ASSERT_EQ(tcgetattr(slave_, &before), 0);
  type("x\r");
  read_line();
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(before.c_iflag, after.c_iflag);
}
