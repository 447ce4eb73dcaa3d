// A command that did its whole work answers its own code when a Break comes
// right after that work: under capture _rc is 0 and the do-file goes on;
// without capture the Break is taken before the next line, which does not
// run; at the console the command answers 0.  The Break is raised as the
// command's note of what it did is written (the note comes after its last
// store), or, for a command without a note, as the command ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/testtrace.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/dispatch.h"
#include "tests/interp/programs_fixture.h"
#include "w/console.h"

namespace {

// The Break to raise: once, while the command named by word runs, when a
// write holds marker (an empty marker: when that command ends).
struct Armed {
  std::string word, marker;
  int pass_over = 0;  // ends of the same word to let go first
  bool on = false;
} armed;

void raise_if(const char *word, bool at_end, const char *text) {
  if (!armed.on || armed.word != word) return;
  if (at_end ? !armed.marker.empty() : armed.marker.empty() || !std::strstr(text, armed.marker.c_str())) return;
  if (armed.pass_over > 0) {
    --armed.pass_over;
    return;
  }
  armed.on = false;
  break_pending = 1;
}

void on_write(void *, const char *text, int, unsigned char) { raise_if(cmd_word, false, text); }
void on_moment(const char *what) {
  if (std::strcmp(what, "command-end") == 0) raise_if(cmd_word, true, "");
}

struct Row {
  const char *name;
  const char *setup;    // lines that make the data the command works on
  const char *command;  // @ stands for the scratch folder
  const char *word;     // the command word, as dispatched
  const char *marker;   // text of its note ("" for none)
  const char *check;    // lines that assert its whole effect
  int setup_same = 0;   // commands of the same word in the setup
};

// The commands that answered 1 after their whole work.
const Row rows[] = {
    {"replace", "set obs 50\ngenerate x = _n", "replace x = x + 1", "replace", "real change", "assert x == _n + 1"},
    {"by replace", "set obs 50\ngenerate g = mod(_n, 3)\nsort g\ngenerate x = _n", "by g: replace x = x + 1",
     "replace", "real change", "assert x == _n + 1"},
    {"drop if", "set obs 50\ngenerate x = _n", "drop if x > 20", "drop", "deleted", "assert _N == 20"},
    {"keep in", "set obs 50\ngenerate x = _n", "keep in 1/5", "keep", "deleted", "assert _N == 5 & x[5] == 5"},
    {"by drop", "set obs 50\ngenerate g = mod(_n, 3)\nsort g", "by g: drop if _n == 1", "drop", "deleted",
     "assert _N == 47"},
    {"expand", "set obs 50\ngenerate x = _n", "expand 2", "expand", "created", "assert _N == 100"},
    {"preserve", "set obs 50\ngenerate x = _n", "preserve", "preserve", "",
     "drop in 1/10\nrestore\nassert _N == 50"},
    {"restore", "set obs 50\ngenerate x = _n\npreserve\ndrop in 1/10", "restore", "restore", "",
     "assert _N == 50\ncapture restore\nassert _rc == 622"},
    {"infile", "drop _all", "infile a b using \"@/f.raw\"", "infile", "read)", "assert _N == 3 & b[3] == 6"},
    {"infile dictionary", "drop _all", "infile using \"@/f.dct\"", "infile", "read)",
     "assert _N == 3 & b[3] == 6"},
    {"infix", "drop _all", "infix a 1 b 3 using \"@/f.raw\"", "infix", "read)", "assert _N == 3 & b[3] == 6"},
    {"label save", "label define yn 0 no 1 yes", "label save yn using \"@/lab\", replace", "label", "saved",
     "confirm file \"@/lab.do\""},
    {"xmlsave", "set obs 5\ngenerate x = _n", "xmlsave \"@/x\", replace", "xmlsave", "saved",
     "confirm file \"@/x.xml\""},
    {"fdasave", "set obs 5\ngenerate x = _n", "fdasave \"@/fda\", replace", "fdasave", "saved",
     "confirm file \"@/fda.xpt\""},
    {"filefilter", "", "filefilter \"@/f.raw\" \"@/ff.raw\", from(\"1\") to(\"9\") replace", "filefilter", "",
     "confirm file \"@/ff.raw\""},
    {"file close", "file open fh using \"@/t.txt\", write replace\nfile write fh \"line\" _n", "file close fh",
     "file", "", "confirm file \"@/t.txt\"\ncapture file close fh\nassert _rc != 0", 2},
};

// Commands that answered their own code already: they stay so.
const Row kept_rows[] = {
    {"generate", "set obs 50", "generate y = cond(_n == 1, ., 1)", "generate", "missing value", "assert y[2] == 1"},
    {"save", "set obs 5\ngenerate x = _n", "save \"@/s\", replace", "save", "saved", "confirm file \"@/s.dta\""},
    {"use", "set obs 5\ngenerate x = _n\nsave \"@/u\", replace\ndrop _all", "use \"@/u\", clear", "use", "",
     "assert _N == 5"},
    {"outsheet", "set obs 5\ngenerate x = _n", "outsheet using \"@/o.csv\", replace", "outsheet", "",
     "confirm file \"@/o.csv\""},
    {"insheet", "drop _all", "insheet using \"@/i.csv\", clear", "insheet", "obs)", "assert _N == 2"},
};

std::string fill(std::string text, const std::string &dir) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir);
  return text;
}

