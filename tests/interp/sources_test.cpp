// Sources: positional arguments, running do-files through the pipeline
// (echo, errors ending the file, exit, run's silence, include's locals),
// the nesting limits and file-name completion.
#include "engine/interp/sources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "support/recorder.h"
#include "tests/interp/programs_fixture.h"

namespace {

class Sources : public ProgramsTest {
 protected:
  // Executes line as a console line, which lets the console go on; returns
  // the line's rc.
  int exec(const std::string &line) {
    // The line is put into the shared command buffer and the tokenizer is set to its start, as for
    // typed input. The return value of cmd_execute_line only says whether to go on, so the return
    // code is read from cmd_last_rc.
    std::snprintf(cmd_line, (size_t)line_bufsize, "%s", line.c_str());
    tok_set(cmd_line);
    EXPECT_EQ(cmd_execute_line(), 1);
    return cmd_last_rc;
  }
  std::string file(const std::string &name, const std::string &text) {
    ScratchDir::write(dir / name, text);
    return dir / name;
  }
};

std::string local(const char *name) {
  const char *v = macro_find((std::string("_") + name).c_str());
  return v ? v : "<none>";
}

TEST_F(Sources, ArgumentsBecomePositionalLocals) {
  // Gives the arguments a level of their own, so the locals made here are not the console's.
  ++local_level;
  tok_set(R"(  a "b c" d)");
  ASSERT_EQ(source_args(), 0);
  // Local 0 keeps the text with its quotes, without the leading blanks. The numbered ones lose
  // their outer quotes, so "b c" is one argument.
  EXPECT_EQ(local("0"), R"(a "b c" d)");
  EXPECT_EQ(local("1"), "a");
  EXPECT_EQ(local("2"), "b c");
  EXPECT_EQ(local("3"), "d");
  EXPECT_EQ(local("4"), "<none>");
  tok_set(R"(`"x "y" z"' "" w)");
  ASSERT_EQ(source_args(), 0);
  EXPECT_EQ(local("1"), R"(x "y" z)");
  EXPECT_EQ(local("2"), "");  // exists, empty
  EXPECT_EQ(local("3"), "w");
  // Removed by hand, so that finding none afterwards shows that an empty argument text creates
  // neither.
  macro_drop("_0");
  macro_drop("_1");
  tok_set("");
  ASSERT_EQ(source_args(), 0);
  EXPECT_EQ(local("0"), "<none>");
  EXPECT_EQ(local("1"), "<none>");
  --local_level;
}

TEST_F(Sources, ArgumentTextOfALineLengthIs1004) {
  OutputRecorder rec;
  ++local_level;
  const std::string text((size_t)line_capacity, 'a');
  tok_set(text.c_str());
  EXPECT_EQ(source_args(), 1004);
  // The text is refused before any local is set, even the one for the whole text.
  EXPECT_EQ(local("0"), "<none>");
  --local_level;
}

TEST_F(Sources, FailingLineEndsTheFileWithItsRc) {
  OutputRecorder rec;
  const std::string t = file("t.do", "* c\n\n   \nfoo\nbar\n");
  EXPECT_EQ(exec("do " + t), 199);
  const std::string out = rec.all();
  // Comments and blank lines are echoed as well, each after ". ", and the closing message appears
  // although the file ended with an error.
  EXPECT_NE(out.find(". * c\n. \n.    \n. foo\nunrecognized command:  foo\n{search r(199):r(199);}\n"
                     "\nend of do-file\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("bar"), std::string::npos);
  // The failing line must also unwind the source and its local level, or later console lines would
  // run inside them.
  EXPECT_EQ(src_depth, 0);
  EXPECT_EQ(local_level, MACRO_CONSOLE_LEVEL);
}

TEST_F(Sources, NameCompletionAndRefusals) {
  OutputRecorder rec;
  EXPECT_EQ(exec("do /nonexistent/nosuch"), 601);
  EXPECT_NE(rec.all().find("/nonexistent/nosuch.do"), std::string::npos) << rec.all();
  EXPECT_NE(rec.all().find("not found"), std::string::npos);
  rec.clear();
  EXPECT_EQ(exec("do"), 198);
  EXPECT_NE(rec.all().find("invalid file specification"), std::string::npos);
  const std::string t = file("t.do", "exit\n");
  // Unlike do, include accepts no arguments.
  EXPECT_EQ(exec("include " + t + " x"), 198);
  const std::string cwd = std::filesystem::current_path().string();
  // Changes the directory so that the bare name "t" has to be completed to t.do and found there.
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  EXPECT_EQ(exec("do t"), 0);
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(Sources, ExitEndsTheFileWithRcZero) {
  for (const char *word : {"exit", "exi", "e"}) {
    OutputRecorder rec;
    const std::string t = file("x.do", std::string(word) + "\nfoo\n");
    EXPECT_EQ(exec("do " + t), 0) << word;
    EXPECT_EQ(rec.all().find("foo"), std::string::npos);
    EXPECT_NE(rec.all().find("end of do-file"), std::string::npos);
  }
}

TEST_F(Sources, RunShowsOnlyErrors) {
  OutputRecorder rec;
  const std::string t = file("t.do", "foo\n");
  EXPECT_EQ(exec("run " + t), 199);
  EXPECT_EQ(rec.all(), "unrecognized command:  foo\n{search r(199):r(199);}\n");
  // run silences output by way of the threshold, which has to be back at 0 even though the file
  // failed.
  EXPECT_EQ(out_threshold, 0);
}

TEST_F(Sources, DelimiterAndContinuationThroughThePipeline) {
  OutputRecorder rec;
  const std::string t = file("d.do", "#delimit ;\nfo\no;\n");
  EXPECT_EQ(exec("do " + t), 199);
  // The command reaches over two lines up to the semicolon, and the second is echoed after "> ".
  // The line end separates words, so the command is "fo", not "foo".
  EXPECT_NE(rec.all().find(". fo\n> o;\nunrecognized command:  fo\n"), std::string::npos)
      << rec.all();
}

TEST_F(Sources, IncludeSharesTheCallersLocals) {
  const std::string inc = file("i.do", "exit\n");
  const std::string outer = file("o.do", "include " + inc + "\nexit\n");
  OutputRecorder rec;
  EXPECT_EQ(exec("do " + outer + " a b"), 0);
  EXPECT_EQ(local_level, MACRO_CONSOLE_LEVEL);
  EXPECT_EQ(local("1"), "<none>");  // the do-file's locals are gone
}

TEST_F(Sources, LineTooLongEndsTheSourceWith1004) {
  OutputRecorder rec;
  const std::string t = file("l.do", std::string(200000, 'q') + "\nfoo\n");
  EXPECT_EQ(exec("do " + t), 1004);
  EXPECT_NE(rec.all().find("input too long\n"), std::string::npos);
  // The rest of the source is given up: the next line is neither run nor echoed.
  EXPECT_EQ(rec.all().find("foo"), std::string::npos);
}

TEST_F(Sources, NestingStopsAtTheLastLocalLevel) {
  OutputRecorder rec;
  const std::string t = file("self.do", "do " + (dir / "self.do") + "\n");
  // Keeps the echo of the many nested files out of the record, while the error message still gets
  // through.
  out_threshold = 3;
  EXPECT_EQ(exec("do " + t), 1000);
  out_threshold = 0;
  EXPECT_NE(rec.all().find("system limit exceeded - see manual"), std::string::npos);
  // The error has to pass back through every nested file, each closing its own source and level.
  EXPECT_EQ(src_depth, 0);
  EXPECT_EQ(local_level, MACRO_CONSOLE_LEVEL);
}

TEST(Fname, CompletionTable) {
  const std::string cwd = std::filesystem::current_path().string();
  const struct {
    const char *name, *ext, *want;
  } cases[] = {
      {"data", "dta", "/data.dta"},
      {"old.d/file", "dta", "/old.d/file.dta"},
      {"a.do", "do", "/a.do"},
      {"/abs/t", "do", "/abs/t.do"},
      {"http://h/x", "do", "http://h/x.do"},
  };
  for (const auto &c : cases) {
    std::snprintf(cmd_using, sizeof cmd_using, "%s", c.name);
    ASSERT_EQ(fname_default_ext(c.ext), 0);
    std::string want = c.want;
    // Relative names get the current directory in front, absolute names and web addresses do not.
    // For "/" an empty prefix avoids a double slash. The dot in "old.d" belongs to a directory, so
    // that name still gets its extension.
    if (c.name[0] != '/' && !std::strstr(c.name, "://")) want = (cwd == "/" ? "" : cwd) + want;
    EXPECT_EQ(std::string(cmd_using), want);
  }
  // The name has 496 characters, and ".do" would make it 499, which is refused.
  std::snprintf(cmd_using, sizeof cmd_using, "/%s", std::string(495, 'n').c_str());
  EXPECT_EQ(fname_default_ext("do"), 7197);
  char name[FNAME_MAX + 1];
  // The name fits its buffer, but the directory and the slash between them bring it to one more
  // than FNAME_MAX.
  std::snprintf(name, sizeof name, "%s", std::string(FNAME_MAX - cwd.size(), 'm').c_str());
  EXPECT_EQ(fname_absolute(name), 7197);
  // A refused name is left as it was, not half completed.
  EXPECT_EQ(std::string(name), std::string(FNAME_MAX - cwd.size(), 'm'));
}

}  // namespace
