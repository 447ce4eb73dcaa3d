// The windowed program's command line: what reaches the engine, what the
// application takes for itself, and that no number of words overflows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "w/cmdline.h"

namespace {

// Checks how the command line is split between the application's own switches and the words passed
// on to the engine. The parse() helper runs the whole cycle of init, parse and free, and copies
// the outcome into a Parsed, which outlives the freed CmdLineInfo. The tests compare that copy
// with a table of cases and with one long line.
struct Parsed {
  std::vector<std::string> args;
  bool embedded, automation;
  int shell;
};

// Puts a program name in front, as argv[0], and leaves it out of the returned args. The insertion
// must come before the pointers are collected, since it can move the strings and leave the
// pointers dangling.
Parsed parse(std::vector<std::string> words) {
  words.insert(words.begin(), "wnuvra");
  std::vector<char *> argv;
  for (auto &w : words) argv.push_back(w.data());
  CmdLineInfo info;
  cmdline_init(&info);
  EXPECT_FALSE(cmdline_parse(&info, (int)argv.size(), argv.data()));
  Parsed p{{}, info.embedded, info.automation, info.shell_command};
  EXPECT_EQ(info.argv[info.argc], nullptr);
  for (int i = 1; i < info.argc; ++i) p.args.push_back(info.argv[i]);
  cmdline_free(&info);
  return p;
}

struct Case {
  std::vector<std::string> words;
  std::vector<std::string> engine;
  bool embedded, automation;
  int shell;
};

TEST(CommandLine, WordsSwitchesAndQuoting) {
  // Switch names are matched by case, so "/embedding" goes to the engine while "/Embedding" is
  // consumed. A leading dash becomes a slash in "-q", but not in words after a command or after
  // "--".
  const Case cases[] = {
      {{"/b", "do", "my file.do"}, {"/b", "do", "\"my file.do\""}, false, false, CMDLINE_FILE_NEW},
      {{"-q"}, {"/q"}, false, false, CMDLINE_FILE_NEW},
      {{"-b", "-q", "do", "t.do"}, {"/b", "/q", "do", "t.do"}, false, false, CMDLINE_FILE_NEW},
      {{"/Embedding"}, {}, true, false, CMDLINE_FILE_NEW},
      {{"/Automation", "/q"}, {"/q"}, false, true, CMDLINE_FILE_NEW},
      {{"-Automation"}, {}, false, true, CMDLINE_FILE_NEW},
      {{"/embedding"}, {"/embedding"}, false, false, CMDLINE_FILE_NEW},
      {{"/Regserver"}, {}, false, false, CMDLINE_REGISTER},
      {{"/Register"}, {}, false, false, CMDLINE_REGISTER},
      {{"/Unregserver"}, {}, false, false, CMDLINE_UNREGISTER},
      {{"/Unregister"}, {}, false, false, CMDLINE_UNREGISTER},
      // A command's own words reach the engine as typed.
      {{"/b", "display", "-5"}, {"/b", "display", "-5"}, false, false, CMDLINE_FILE_NEW},
      {{"--", "-q"}, {"--", "-q"}, false, false, CMDLINE_FILE_NEW},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.words.empty() ? "" : c.words[0]);
    Parsed p = parse(c.words);
    EXPECT_EQ(p.args, c.engine);
    EXPECT_EQ(p.embedded, c.embedded);
    EXPECT_EQ(p.automation, c.automation);
    EXPECT_EQ(p.shell, c.shell);
  }
}

TEST(CommandLine, ThirtyWordsAllPassedInOrder) {
  std::vector<std::string> words = {"/b", "display"};
  // Makes 30 words with the two above, or 31 arguments with the program name.
  for (int i = 0; i < 28; ++i) words.push_back("w" + std::to_string(i));
  Parsed p = parse(words);
  EXPECT_EQ(p.args, words);
}

}  // namespace
