// Command dispatcher: which entry a word selects under each version and
// executing state, the order of the table, and what dispatch prints and
// returns for unwritten commands and words that name none.
#include "engine/interp/dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

namespace {

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    version = 1000;
    executing = 1;
    cmd_shutting_down = cmd_exit_app = cmd_leave_source = 0;
    tok_set("");
  }
  void TearDown() override { SetUp(); }

  // Dispatches word as the command word of a line; returns the rc.
  int run(const char *word) {
    cmd_set_word(word);
    return cmd_dispatch();
  }
};

struct ChoiceCase {
  const char *word;
  int32_t version;
  bool executing;
  const char *entry;  // null: no built-in command
};

TEST_F(Dispatch, WordSelectsEntry) {
  const ChoiceCase cases[] = {
      {"su", 1000, true, "summarize"},
      {"sum", 1000, true, "summarize"},
      {"summarize", 1000, true, "summarize"},
      {"s", 1000, true, nullptr},
      {"summarizes", 1000, true, nullptr},
      {"Summarize", 1000, true, nullptr},
      {"e", 1000, true, "exit"},
      {"exi", 1000, true, "exit"},
      {"Exit", 1000, true, nullptr},
      {"g", 1000, true, "generate"},
      {"q", 1000, true, "query"},
      {"qu", 1000, true, "query"},
      {"qui", 1000, true, "quietly"},
      {"l", 1000, true, "list"},
      {"u", 1000, true, "use"},
      {"n", 1000, true, "noisily"},
      {"t", 1000, true, "t"},
      {"di", 1000, true, "display"},
      {"dis", 1000, true, "display"},
      {"di_g", 1000, true, "di_g"},
      {"do", 1000, true, "do"},
      {"do_dlg", 1000, true, "do_dlg"},
      {"_e", 1000, true, "_exact_msa"},
      {"!", 1000, true, "shell"},
      {"{", 1000, true, "{"},
      {".", 1000, true, "."},
      {"1x", 1000, true, nullptr},
      {"", 1000, true, nullptr},
      // Version bounds.
      {"estimates", 700, true, "estimates"},
      {"est", 700, true, "estimates"},
      {"estimates", 1000, true, nullptr},
      {"ereturn", 700, true, nullptr},
      {"ereturn", 800, true, "ereturn"},
      {"_estimates", 800, true, "_estimates"},
      {"_estimates", 799, true, nullptr},
      {"_e", 800, true, "_exact_msa"},
      {"cp", 500, true, nullptr},
      {"cp", 600, true, "cp"},
      {"predict", 500, true, "predict"},
      {"predict", 600, true, nullptr},
      {"numlist", 500, true, nullptr},
      {"graph", 700, true, "graph"},
      {"gr", 700, true, "graph"},
      {"gr", 1000, true, nullptr},
      {"gr7", 1000, true, "gr7"},
      {"gph", 1000, true, nullptr},
      // Executing flag off: only block and prefix commands.
      {"summarize", 1000, false, nullptr},
      {"generate", 1000, false, nullptr},
      {"if", 1000, false, "if"},
      {"else", 1000, false, "else"},
      {"while", 1000, false, "while"},
      {"foreach", 1000, false, "foreach"},
      {"forv", 1000, false, "forvalues"},
      {"{", 1000, false, "{"},
      {"cap", 1000, false, "capture"},
      {"tovi", 1000, false, "tovi"},
      {"t", 1000, false, "t"},
      {"version", 1000, false, "version"},
      {"q", 800, false, "quietly"},
      {"q", 700, false, nullptr},
      {"qui", 700, false, "quietly"},
      {"n", 1000, false, "noisily"},
      {"!", 1000, false, nullptr},
      {".", 1000, false, nullptr},
  };
  for (const auto &c : cases) {
    version = c.version;
    executing = c.executing ? 1 : 0;
    const CmdEntry *e = cmd_lookup(c.word);
    const std::string got = e ? e->name : "(none)";
    EXPECT_EQ(got, c.entry ? c.entry : "(none)")
        << "word \"" << c.word << "\" version " << c.version << " executing " << c.executing;
  }
}

