// Console line reader: key codes, silent commands, function keys, the
// directives, echo and Review entries, and the end of input.
#include <csignal>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "engine/output/output.h"
#include "support/recorder.h"

// A Review history as the interpreter keeps it: newest first, starting
// with a placeholder entry of one blank.
static std::vector<std::string> history;
// Newest goes in front, so history[0] is the line recorded last; a call with typed other than 1
// fails the running test.
static void history_add(const char *text, int typed) {
  EXPECT_EQ(typed, 1);
  history.insert(history.begin(), text);
}
// Index 0 is the newest entry. The destination is emptied before the range check, so a refused
// index leaves an empty string and not old bytes; len must be at least 1.
static bool history_get(int n, char *dst, size_t len) {
  dst[0] = 0;
  if (n < 0 || (size_t)n >= history.size()) return false;
  snprintf(dst, len, "%s", history[(size_t)n].c_str());
  return true;
}

class LineReaderTest : public ConsoleTest {
 protected:
  OutputRecorder rec;
  void SetUp() override {
    ConsoleTest::SetUp();
    // The lone placeholder makes a history size of 1 mean that nothing was recorded.
    history = {" "};
    console_hooks.review_add = history_add;
    console_hooks.review_get = history_get;
  }
  // With the third argument false an unknown # line is reported and reading goes on; with the
  // fourth false no newline is asked for before the prompt. The result is the line's length or
  // CONSOLE_EOF.
  int read_line() { return read_command_line((int)KEYQ_LINE_MAX, true, false, false); }
  std::string line() const { return console_line(); }
};

// Ctrl-F (\x06) takes one more byte: digits 1 to 9 give 351 to 359 and 0 gives 360. The literals
// are split because a hex escape would otherwise swallow a following hex digit.
TEST_F(LineReaderTest, KeyCodes) {
  struct Case {
    const char *bytes;
    int code;
  } cases[] = {
      {"\x02", 371}, {"\x04", 338}, {"\x05", 337}, {"\x06" "0", 360}, {"\x06" "1", 351},
      {"\x06" "9", 359}, {"\x06xa", 'a'}, {"\x07" "b", 'b'}, {"\x08", 331}, {"\x09", 339},
      {"\x0a", 10}, {"\x0d", 10}, {"\x0b", 332}, {"\x0c", 330}, {"\x0e", 329},
      {"\x0f", 328}, {"\x10", 333}, {"\x12", 370}, {"\x14", 334}, {"\x7f", 334},
      {"\x15", 335}, {"\x17", 341}, {"\x18", 336}, {"\x03", 3}, {"\x11", 17},
      {"\x1b", 27}, {"\xff", 255}, {"~", '~'},
  };
  for (auto &c : cases) {
    keyq_push_string(c.bytes);
    EXPECT_EQ(key_read(), c.code) << "bytes " << (int)(unsigned char)c.bytes[0];
    EXPECT_FALSE(keyq_not_empty());
  }
  // A zero byte would end the C string given to keyq_push_string, so it is queued as a single key.
  keyq_push_key(0);
  EXPECT_EQ(key_read(), 0);
}

// The prompt is out before the \xff that makes the line silent is read. It still stands unused
// afterwards, so the second read adds only its echo.
TEST_F(LineReaderTest, SilentCommandIsNeitherEchoedNorRecordedNorPrompted) {
  keyq_push_string("\xff" "di\r" "x\r");
  EXPECT_EQ(read_line(), 2);
  EXPECT_EQ(line(), "di");
  EXPECT_EQ(rec.all(), ". ");
  EXPECT_EQ(history.size(), 1u);
  rec.clear();
  EXPECT_EQ(read_line(), 1);
  EXPECT_EQ(rec.all(), "x\n");  // no prompt before the line after a silent one
  ASSERT_FALSE(rec.writes.empty());
  EXPECT_EQ(rec.writes[0].cls, OUT_INPUT);
  EXPECT_EQ(history[0], "x");
}

