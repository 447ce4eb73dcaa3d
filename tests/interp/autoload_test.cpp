// Autoloading: the loading context comes back after the load, a failing
// file drops the autoloaded programs, the adosize budget evicts the least
// recently run, discard forgets them, and a path that cannot be quoted is
// refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/interp/autoload.h"
#include "net/trkfile.h"
#include "tests/interp/programs_fixture.h"

namespace {

// Checks how a command that is not yet a program gets loaded from a file of the same name in the
// ado folder. A test writes the file, runs the command through exec, then uses prog_find to see
// which programs are stored and under which owner. The loaded programs set global macros, which
// show that their bodies ran. Eviction, discard, a failing file, dropping an owner and removing a
// package are each judged by what prog_find still returns.
class Autoload : public ProgramsTest {
 protected:
  void SetUp() override {
    ProgramsTest::SetUp();
    std::filesystem::create_directory(dir / "ado");
    ASSERT_EQ(macro_set("S_ADO", (dir / "ado").c_str()), 0);
  }
  void ado(const std::string &name, const std::string &text) {
    ScratchDir::write(dir / ("ado/" + name + ".ado"), text);
  }
  // The ado path becomes the folder named folder, holding foo.ado.
  bool ado_path_in(const std::string &folder, const std::string &foo) {
    const std::string path = dir / folder;
    std::filesystem::create_directory(path);
    ScratchDir::write(path + "/foo.ado", foo);
    return macro_set("S_ADO", path.c_str()) == 0;
  }
  // A program of about n stored bytes.
  static std::string sized(const std::string &name, int n) {
    // Each filler line for a four-letter name takes 63 bytes, so n = 6000 gives 100 lines, about
    // 6300 bytes. The last global shows that the body ran to its end.
    std::string body = "program define " + name + "\n";
    for (int i = 0; i < n / 60; ++i) body += "global " + name + " " + std::string(50, 'z') + "\n";
    return body + "global ran_" + name + " 1\nend\n";
  }
};

TEST_F(Autoload, LoadsRunsAndRestoresTheCommandLine) {
  ado("foo", "program define foo\nglobal args `0'\nend\n");
  EXPECT_EQ(exec("foo a b"), 0);
  EXPECT_EQ(global("args"), "a b");
  auto *p = static_cast<prog_record *>(prog_find("foo", "", 1));
  ASSERT_NE(p, nullptr);
  // A nonzero stamp is kept on the program, while the loader's own owner, depth and stamp must be
  // back at zero once the command ends.
  EXPECT_NE(p->load_stamp, 0);
  EXPECT_EQ(prog_owner[0], 0);
  EXPECT_EQ(autoload_depth, 0);
  EXPECT_EQ(autoload_stamp, 0);
}

TEST_F(Autoload, FailingFileDropsEveryAutoloadedProgram) {
  ado("foo", "program define foo\nglobal x 1\nend\n");
  // Without its end line the definition is still open when the file stops, which gives 612.
  ado("bad", "program define bad\nglobal x 1\n");
  ASSERT_EQ(exec("foo"), 0);
  OutputRecorder rec;
  EXPECT_EQ(exec("bad"), 612);
  EXPECT_PRED2(contains, rec.literal(), "unexpected end of file");
  EXPECT_PRED2(contains, rec.literal(), "(error occurred while loading bad.ado)");
  // foo had loaded and run without error, but the failure of bad.ado drops it as well.
  EXPECT_EQ(prog_find("foo", "", 1), nullptr);
}

TEST_F(Autoload, AdosizeEvictsTheLeastRecentlyRun) {
  ado("big1", sized("big1", 6000));
  ado("big2", sized("big2", 6000));
  // One program of about 6300 bytes fits this budget and two do not, so loading big2 pushes out
  // big1.
  adosize = 10;
  ASSERT_EQ(exec("big1"), 0);
  ASSERT_EQ(exec("big2"), 0);
  EXPECT_EQ(prog_find("big1", "", 1), nullptr);
  EXPECT_NE(prog_find("big2", "", 1), nullptr);
  // A program over the budget survives its own load.
  ado("big3", sized("big3", 12000));
  ASSERT_EQ(exec("big3"), 0);
  EXPECT_NE(prog_find("big3", "", 1), nullptr);
  EXPECT_EQ(global("ran_big3"), "1");
}

TEST_F(Autoload, DiscardForgetsLoadsButKeepsTypedPrograms) {
  ado("foo", "program define foo\nglobal x 1\nend\n");
  ASSERT_EQ(run("program define typed\nglobal y 1\nend\n", true), 0);
  ASSERT_EQ(exec("foo"), 0);
  EXPECT_EQ(exec("discard"), 0);
  EXPECT_EQ(prog_find("foo", "", 1), nullptr);
  EXPECT_NE(prog_find("typed", "", 1), nullptr);
  // Listing a program does not load it, so 111 shows that foo is gone. Running it in the next step
  // loads the file again.
  EXPECT_EQ(exec("program list foo"), 111);
  EXPECT_EQ(exec("foo"), 0);
}

TEST_F(Autoload, SubprogramsBelongToTheirFile) {
  ado("sub", "program define sub\ninner\nend\nprogram define inner\nglobal inner 1\nend\n");
  ASSERT_EQ(exec("sub"), 0);
  EXPECT_EQ(global("inner"), "1");
  // The second argument is the owner: inner is stored under sub, the program its file is named
  // after.
  EXPECT_NE(prog_find("inner", "sub", 1), nullptr);
  // Outside its file the subprogram is no command.
  EXPECT_EQ(exec("inner"), 199);
  EXPECT_EQ(exec("program drop sub"), 0);
  // Dropping the owner takes its subprograms along.
  EXPECT_EQ(prog_find("inner", "sub", 1), nullptr);
}

TEST_F(Autoload, FailingFileDropsSubprogramsWithoutOwner) {
  // other.ado defines only bar, which becomes other.bar.
  ado("other", "program define bar\nglobal x 1\nend\n");
  ado("bad", "program define bad\nglobal x 1\n");
  // The file loads, but it defines no program called other, so the command itself stays unknown.
  EXPECT_EQ(exec("other"), 199);
  ASSERT_NE(prog_find("bar", "other", 1), nullptr);
  EXPECT_EQ(exec("bad"), 612);
  // bar has no owning program through which it could be dropped, so the failure has to reach it
  // directly.
  EXPECT_EQ(prog_find("bar", "other", 1), nullptr);
}

TEST_F(Autoload, PathHoldingADoubleQuoteLoads) {
  ASSERT_TRUE(ado_path_in("a\"b", "program define foo\nglobal x `0'\nend\n"));
  EXPECT_EQ(exec("foo loaded"), 0);
  EXPECT_EQ(global("x"), "loaded");
}

TEST_F(Autoload, PathHoldingTheCompoundCloseIsRefused) {
  // The folder name holds the pair "' that closes a compound quoted string, so the path cannot be
  // quoted in either way and the load stops with 603.
  ASSERT_TRUE(ado_path_in("a\"'b", "program define foo\nend\n"));
  EXPECT_EQ(exec("foo"), 603);
  EXPECT_EQ(prog_find("foo", "", 1), nullptr);
}

TEST_F(Autoload, WordsThatAreNoNamesSearchNothing) {
  OutputRecorder rec;
  EXPECT_EQ(exec("a-b"), 199);
  // A word that cannot be a program name gets the extra remark. nosuch could be one, so it gets
  // the plain message.
  EXPECT_PRED2(contains, rec.literal(), "unrecognized command:  a-b invalid command name");
  rec.clear();
  EXPECT_EQ(exec("nosuch"), 199);
  EXPECT_EQ(rec.literal(), "unrecognized command:  nosuch");
}

TEST_F(Autoload, RemovingAPackageDropsTheAutoloadedPrograms) {
  ado("foo", "program define foo\nglobal x 1\nend\n");
  ASSERT_EQ(exec("foo"), 0);
  ASSERT_NE(prog_find("foo", "", 1), nullptr);
  const std::string plus = dir / "ado";
  PackageRecord rec;
  rec.name = pkg_store_text(&rec, "foo.pkg");
  rec.source = pkg_store_text(&rec, "http://example.invalid/pkg");
  snprintf(rec.date, sizeof rec.date, "%s", " 1 Jan 2025");
  rec.desc[rec.ndesc++] = pkg_store_text(&rec, "title of foo");
  // files and kinds share one index, so nfiles is raised only after both entries are filled.
  rec.files[rec.nfiles] = pkg_store_text(&rec, "foo.ado");
  rec.kinds[rec.nfiles++] = 1;
  // The package is recorded in the same folder that the ado path searches.
  ASSERT_EQ(trk_add(plus.c_str(), &rec), 0);
  PackageCriterion c;
  ASSERT_EQ(trk_criterion_parse("foo", &c), 0);
  PackageRecord found;
  ASSERT_EQ(trk_find(&found, c, plus.c_str()), 0);
  EXPECT_EQ(trk_remove(&found, plus.c_str()), 0);
  // The stored program must go with its package, or foo would still run after its removal.
  EXPECT_EQ(prog_find("foo", "", 1), nullptr);
}

}  // namespace
