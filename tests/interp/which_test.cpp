// Internals no do-file reaches: the built-in name lookups under versions,
// the regular-expression cache of the extended functions, constraint texts
// of stored objects, and inviewer off batch mode, whose output must reach
// only its log and then a Viewer.
#include "engine/interp/which.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/tmpfiles.h"
#include "engine/interp/macextfn.h"
#include "engine/interp/window.h"
#include "platform/settings_store.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"
#include "engine/output/qstream.h"
#include "engine/session/mainloop.h"
#include "programs_fixture.h"
#include "viewer/viewer.h"

namespace {

struct LookupCase {
  const char *word;
  int32_t version;
  const char *full;  // null: none
};

TEST(BuiltinNames, LookupFollowsTheDispatcherAndItsVersions) {
  const LookupCase cases[] = {
      {"su", 1000, "summarize"}, {"qui", 1000, "quietly"}, {"q", 1000, "query"},
      {"cp", 500, nullptr},      {"cp", 600, "cp"},        {"predict", 500, "predict"},
      {"predict", 1000, nullptr}, {"gr", 700, "graph"},    {"gr", 1000, nullptr},
      {"ereturn", 700, nullptr}, {"ereturn", 800, "ereturn"}, {"nosuch", 1000, nullptr},
      {"", 1000, nullptr},
  };
  for (const LookupCase &c : cases) {
    // The lookup takes the version from this global rather than from an argument, so it has to be
    // set before the call: "gr" gives "graph" at 700 and null at 1000.
    version = c.version;
    const char *got = builtin_name_lookup(c.word);
    // A null on either side becomes "(none)", so that a wanted null compares equal to a returned
    // null and a mismatch prints readable text.
    EXPECT_STREQ(got ? got : "(none)", c.full ? c.full : "(none)") << c.word << " " << c.version;
  }
  // The last case may leave another version in force; the global outlives this test, so it is put
  // back to 1000.
  version = 1000;
}

TEST(BuiltinNames, ByableCommandsByTheirOwnTable) {
  // The shortest accepted abbreviation differs by command: "cou" gives "count" but "co" gives
  // nothing, and "dro" is refused although "drop" is found.
  const LookupCase cases[] = {
      {"su", 1000, "summarize"}, {"drop", 1000, "drop"}, {"dro", 1000, nullptr},
      {"gr", 700, "graph"},      {"gr", 1000, nullptr},  {"cl", 1000, "clist"},
      {"co", 1000, nullptr},     {"cou", 1000, "count"}, {"_reg", 1000, nullptr},
      {"_regress", 1000, "_regress"}, {"use", 1000, nullptr},
  };
  for (const LookupCase &c : cases) {
    version = c.version;
    const char *got = builtin_byable(c.word);
    EXPECT_STREQ(got ? got : "(none)", c.full ? c.full : "(none)") << c.word << " " << c.version;
  }
  version = 1000;
}

class ExtFnTest : public ProgramsTest {
 protected:
  std::string value(const char *name) { return global(name); }
};

TEST_F(ExtFnTest, OnePatternUsedAgainCompilesOnce) {
  // The cache and its counter outlive a test. Emptying the cache makes the first pattern below
  // cost a compile whatever ran before, and counting from `before` leaves out earlier compiles.
  macro_regex_release();
  const int64_t before = macro_regex_compiles();
  ASSERT_EQ(run("forvalues i = 1/1000 {\nglobal m : regexmatch \"abd\" \"b(d)\"\n}\n", true), 0);
  // A thousand passes with one pattern cost a single compile, the one of the first pass.
  EXPECT_EQ(macro_regex_compiles() - before, 1);
  EXPECT_EQ(value("m"), "1");
  // Two patterns in turn each replace the cached one.
  ASSERT_EQ(run("forvalues i = 1/10 {\nglobal m : regexmatch \"abd\" \"b\"\n"
                "global m : regexmatch \"abd\" \"d\"\n}\n",
                true),
            0);
  // The count is the 1 from above plus 10 passes of 2 patterns, 21 in total: since one pattern is
  // held at a time, "b" and "d" keep pushing each other out.
  EXPECT_EQ(macro_regex_compiles() - before, 21);
  macro_regex_release();
}

TEST_F(ExtFnTest, ConstraintTextsOfStoredObjects) {
  constexpr int CONSTRAINT_TYPE = 13;
  const std::string one = "x = 1", two = "[y]z = 2";
  // The size passed is one more than the text length, so that the terminating zero is stored with
  // the text.
  ASSERT_NE(obj_create_copy1("1", CONSTRAINT_TYPE, 0, one.c_str(), (uint32_t)one.size() + 1), nullptr);
  ASSERT_NE(obj_create_copy1("2", CONSTRAINT_TYPE, 0, two.c_str(), (uint32_t)two.size() + 1), nullptr);
  EXPECT_EQ(exec("global c : constraint 1"), 0);
  EXPECT_EQ(value("c"), "x = 1");
  EXPECT_EQ(exec("global c : constraint 2"), 0);
  EXPECT_EQ(value("c"), "[y]z = 2");
  EXPECT_EQ(exec("global c : constraint 3"), 0);
  EXPECT_EQ(value("c"), "<none>");
  EXPECT_EQ(exec("global d : constraint dir"), 0);
  // Object 2, stored after object 1, is listed before it.
  EXPECT_EQ(value("d"), "2 1");
  EXPECT_EQ(exec("global d : constraint -1"), 198);
  EXPECT_EQ(exec("global d : constraint 1 2"), 198);
  // The two refused requests with code 198 have not touched d, which still holds the list from
  // before.
  EXPECT_EQ(value("d"), "2 1");
  // Takes both stored objects away by their type, so that this test does not leave them behind.
  obj_delete_type(CONSTRAINT_TYPE);
}

TEST_F(ExtFnTest, DirQuotesEachNameByWhatItHolds) {
  ScratchDir::write(dir / "plain.do", "x");
  ScratchDir::write(dir / "q\"x.do", "x");
  ScratchDir::write(dir / "with blank.do", "x");
  ASSERT_EQ(exec("global d : dir \"" + dir.path + "\" files \"*.do\""), 0);
  // Ordinary quotes serve a plain name and one with a blank. A name that itself holds a double
  // quote goes into compound quotes, since an ordinary pair would end at the inner quote.
  EXPECT_EQ(value("d"), "\"plain.do\" `\"q\"x.do\"' \"with blank.do\"");
  // An empty folder lists nothing; a missing one is 601.
  ASSERT_EQ(mkdir((dir / "empty").c_str(), 0700), 0);
  ASSERT_EQ(exec("global d : dir \"" + (dir / "empty") + "\" files \"*\""), 0);
  EXPECT_EQ(value("d"), "<none>");
  EXPECT_EQ(exec("global d : dir \"" + (dir / "missing") + "\" files \"*\""), 601);
}

// The Results window's stand-in: counts the lines handed to it.
struct LineCounter {
  int lines = 0;
  static int fn(void *data, const unsigned char *line, int code) {
    (void)code;
    // A call with a null line carries no text and is not counted.
    if (line) ++static_cast<LineCounter *>(data)->lines;
    return 0;
  }
};

// What the Viewer was asked to show.
std::vector<std::string> viewer_links;
void record_link(void *, const char *link, int kind) {
  (void)kind;
  // Stores a copy of the text, so the list does not depend on the pointer staying valid after the
  // tap returns.
  viewer_links.emplace_back(link);
}

// Puts a counting sink on the output stream and a recording tap on the Viewer, and turns batch
// mode off, so that a test can tell which of the two was reached by the output of inviewer.
class InviewerTest : public ProgramsTest {
 protected:
  qstream *s = nullptr;
  qstream_sink old_sink = nullptr;
  void *old_data = nullptr;
  LineCounter results;
  std::optional<ScopedTmpFolder> tmp_env;
  void SetUp() override {
    ProgramsTest::SetUp();
    // The log the Viewer shows is a temporary file: in this test's own
    // folder, so that tests run side by side do not share its name.
    tmp_env.emplace(dir / ".");
    // Has to come after tmp_env is set, so that the temporary folder is taken from the changed
    // environment.
    ASSERT_TRUE(tmp_init_dir());
    s = out_stream();
    ASSERT_NE(s, nullptr);
    // The old sink and its data are read before qstream_set_sink replaces them; TearDown needs the
    // pair to put the stream back.
    old_sink = s->saved_sink;
    old_data = s->sink_data;
    qstream_set_sink(s, LineCounter::fn, &results);
    viewer_links.clear();
    viewer_set_goto_tap(record_link, nullptr);
    eng_batch_mode = 0;
  }
  // The stream's sink points at `results`, a member of this object, so it must be detached before
  // the fixture is destroyed; otherwise later output would write through a dangling pointer.
  void TearDown() override {
    viewer_set_goto_tap(nullptr, nullptr);
    qstream_set_sink(s, old_sink, old_data);
    // BusyHelpRefusesWithoutRunning sets this flag and leaves the reset to this line.
    help_busy = false;
    ProgramsTest::TearDown();
  }
  // The file named by the link "\"NAME\", qtag", read and removed.
  static std::string shown_file(const std::string &link) {
    // The match starts at the closing quote, so `end` is also the length of the path plus one. For
    // "/t/a", qtag it is 5, and the 4 characters from index 1 give /t/a.
    const size_t end = link.find("\", qtag");
    if (link.empty() || link[0] != '"' || end == std::string::npos) return "<bad link " + link + ">";
    const std::string path = link.substr(1, end - 1);
    const std::string text = ScratchDir::read(path);
    std::remove(path.c_str());
    return text;
  }
};

TEST_F(InviewerTest, OutputReachesOnlyTheLogWhichTheViewerShows) {
  EXPECT_EQ(exec("inviewer display \"in the viewer\""), 0);
  // Lines still queued would not have reached the sink yet, and the count of 0 below would then
  // prove nothing.
  qstream_flush(s);
  EXPECT_EQ(results.lines, 0);
  ASSERT_EQ(viewer_links.size(), 1u);
  EXPECT_TRUE(contains(shown_file(viewer_links[0]), "in the viewer"));
  EXPECT_EQ(obj_lookup("__INVIEWER", 48), nullptr);
  // The Results window is attached again afterwards.
  EXPECT_EQ(exec("display \"back\""), 0);
  qstream_flush(s);
  EXPECT_GT(results.lines, 0);
}

TEST_F(InviewerTest, FailingCommandStillGivesZeroAndItsMessageIsShown) {
  // The code of the inner command is not passed on: inviewer returns 0, and the error message ends
  // up in the log that the Viewer is given.
  EXPECT_EQ(exec("inviewer : nosuchcommand"), 0);
  ASSERT_EQ(viewer_links.size(), 1u);
  EXPECT_TRUE(contains(shown_file(viewer_links[0]), "unrecognized command"));
}

TEST_F(InviewerTest, BusyHelpRefusesWithoutRunning) {
  help_busy = true;
  OutputRecorder rec;
  EXPECT_EQ(exec("inviewer global ran 1"), 0);
  EXPECT_TRUE(contains(rec.all(), "help system busy -- cannot complete request"));
  EXPECT_TRUE(viewer_links.empty());
  EXPECT_EQ(global("ran"), "<none>");
}

// The window manage operations read their names from the tokenizer.
int wm(int (*op)(), const char *args) {
  tok_set(args);
  return op();
}

TEST_F(ExtFnTest, WindowManageNamesAndPreferenceSets) {
  // Preference sets are written below a folder of this test, not into the preferences of the user
  // running it.
  ScopedEnv prefs("NUVRA_PREFS_DIR", dir / "prefs");
  OutputRecorder rec;
  // Lengths on both sides of the limit: 32 characters load below with code 0, while 33 and 34 are
  // refused with 198 by load and save alike.
  const std::string name32(32, 'p'), name33(33, 'p'), name34(34, 'p');
  struct Case {
    int (*op)();
    std::string args;
    int rc;
  } cases[] = {
      {wm_close_graph, "", 0},          {wm_close_graph, "g1", 0},
      {wm_close_graph, "g1 g2", 101},   {wm_forward_graph, "\"g1\"", 0},
      {wm_rename_graph, "", 100},       {wm_rename_graph, "g1", 100},
      {wm_rename_graph, "g1 g2", 0},    {wm_rename_graph, "g1 g2 g3", 101},
      {wm_close_viewer, "", 0},         {wm_forward_viewer, "\"#1\"", 0},
      {wm_print_viewer, "v x", 101},    {wm_prefs_load, "", 198},
      {wm_prefs_load, name33, 198},     {wm_prefs_save, name33, 198},
      {wm_prefs_load, name34, 198},     {wm_prefs_save, name34, 198},
      {wm_prefs_save, "Work extra", 101}, {wm_prefs_save, "Work", 0},
  };
  // The codes separate the kinds of refusal: 100 for a missing graph name, 101 for text after the
  // last expected name, 198 for a preference name that is empty on load or too long.
  for (const Case &c : cases) EXPECT_EQ(wm(c.op, c.args.c_str()), c.rc) << c.args;
  EXPECT_TRUE(contains(rec.all(), "current graph name required"));
  EXPECT_TRUE(contains(rec.all(), "new graph name required"));
  // Saving writes the named set and leaves the set in force as it was.
  EXPECT_TRUE(ScratchDir::exists(dir / "prefs/MultipleWinPrefs/Work.ini"));
  EXPECT_STREQ(reg_active_set(), "");
  // No set of this name was saved here, yet loading it succeeds and makes it the set in force.
  EXPECT_EQ(wm(wm_prefs_load, name32.c_str()), 0);
  EXPECT_STREQ(reg_active_set(), std::string(32, 'p').c_str());
  // The active set is global state, so the empty name from the start is put back.
  reg_set_active("");
}

}  // namespace