// What a silent command prints begins on a line of its own after the
// prompt, and the next line has its prompt again.
TEST_F(LineReaderTest, SilentCommandsOutputHasItsOwnLineAndTheNextPromptIsWhole) {
  // Unlike the test before, output arrives between the two reads. It has to break away from the
  // standing ". " first, which uses that prompt up and makes the next read print a new one.
  keyq_push_string("\xff" "bad\r" "x\r");
  EXPECT_EQ(read_line(), 3);
  EXPECT_EQ(rec.all(), ". ");
  rec.clear();
  out_text("unrecognized");
  out_newline();
  out_text("r(199);");
  EXPECT_EQ(rec.all(), "\nunrecognized\nr(199);");
  out_newline();
  rec.clear();
  EXPECT_EQ(read_line(), 1);
  EXPECT_EQ(rec.all(), ". x\n");
  EXPECT_EQ(history[0], "x");
}

TEST_F(LineReaderTest, SilentLineKeepsControlCharacters) {
  keyq_push_string("\xff" "a\x01" "b\r");
  EXPECT_EQ(read_line(), 3);
  EXPECT_EQ(line(), "a\x01" "b");
  keyq_push_string("a\x01" "b\r");
  EXPECT_EQ(read_line(), 3);  // a typed line keeps them as well
}

// A null result stands for a key without a definition; the closing ";" takes the place of Enter.
static const char *f3_only(const char *name) {
  return std::string(name) == "F3" ? "describe;" : nullptr;
}

TEST_F(LineReaderTest, FunctionKeys) {
  struct Case {
    const char *(*lookup)(const char *);
    const char *keys;
    const char *line;
  } cases[] = {
      {f3_only, "\x06" "3", "describe"},          // ";" submits the line
      {f3_only, "\x06" "4x\r", "x"},              // undefined key adds nothing
      {fkey_default_text, "\x06" "1\r", "help"},  // start-up texts; blank cut
      {fkey_default_text, "d\x06" "8" "a\r", "duse a"},
      {fkey_default_text, "\x06" "3", "describe"},
  };
  for (auto &c : cases) {
    console_hooks.fkey_text = c.lookup;
    keyq_push_string(c.keys);
    read_line();
    EXPECT_EQ(line(), c.line) << c.keys;
    // An empty queue shows that each case was read to its end, including those without \r, where
    // the key's own ";" ended the line.
    EXPECT_FALSE(keyq_not_empty()) << c.keys;
  }
  EXPECT_EQ(history[0], "describe");
}

// The string is static because the caller gets a pointer into it after the function has returned.
static const char *long_key(const char *) {
  static std::string s(400, 'k');
  return s.c_str();
}

TEST_F(LineReaderTest, LongFunctionKeyTextIsCutToTheExpansionBuffer) {
  console_hooks.fkey_text = long_key;
  char buf[FKEY_BUF];
  fkey_expand(buf, 352);
  EXPECT_EQ(std::string(buf), std::string(FKEY_BUF - 1, 'k'));
  // 361 lies just past the last function key code, 360. The hook answers every name, so the empty
  // text comes from fkey_expand itself.
  fkey_expand(buf, 361);
  EXPECT_STREQ(buf, "");
}

TEST_F(LineReaderTest, EditingCodesAreIgnoredAndBlanksCut) {
  keyq_push_string("ab\x02\x14" "c   \r");
  EXPECT_EQ(read_line(), 3);
  EXPECT_EQ(line(), "abc");
  keyq_push_string("     \r");
  EXPECT_EQ(read_line(), 0);
  EXPECT_EQ(line(), "");
}

TEST_F(LineReaderTest, LineLongerThanTheBufferIsCut) {
  keyq_push_string("abcdefg\r");
  // The limit of 5 counts the terminator, so four of the seven characters are kept.
  EXPECT_EQ(read_command_line(5, false, false, false), 4);
  EXPECT_EQ(line(), "abcd");
}