// Typing any entry's full name, under a version where it exists, selects
// that entry and not an earlier one of its group; its shortest
// abbreviation does too, but for one pair.  This checks the order of every group at once.
TEST_F(Dispatch, EveryNameSelectsItsOwnEntry) {
  std::string taken;  // shortest abbreviations that an earlier entry takes
  for (int exec = 0; exec <= 1; ++exec) {
    executing = (unsigned char)exec;
    for (int c = 0; c < 256; ++c) {
      for (const CmdEntry &e : cmd_table_group((unsigned char)c, exec != 0)) {
        EXPECT_EQ((unsigned char)e.name[0], c);
        EXPECT_GE(e.minlen, 1);
        EXPECT_LE(e.minlen, strlen(e.name));
        version = e.from_version ? e.from_version : (e.before_version ? e.before_version - 1 : 1000);
        EXPECT_EQ(cmd_lookup(e.name), &e) << e.name;
        const std::string shortest(e.name, e.minlen);
        const CmdEntry *got = cmd_lookup(shortest.c_str());
        ASSERT_NE(got, nullptr) << shortest;
        if (got != &e) taken += shortest + ">" + got->name + " ";
      }
    }
  }
  // The one shortest form taken by an earlier entry: _xtzv is reached from
  // five characters on.
  EXPECT_EQ(taken, "_xtz>_xtzw ");
}

TEST_F(Dispatch, MatchAbbrev) {
  EXPECT_TRUE(match_abbrev("su", "summarize", 2));
  EXPECT_FALSE(match_abbrev("s", "summarize", 2));
  EXPECT_FALSE(match_abbrev("summarizes", "summarize", 2));
  EXPECT_FALSE(match_abbrev("", "summarize", 0));
  EXPECT_FALSE(match_abbrev("Su", "summarize", 2));
  EXPECT_TRUE(match_abbrev_ci("Su", "summarize", 2));
  EXPECT_TRUE(match_abbrev_ci("DETail", "detail", 3));
  EXPECT_FALSE(match_abbrev_ci("DE", "detail", 3));
  EXPECT_FALSE(match_abbrev_ci("details", "detail", 3));
  EXPECT_FALSE(match_abbrev_ci("", "detail", 0));
}

// Every entry of both tables has its handler, so no command answers that
// it is not written; that answer names the command in the error class.
TEST_F(Dispatch, UnwrittenCommandSaysSo) {
  for (const bool full : {true, false})
    for (int c = 0; c < 256; ++c)
      for (const CmdEntry &e : cmd_table_group((unsigned char)c, full)) EXPECT_NE(e.handler, nullptr) << e.name;
  OutputRecorder rec;
  EXPECT_EQ(cmd_not_yet("edit"), CMD_NOT_WRITTEN);
  EXPECT_EQ(rec.all(), "edit: not yet implemented\n");
  for (const auto &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR);
}

TEST_F(Dispatch, UnrecognizedWords) {
  struct Case {
    std::string word;
    std::string shown;
  } cases[] = {
      {"Exit", "unrecognized command:  Exit\n"},
      {"1x", "unrecognized command:  1x invalid command name\n"},
      {"a-b", "unrecognized command:  a-b invalid command name\n"},
      // A long word is named by its first 32 letters.
      {std::string(40, 'z'), "unrecognized command:  " + std::string(32, 'z') + "\n"},
  };
  for (const auto &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(run(c.word.c_str()), 199) << c.word;
    EXPECT_EQ(rec.all(), c.shown);
    for (const auto &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR);
  }
}

TEST_F(Dispatch, SilentWords) {
  OutputRecorder rec;
  EXPECT_EQ(run(""), 0);
  EXPECT_EQ(run("*"), 0);
  executing = 0;
  EXPECT_EQ(run("summarize"), 0);
  EXPECT_EQ(run("nosuchcommand"), 0);
  EXPECT_EQ(run("!"), 0);
  EXPECT_EQ(rec.all(), "");
  // A prefix reaches its entry and passes the next word on (to a word that
  // names no command).
  executing = 1;
  tok_set("nosuchcommand");
  EXPECT_EQ(run("quietly"), 199);
}

TEST_F(Dispatch, CountsCommandsAndWraps) {
  OutputRecorder rec;
  cmd_counter = 5;
  EXPECT_EQ(run(""), 0);
  EXPECT_EQ(cmd_counter, 6);
  cmd_counter = 2147483646;
  EXPECT_EQ(run("*"), 0);
  EXPECT_EQ(cmd_counter, 1);
}

TEST_F(Dispatch, ShuttingDownTurnsEveryWordIntoAnExit) {
  OutputRecorder rec;
  cmd_shutting_down = 1;
  EXPECT_EQ(run("summarize"), 0);
  EXPECT_EQ(cmd_exit_app, 1);
  EXPECT_EQ(cmd_leave_source, 1);
  EXPECT_EQ(rec.all(), "");
}

TEST_F(Dispatch, WordIsCutTo32) {
  const std::string w(40, 'k');
  cmd_set_word(w.c_str());
  EXPECT_EQ(std::string(cmd_word), std::string(32, 'k'));
}

}  // namespace