class WorkWhole : public ProgramsDataTest {
 protected:
  void SetUp() override {
    ProgramsDataTest::SetUp();
    ScratchDir::write(dir / "f.raw", "1 2\n3 4\n5 6\n");
    ScratchDir::write(dir / "f.dct", "dictionary using \"" + (dir / "f.raw") + "\" {\n  a\n  b\n}\n");
    ScratchDir::write(dir / "i.csv", "a,b\n1,2\n3,4\n");
    out_set_tap(on_write, nullptr);
    test_trace_hook = on_moment;
    test_trace_fd = 0;
  }
  void TearDown() override {
    test_trace_fd = -1;
    test_trace_hook = nullptr;
    out_set_tap(nullptr, nullptr);
    armed.on = false;
    break_pending = 0;
    ProgramsDataTest::TearDown();
  }
  void arm(const Row &r, int pass_over = 0) {
    armed.word = r.word;
    armed.marker = r.marker;
    armed.pass_over = pass_over;
    armed.on = true;
  }
  // Runs each line of text at the console; the first code that is not 0.
  int console(const std::string &text) {
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
      if (int rc = exec(text.substr(from, end - from))) return rc;
    return 0;
  }
  void fresh() {
    armed.on = false;
    break_pending = 0;
    (void)exec("capture restore");
    data_clear(true);
    (void)exec("label drop _all");
    (void)exec("capture file close _all");
    macro_drop("after");
    macro_drop("rc");
  }
  // The three ways the command runs, each with the Break raised after its
  // work.
  void expect_whole(const Row &r) {
    SCOPED_TRACE(r.name);
    const std::string d = dir.path;
    const std::string setup = fill(r.setup, d) + "\n", command = fill(r.command, d) + "\n",
                      check = fill(r.check, d) + "\n";
    // Under capture the command answers 0 and the do-file goes on.
    fresh();
    arm(r, r.setup_same);
    EXPECT_EQ(run(setup + "capture noisily " + command + "global rc = _rc\n" + check + "global after 1\n"), 0);
    EXPECT_FALSE(armed.on) << "no Break was raised";
    EXPECT_EQ(global("rc"), "0");
    EXPECT_EQ(global("after"), "1");
    // Without capture the Break is taken before the next line.
    fresh();
    arm(r, r.setup_same);
    EXPECT_EQ(run(setup + command + "global after 1\n"), 1);
    EXPECT_FALSE(armed.on);
    EXPECT_EQ(global("after"), "<none>");
    // At the console the command answers 0 with its work done.
    fresh();
    EXPECT_EQ(console(setup), 0);
    arm(r);
    EXPECT_EQ(exec(fill(r.command, d)), 0);
    EXPECT_FALSE(armed.on);
    break_pending = 0;
    EXPECT_EQ(console(check), 0);
  }
};

TEST_F(WorkWhole, ACommandThatDidItsWorkAnswersZeroThroughABreak) {
  for (const Row &r : rows) expect_whole(r);
}

TEST_F(WorkWhole, CommandsThatMarkedTheirWorkStaySo) {
  for (const Row &r : kept_rows) expect_whole(r);
}

}  // namespace