TEST_F(LineReaderTest, PromptAndEcho) {
  keyq_push_string("foo\r");
  read_line();
  EXPECT_EQ(rec.all(), ". foo\n");
  for (auto &w : rec.writes) EXPECT_EQ(w.cls, OUT_INPUT) << w.text;
  EXPECT_EQ(out_class, OUT_TEXT);  // the class in force is given back
  rec.clear();
  keyq_push_string("bar\r");
  read_command_line((int)KEYQ_LINE_MAX, false, false, true);
  EXPECT_EQ(rec.all(), "\n. bar\n");  // newline asked, previous line not empty
}

TEST_F(LineReaderTest, NoPromptWhileOutputIsSuppressed) {
  out_threshold = 5;
  keyq_push_string("foo\r");
  read_line();
  // The threshold is a global that the fixture does not put back, so it is restored here for the
  // tests that follow.
  out_threshold = 0;
  EXPECT_EQ(rec.all(), "");
  EXPECT_EQ(line(), "foo");
}

// The directive yields no line of its own: the same call reads on and returns "next", length 4.
TEST_F(LineReaderTest, DelimitTypedAtTheConsoleIsUnknown) {
  keyq_push_string("#delimit ;\rnext\r");
  EXPECT_EQ(read_line(), 4);
  EXPECT_EQ(line(), "next");
  std::string errors;
  for (auto &w : rec.writes)
    if (w.cls == OUT_ERROR) errors += w.text;
  EXPECT_EQ(errors, "Unknown #command\n");
}

TEST_F(LineReaderTest, UnknownDirectivePassesThroughWhenAsked) {
  keyq_push_string("#foo\r");
  EXPECT_EQ(read_command_line((int)KEYQ_LINE_MAX, false, true, false), 4);
  EXPECT_EQ(line(), "#foo");
}

// A do-file of fixed lines, read at the console level.
static std::vector<std::string> dofile;
static bool semicolon = false;
static bool dofile_open() { return !dofile.empty(); }
// Must be called only while dofile_open() is true, since front() needs an element. Each call uses
// up one line.
static int dofile_read(char *buf, int max) {
  snprintf(buf, (size_t)max, "%s", dofile.front().c_str());
  dofile.erase(dofile.begin());
  return (int)strlen(buf);
}

TEST_F(LineReaderTest, DelimitInADoFileSetsTheMode) {
  console_hooks.dofile_open = dofile_open;
  console_hooks.dofile_read_line = dofile_read;
  console_hooks.dofile_set_semicolon = [](bool s) { semicolon = s; };
  static int logged;
  logged = 0;
  console_hooks.cmdlog_write = [](const char *) { ++logged; };
  dofile = {"#delimit ;", "#d cr", "sum x"};
  EXPECT_EQ(read_line(), 5);
  EXPECT_EQ(line(), "sum x");
  // Both directives ran within the one read, and the later "#d cr" decides the mode.
  EXPECT_FALSE(semicolon);
  EXPECT_EQ(rec.all(), ". delimiter now ;\n. delimiter now cr\n. ");
  EXPECT_EQ(logged, 0);  // do-file lines do not go to the command log
  EXPECT_TRUE(history.size() == 1);
  dofile = {"#delimit"};
  // The do-file is used up by its bare directive, so the line that ends this read comes from the
  // key queue.
  keyq_push_string("x\r");
  read_line();
  EXPECT_TRUE(semicolon);
}

// A directive does not end a read, so "end" is queued behind it to finish the call. Only "end" is
// taken out of the history; the directive stays and shows up in later listings.
static std::string review_output(const char *directive) {
  OutputRecorder rec;
  keyq_push_string(directive);
  keyq_push_string("\rend\r");
  read_command_line((int)KEYQ_LINE_MAX, false, false, false);
  history.erase(history.begin());  // forget "end"
  std::string s = rec.all();
  // Keep what the directive printed: after its echo, before the next prompt.
  size_t from = s.find('\n') + 1;
  return s.substr(from, s.rfind(". end") - from);
}

