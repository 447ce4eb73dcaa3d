// outfile and outsheet, byte for byte: justification and quotes, the comma
// and wide layouts, the dictionary, labels, missing values by version,
// runtogether, delimiters, and the line every observation ends with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_data.h"
#include "engine/core/outfile.h"
#include "engine/core/variables.h"
#include "engine/interp/dispatch.h"
#include "scratch_dir.h"
#include "tests/support/recorder.h"

namespace {

struct OutFiles : CommandData {
  ScratchDir dir;
  // Runs the command with "using FILE" put in place of "@" and returns the
  // bytes of the file written.
  std::string written(const std::string &cmd, const char *name) {
    std::string c = cmd;
    c.replace(c.find('@'), 1, "using " + (dir / name));
    EXPECT_EQ(run(c), 0) << c;
    return ScratchDir::read(dir / name);
  }
  void data(const std::vector<std::string> &gens, int n) {
    ASSERT_EQ(run("set obs " + std::to_string(n)), 0);
    for (const std::string &g : gens) ASSERT_EQ(run(g), 0) << g;
  }
};

TEST_F(OutFiles, FixedLayoutsByteForByte) {
  data({"gen str3 s = \"ab\"", "format s %9s", "gen x = _n", "replace x = . in 2",
        "gen y = .a"},
       2);
  struct Case {
    const char *cmd;
    int version;
    std::string bytes;
  };
  const Case cases[] = {
      // left-justified and padded, the padding then trimmed from the line
      {"outfile s in 1 @", 1000, "\"ab\"\r\n"},
      // rjs is the default before version 8: blanks before the quotes
      {"outfile s in 1 @", 700, "       \"ab\"\r\n"},
      {"outfile s in 1 @, noquote fjs", 1000, "       ab\r\n"},
      {"outfile s x @", 1000,
       "\"ab\"" + std::string(17, ' ') + "1\r\n\"ab\"" + std::string(17, ' ') + ".\r\n"},
      // comma: trimmed fields, a missing value empty, every observation a line
      {"outfile x @, comma", 1000, "1\r\n\r\n"},
      {"outfile y @, comma", 1000, "\r\n\r\n"},
      {"outfile y @, comma missing", 1000, ".a\r\n.a\r\n"},
      {"outfile y @, comma", 800, ".a\r\n.a\r\n"},
      {"outfile s x y @, comma", 1000, "\"ab\",1,\r\n\"ab\",,\r\n"},
      {"outfile s @, runtogether", 1000, "ab\r\nab\r\n"},
  };
  int k = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cmd);
    version = c.version;
    const std::string name = "o" + std::to_string(k++) + ".raw";
    EXPECT_EQ(written(c.cmd, name.c_str()), c.bytes);
  }
}

TEST_F(OutFiles, LongLinesBreakBefore79ColumnsUnlessWide) {
  std::vector<std::string> gens;
  for (int j = 1; j <= 20; ++j) gens.push_back("gen v" + std::to_string(j) + " = " + std::to_string(j));
  data(gens, 1);
  const std::string file = written("outfile @", "w.raw");
  // 11 columns a field: seven fit before a line would reach 79.
  std::string want;
  for (int j = 1; j <= 20; ++j) {
    char f[16];
    snprintf(f, sizeof f, "%9d  ", j);
    want += f;
    if (j % 7 == 0 || j == 20) {
      while (want.back() == ' ') want.pop_back();
      want += "\r\n";
    }
  }
  EXPECT_EQ(file, want);
  const std::string wide = written("outfile @, wide", "wide.raw");
  EXPECT_EQ(wide.find("\r\n"), wide.size() - 2);
}

TEST_F(OutFiles, TheDictionaryDescribesTheLayoutAndItsLineBreaks) {
  data({"gen byte a = 1", "gen str20 name = \"x\"", "gen double b = 2", "gen str70 c = \"y\""}, 1);
  // 10 + 24 + 12 columns fit; the 74 of c would pass 78, so c starts a
  // line of its own, in the dictionary and in the data alike.
  EXPECT_EQ(written("outfile @, dictionary", "d.dct"),
            "dictionary {\r\n"
            "        byte   a\r\n"
            "        str20  name\r\n"
            "        double b\r\n"
            "_newline\r\n"
            "        str70  c\r\n"
            "}\r\n"
            "       1  \"x\"" + std::string(30, ' ') + "2\r\n"
            "\"y\"\r\n");
}

TEST_F(OutFiles, OutsheetWritesNamesAndDelimitedFields) {
  data({"gen x = _n", "replace x = . in 2", "gen str5 t = \"  a\"", "gen y = .b"}, 2);
  EXPECT_EQ(written("outsheet x @", "s1.out"), "x\r\n1\r\n\r\n");
  EXPECT_EQ(written("outsheet @", "s2.out"),
            "x\tt\ty\r\n1\t\"  a\"\t.b\r\n\t\"  a\"\t.b\r\n");
  EXPECT_EQ(written("outsheet @, noquote delimiter(;) nonames", "s3.out"), "1;a;.b\r\n;a;.b\r\n");
  EXPECT_EQ(written("outsheet x t @, comma", "s4.out"), "x,t\r\n1,\"  a\"\r\n,\"  a\"\r\n");
}

TEST_F(OutFiles, RefusedCombinationsAndAnExistingFile) {
  data({"gen str3 s = \"ab\"", "gen x = 1"}, 1);
  OutputRecorder rec;
  EXPECT_EQ(run("outfile s using " + (dir / "e1") + ", rjs fjs"), 198);
  EXPECT_NE(rec.all().find("options -rjs- and -fjs- may not be combined"), std::string::npos);
  EXPECT_EQ(run("outsheet using " + (dir / "e2") + ", comma delimiter(;)"), 198);
  EXPECT_NE(rec.all().find("both comma and delimiter() not allowed"), std::string::npos);
  EXPECT_EQ(run("outfile s x using " + (dir / "e3") + ", runtogether"), 109);
  EXPECT_FALSE(ScratchDir::exists(dir / "e1.raw"));
  EXPECT_FALSE(ScratchDir::exists(dir / "e3.raw"));
  ScratchDir::write(dir / "old.raw", "keep");
  EXPECT_EQ(run("outfile x using " + (dir / "old")), 602);
  EXPECT_EQ(ScratchDir::read(dir / "old.raw"), "keep");
  EXPECT_EQ(run("outfile x using " + (dir / "old") + ", replace"), 0);
  EXPECT_EQ(ScratchDir::read(dir / "old.raw"), "        1\r\n");
}

TEST_F(OutFiles, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
  data({"gen x = _n"}, 3000);
  ScratchDir::write(dir / "old.raw", "keep");
  ScratchDir::write(dir / "old.out", "keep too");
  OutputRecorder rec;
  int raw, out;
  {
    FileSizeLimit limit(4096);
    raw = run("outfile x using " + (dir / "old") + ", replace");
    out = run("outsheet x using " + (dir / "old") + ", replace");
  }
  EXPECT_EQ(raw, 699);
  EXPECT_EQ(out, 699);
  // Past the size limit the write fails with EFBIG, which is no full disk.
  EXPECT_EQ(rec.all(), write_error_text(dir / "old.raw") + write_error_text(dir / "old.out"));
  EXPECT_EQ(ScratchDir::read(dir / "old.raw"), "keep");
  EXPECT_EQ(ScratchDir::read(dir / "old.out"), "keep too");
  EXPECT_EQ(folder_entries(dir.path), 2);
}

}  // namespace