TEST_F(LineReaderTest, ReviewListsPastCommands) {
  for (const char *c : {"foo1", "foo2"}) {
    keyq_push_string(c);
    keyq_push_key(13);
    read_line();
  }
  EXPECT_EQ(review_output("#review"), "3 foo1\n2 foo2\n1 #review\n");
  history.assign(1, " ");
  // With over 100 entries present, the start of 150 is seen to be cut to 100 and not to the
  // history's size.
  for (int i = 1; i <= 120; ++i) history.insert(history.begin(), "c" + std::to_string(i));
  // The directive itself becomes entry 0: entry e - 1 is c(122 - e).
  EXPECT_EQ(review_output("#review 150 3"), "100 c22\n99 c23\n98 c24\n");
  // A negative number lists the five newest entries, as does an argument that is no number, while
  // 0 lists nothing.
  EXPECT_EQ(review_output("#review -2"), "5 c118\n4 c119\n3 c120\n2 #review 150 3\n1 #review -2\n");
  EXPECT_EQ(review_output("#r 2 5"), "2 #review -2\n1 #r 2 5\n");
  EXPECT_EQ(review_output("#review 0"), "");
  EXPECT_EQ(review_output("#review x"),
            "5 #review 150 3\n4 #review -2\n3 #r 2 5\n2 #review 0\n1 #review x\n");
}

// "bar" has no line end, yet it is returned and recorded as a full line; CONSOLE_EOF comes only
// from the next read and repeats after that.
TEST_F(LineReaderTest, EndOfInputEndsThePartialLineThenReportsEof) {
  input("foo\nbar");
  end_input();
  EXPECT_EQ(read_line(), 3);
  EXPECT_EQ(line(), "foo");
  EXPECT_EQ(read_line(), 3);
  EXPECT_EQ(line(), "bar");
  EXPECT_EQ(read_line(), CONSOLE_EOF);
  EXPECT_EQ(line(), "");
  EXPECT_EQ(read_line(), CONSOLE_EOF);
  EXPECT_EQ(history[0], "bar");
}

TEST_F(LineReaderTest, EmptyLineBeforeTheEndIsNotTheEnd) {
  input("\n\n");
  end_input();
  EXPECT_EQ(read_line(), 0);
  EXPECT_EQ(read_line(), 0);
  EXPECT_EQ(read_line(), CONSOLE_EOF);
}

// Even calls raise Break and odd ones type the answer. The counter is never reset, so a test must
// use an even number of calls for the next one to start with Break.
static int break_then_type(int) {
  static int calls = 0;
  if (calls++ % 2 == 0)
    raise(SIGINT);
  else
    keyq_push_string("ok\r");
  return 0;
}

TEST_F(LineReaderTest, BreakWhileWaitingIsSwallowedAndStaysSet) {
  idle_callback = break_then_type;
  EXPECT_EQ(read_line(), 2);
  EXPECT_EQ(line(), "ok");
  // The reader goes back to waiting without clearing the flag; the fixture's TearDown does that.
  EXPECT_EQ(break_pending, 1);
}

TEST(CommandLineBuffer, KeepsCapacityMinusOneAndStaysTerminated) {
  // Filled with x so that the terminator written by cmdline_begin can be seen.
  char buf[4] = {'x', 'x', 'x', 'x'};
  cmdline_begin(buf, 4);
  EXPECT_STREQ(buf, "");
  for (char c : std::string("abcde")) cmdline_put(c);
  // A zero ends the line and returns its length: of five characters "abc" fits beside the
  // terminator, and "de" is dropped.
  EXPECT_EQ(cmdline_put(0), 3);
  EXPECT_STREQ(buf, "abc");
  cmdline_begin(buf, 4);
  EXPECT_EQ(cmdline_put_silent(1), 1);
  EXPECT_EQ(cmdline_put(0), 1);
  EXPECT_EQ(buf[0], 1);
}
