// Path operations, the system-directory words, the profile search, file
// existence and deletion, and absolute names.
#include "engine/session/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/session/filelayer.h"
#include "engine/interp/macros.h"
#include "net/sysdir.h"
#include "session/session_dir.h"
#include "support/unprivileged.h"
#include "support/scoped_env.h"

using Paths = SessionDir;

static std::string joined(const char *dir, const char *name, size_t size = 500) {
  char out[500];
  const char *r = path_join(out, size, dir, name);
  return r ? std::string(r) : std::string("<none>");
}

TEST(PathTests, UrlAbsoluteAndPlain) {
  struct Case {
    const char *name;
    bool isurl, file_url, isabs, plain;
  } cases[] = {
      {"http://h/p", true, true, true, true},
      {"h://x", true, true, true, false},
      {"a-b://x", true, false, true, true},  // the two URL tests differ on purpose
      {"x1://y", true, false, true, true},
      {"C:\\a", false, false, true, false},
      {"C:/a", false, false, true, false},
      {"C:a", false, false, false, false},
      {"/a/b", false, false, true, false},
      {"\\a", false, false, true, false},
      {"./a", false, false, false, false},
      {"a/b", false, false, false, true},
      {"", false, false, false, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(path_isurl(c.name), c.isurl) << c.name;
    EXPECT_EQ(file_is_url(c.name), c.file_url) << c.name;
    EXPECT_EQ(path_isabs(c.name), c.isabs) << c.name;
    EXPECT_EQ(path_isplain(c.name), c.plain) << c.name;
  }
  // Null is an accepted argument and answers false.
  EXPECT_FALSE(path_isurl(nullptr));
}

// A leading ".." in the name removes the last part of the directory: "/a/b" with "../x" drops "b"
// and gives "/a/x". On a local path, surplus ".." stop at the root, so "../../../x" gives "/x"; on
// a URL they are refused. Backslashes and colons inside the name become slashes, but a separator
// that already ends the directory is kept as it is, so "d\" with "f" stays "d\f".
TEST(PathTests, Join) {
  struct Case {
    const char *dir, *name, *out;
  } cases[] = {
      {"/a/b", "../x", "/a/x"},
      {"/a/b/", "../x", "/a/x"},
      {"C:\\a\\b", "..\\x", "C:\\a/x"},
      {"d", "../x", "x"},
      {"d", "f", "d/f"},
      {"d/", "f", "d/f"},
      {"d\\", "f", "d\\f"},
      {"", "f", "f"},
      {"d", "", "d"},
      {"/a", "../x", "/x"},
      {"/a/b", "../../../x", "/x"},
      {"/a", "/x", "/a/x"},
      {"d", "a\\b:c", "d/a/b/c"},
      {"http://h/pkg", "sub\\f.txt", "http://h/pkg/sub/f.txt"},
      {"http://h/pkg/", "/f", "http://h/pkg/f"},
      {"http://h/a/pkg", "../f", "http://h/a/f"},
      // A URL keeps its scheme, host and port: its "." and ".." segments
      // are resolved, and climbing above its root is refused.
      {"http://h:8/esc/", "../x.ado", "http://h:8/x.ado"},
      {"http://h:8/esc/", "../../x.ado", "<none>"},
      {"http://h:8/esc/", "../../../../../../../../../../../../p/x.ado", "<none>"},
      {"http://h:8/esc/", "..\\..\\x.ado", "<none>"},
      {"http://h:8/esc/", "a/b/c/../../../../x", "http://h:8/x"},
      {"http://h:8/esc/", "a/b/c/../../../../../x", "<none>"},
      {"http://h:8/esc/", "a/./b/../x", "http://h:8/esc/a/x"},
      {"http://h:8/esc/", "..", "http://h:8/"},
      {"http://h:8/esc/", "x/", "http://h:8/esc/x/"},
      {"http://h:8/esc/", "/etc/x", "http://h:8/esc/etc/x"},
      {"http://h:8/esc/", "C:\\", "http://h:8/esc/C//"},
      {"http://h:8/esc/", "\\\\server\\z", "http://h:8/esc//server/z"},
      {"http://h:8", "x", "http://h:8/x"},
      {"http://h:8", "../x", "<none>"},
  };
  for (const Case &c : cases) EXPECT_EQ(joined(c.dir, c.name), c.out) << c.dir << " + " << c.name;
  // A null half counts as an empty one: the other half comes back with no separator added, and two
  // nulls give an empty string, not a refusal.
  EXPECT_EQ(joined(nullptr, "f"), "f");
  EXPECT_EQ(joined("d", nullptr), "d");
  EXPECT_EQ(joined(nullptr, nullptr), "");
  // "dir/file" has 8 characters and needs 9 bytes with its terminator, so these two calls sit on
  // either side of the limit.
  EXPECT_EQ(joined("dir", "file", 8), "<none>") << "a result too long is refused, not cut";
  EXPECT_EQ(joined("dir", "file", 9), "dir/file");
}

TEST(PathTests, SplitAndBasename) {
  struct Case {
    const char *path, *dir, *file;
  } cases[] = {
      {"/a/b.do", "/a", "b.do"},
      {"C:\\a\\b.do", "C:/a", "b.do"},
      {"b.do", "", "b.do"},
      {"C:b.do", "C:", "b.do"},
      {"/b.do", "/", "b.do"},
      {"\\b.do", "/", "b.do"},
      {"/", "/", ""},
      {"/a/b/", "/a", "b"},
      {"", "", ""},
      {"http://h/pkg/f.txt", "http://h/pkg", "f.txt"},
      {"http://h/f.txt", "http://h", "f.txt"},
      {"http://h", "http://h", ""},
      {"http://h/", "http://h", ""},
  };
  for (const Case &c : cases) {
    // Both buffers start with junk, so an empty part passes only if path_split really writes the
    // empty string.
    char dir[64] = "junk", file[64] = "junk";
    path_split(c.path, dir, file);
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(file, c.file) << c.path;
  }
  char file[8];
  // A null directory buffer is allowed when only the file part is wanted.
  path_split("x/y", nullptr, file);
  EXPECT_STREQ(file, "y");
  // The colon separates too, so the last piece after any of the three separators is returned.
  EXPECT_STREQ(path_basename("a/b\\c:d"), "d");
  EXPECT_STREQ(path_basename("plain"), "plain");
}

// Only a dot inside the last path component starts a suffix, and not one that begins the name:
// ".profile" and "dir.d/file" have none. path_suffix and path_rmsuffix part ways on long ones: for
// "x.123456789" the first reports no suffix, yet the second still cuts the name to "x".
TEST(PathTests, Suffixes) {
  struct Case {
    const char *path, *suffix, *cut;
  } cases[] = {
      {"a.tar.gz", ".gz", "a.tar"},
      {".profile", "", ".profile"},
      {"dir.d/file", "", "dir.d/file"},
      {"a.b", ".b", "a"},
      {"x", "", "x"},
      {"x.123456789", "", "x"},  // a suffix longer than 9 characters is none
      {"x.12345678", ".12345678", "x"},
  };
  for (const Case &c : cases) {
    // Ten bytes hold the longest suffix accepted, nine characters with the dot counted, plus the
    // terminator; ".12345678" fills it exactly.
    char suf[10] = "junk";
    path_suffix(suf, c.path, sizeof suf);
    EXPECT_STREQ(suf, c.suffix) << c.path;
    // path_rmsuffix cuts the text in place, so it is given a copy rather than the table's string
    // literal.
    std::string cut = c.path;
    EXPECT_STREQ(path_rmsuffix(cut.data()), c.cut) << c.path;
  }
  EXPECT_TRUE(path_asciisuffix("x.csv"));
  EXPECT_FALSE(path_asciisuffix("x.plugin"));
  EXPECT_TRUE(path_nuvrasuffix("x.plugin"));
  EXPECT_FALSE(path_nuvrasuffix("x.do"));
  EXPECT_FALSE(path_nuvrasuffix("x.ADO")) << "suffixes compare with case";
  // Six bytes are just enough for "style" and its terminator. An .ado file goes by its first
  // letter, giving "m" for "myprog.ado", while "s2mono.style" goes by its suffix.
  char sub[6];
  adosubdir("myprog.ado", sub);
  EXPECT_STREQ(sub, "m");
  adosubdir("s2mono.style", sub);
  EXPECT_STREQ(sub, "style");
  char text[] = "a\\b/c:d";
  path_setsep(text, '/');
  EXPECT_STREQ(text, "a/b/c/d");
}

// Each netloc function replaces a leading location word in the caller's buffer and keeps what
// follows it. "NUVRAX" merely begins with the word, so it stays as it is; an opening quote before
// the word does not hide it.
TEST(PathTests, NamedLocations) {
  char b[64] = "NUVRA/updates";
  netloc_site(b, sizeof b);
  EXPECT_EQ(std::string(b), std::string(netloc_site_address) + "/updates");
  char c[64] = "NUVRAX";
  netloc_site(c, sizeof c);
  EXPECT_STREQ(c, "NUVRAX");
  char d[64] = "\"DISKETTE";
  netloc_diskette(d, sizeof d, true);
  EXPECT_STREQ(d, "\"A:/");
  // Three bytes hold "CD" and its terminator, but "D:/" needs four.
  char e[3] = "CD";
  netloc_cd(e, sizeof e, true);
  EXPECT_STREQ(e, "CD") << "no room: unchanged";
  char f[8] = "CD";
  netloc_cd(f, sizeof f, false);
  EXPECT_STREQ(f, "D:/");
}

// sysdir_set and sysdir_resolve return false on success. The directory is set without a closing
// slash and handed back with one.
TEST(PathTests, SystemDirectoryWords) {
  ASSERT_FALSE(sysdir_set("PLUS", "/home/u/ado/plus"));
  EXPECT_STREQ(sysdir_get("KRVPLUS"), "/home/u/ado/plus/");
  EXPECT_TRUE(sysdir_set("plus", "/x")) << "words are exact, case included";
  EXPECT_EQ(sysdir_get("plus"), nullptr);
  struct Case {
    const char *in, *out;
  } cases[] = {{"PLUS", "/home/u/ado/plus/"}, {"plus", "plus/"}, {"http://h/x", "http://h/x/"},
               {"http://h/x/", "http://h/x/"}, {"d\\", "d\\"}, {"", ""}, {".", "./"}};
  for (const Case &c : cases) {
    char buf[128];
    strcpy(buf, c.in);
    // The buffer is rewritten in place. A known word becomes its directory; other text only gains
    // a closing slash, and not even that when it is empty or already ends in a slash or backslash.
    EXPECT_FALSE(sysdir_resolve(buf, sizeof buf));
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  // The buffer fits the word exactly, so the longer directory cannot replace it. The call reports
  // failure and leaves the word whole instead of half written.
  char small[5] = "PLUS";
  EXPECT_TRUE(sysdir_resolve(small, sizeof small));
  EXPECT_STREQ(small, "PLUS");
  // The setting belongs to the process and this test has no fixture to undo it, so the test does
  // so itself.
  sysdir_set("PLUS", "");
}

// The short names work because SessionDir makes its scratch folder the current directory.
TEST_F(Paths, ExistenceAndWritability) {
  write_file("f.txt", "x");
  std::filesystem::create_directory("d");
  // Opening a FIFO for reading normally blocks until some process opens it for writing, so a
  // file_exists that did a plain open would hang here.
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  EXPECT_EQ(file_exists("f.txt"), 1);
  EXPECT_EQ(file_exists("d"), 0) << "a directory is not a file";
  EXPECT_EQ(file_exists("missing"), 0);
  EXPECT_EQ(file_exists("fifo"), 1) << "and asking does not wait for a writer";
  EXPECT_TRUE(file_writable("f.txt"));
  EXPECT_FALSE(file_writable("d"));
  EXPECT_FALSE(file_writable("missing"));
  EXPECT_FALSE(std::filesystem::exists("missing")) << "the test creates nothing";
  EXPECT_TRUE(dir_exists("d"));
  EXPECT_FALSE(dir_exists("f.txt"));
}

// On Unix, deleting a file needs write permission on its folder, not on the file. The read-only
// mode alone would therefore not stop the deletion; file_erase has to check it and answer 608.
TEST_F(Paths, EraseDeletesOrRefusesAReadOnlyFile) {
  write_file("gone.txt", "x");
  EXPECT_EQ(file_erase("gone.txt", true), 0);
  EXPECT_FALSE(std::filesystem::exists("gone.txt"));

  write_file("ro.txt", "keep");
  ASSERT_EQ(chmod("ro.txt", 0444), 0);
  // As root every file is writable, so the refusal is tested as a user.
  OutputRecorder rec;
  // Code and message are judged together inside the callback, which reports only 0 or 1. A
  // negative result means the switch of user failed, so it must be handled before rc is compared
  // with 0.
  int rc = run_unprivileged([&] {
    int erc = file_erase("ro.txt", true);
    return erc == 608 && shown_text(rec) ==
                             "file ro.txt is read-only; cannot be modified or erased"
               ? 0
               : 1;
  });
  if (rc < 0) GTEST_SKIP() << "running as root and cannot switch to an unprivileged user";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read_file("ro.txt"), "keep");
}

// cwd_read gives the current directory without a closing slash and cwd_get gives it with one.
TEST_F(Paths, AbsoluteNamesAndTheCurrentDirectory) {
  char cwd[600];
  cwd_read(cwd, sizeof cwd);
  std::string here = cwd;
  EXPECT_EQ(here, std::filesystem::current_path().string());
  cwd_get(cwd, sizeof cwd);
  EXPECT_EQ(std::string(cwd), here + "/");
  // A lone "." or a final "/." disappears, so "sub/." becomes the folder's own name. "C:x" is left
  // unchanged, although path_isabs does not call such a name absolute.
  struct Case {
    const char *in;
    std::string out;
  } cases[] = {{"x.do", here + "/x.do"}, {"./x.do", here + "/x.do"}, {".", here},
               {"sub/.", here + "/sub"},  {"/abs/x", "/abs/x"},      {"C:x", "C:x"}};
  for (const Case &c : cases) {
    char buf[600];
    strcpy(buf, c.in);
    EXPECT_FALSE(path_absolute(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), c.out) << c.in;
  }
  // Eight bytes hold the name but not the directory put in front of it. The call then returns true
  // and the name is untouched.
  char small[8] = "x.do";
  EXPECT_TRUE(path_absolute(small, sizeof small));
  EXPECT_STREQ(small, "x.do");
}

// The files are created from the last place searched to the first, so each new one must win over
// all those already there. With the flag false the order is the current directory, the PATH
// folders in turn, HOME, then the system directory.
TEST_F(Paths, ProfileSearchOrder) {
  for (const char *d : {"sys", "bin1", "bin2", "home", "work"}) std::filesystem::create_directory(d);
  ASSERT_FALSE(sysdir_set("NUVRA", path("sys").c_str()));
  // The blank before the first PATH folder has to be skipped, or the file in bin1 would not be
  // found.
  ScopedEnv path_env("PATH", " " + path("bin1") + ":" + path("bin2"));
  ScopedEnv home_env("HOME", path("home"));
  // Names built with path() are absolute, so the later writes still land in the right folders
  // after this move.
  ASSERT_EQ(chdir("work"), 0);
  auto find = [](const char *n, bool sysdir_first) {
    char name[500];
    strcpy(name, n);
    // name carries the short name in and the full path out, so it needs room for the longer of the
    // two.
    return profile_find(name, sizeof name, sysdir_first) ? std::string(name) : "<none>";
  };
  EXPECT_EQ(find("p.do", true), "<none>");
  write_file(path("sys/p.do"), "");
  EXPECT_EQ(find("p.do", false), path("sys/p.do"));
  write_file(path("home/p.do"), "");
  EXPECT_EQ(find("p.do", false), path("home/p.do"));
  write_file(path("bin2/p.do"), "");
  EXPECT_EQ(find("p.do", false), path("bin2/p.do"));
  write_file(path("bin1/p.do"), "");
  EXPECT_EQ(find("p.do", false), path("bin1/p.do"));
  write_file(path("work/p.do"), "");
  EXPECT_EQ(find("p.do", false), path("work/p.do"));
  EXPECT_EQ(find("p.do", true), path("sys/p.do")) << "the system directory first";
  sysdir_set("NUVRA", "");
}

// Fixture for searches along the ado path, the list of folders separated by semicolons in the
// macro S_ADO. BASE and PLUS stand for absolute folders; other elements, such as "q" and ".", are
// relative to the scratch folder.
class AdoPath : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    // Must follow SessionDir::SetUp, which makes the scratch folder current. "base" comes before
    // "base/m" because create_directory makes one level at a time.
    for (const char *d : {"base", "base/m", "base/h", "m", "plus", "q"}) std::filesystem::create_directory(d);
    ASSERT_FALSE(sysdir_set("BASE", path("base").c_str()));
    ASSERT_FALSE(sysdir_set("PLUS", path("plus").c_str()));
  }
  void TearDown() override {
    // The macro and the two directories outlive the fixture object, so they are undone here before
    // the scratch folder they point into goes away.
    macro_drop("S_ADO");
    sysdir_set("BASE", "");
    sysdir_set("PLUS", "");
    SessionDir::TearDown();
  }
  // Replaces the whole search list. A failed ASSERT in here returns from this helper only, not
  // from the test that called it.
  void ado(const char *text) {
    macro_drop("S_ADO");
    ASSERT_EQ(macro_put("S_ADO", text), 0);
  }
  // n counts matches from 1 along the path, not places tried.
  static std::string find(const char *base, const char *ext, int n) {
    char out[500];
    return adopath_find(base, ext, n, out, sizeof out) ? std::string(out) : "<none>";
  }
};

// Each element is searched directly and then in its folder named by the first letter. With all
// four files present, base gives matches 1 and 2, "." gives 3 and 4, and a fifth does not exist.
// The two files written first were matches 1 and 2 until the direct ones pushed them to 2 and 4.
TEST_F(AdoPath, EachElementThenItsFolder) {
  ado("BASE;.");
  EXPECT_EQ(find("myprog", "ado", 1), "<none>");
  write_file("m/myprog.ado", "");
  write_file("base/m/myprog.ado", "");
  EXPECT_EQ(find("myprog", "ado", 1), path("base/m/myprog.ado"));
  EXPECT_EQ(find("myprog", "ado", 2), "./m/myprog.ado");
  write_file("base/myprog.ado", "");
  write_file("myprog.ado", "");
  EXPECT_EQ(find("myprog", "ado", 1), path("base/myprog.ado"));
  EXPECT_EQ(find("myprog", "ado", 2), path("base/m/myprog.ado"));
  EXPECT_EQ(find("myprog", "ado", 3), "./myprog.ado");
  EXPECT_EQ(find("myprog", "ado", 4), "./m/myprog.ado");
  EXPECT_EQ(find("myprog", "ado", 5), "<none>");
  macro_drop("S_ADO");
  EXPECT_EQ(find("myprog", "ado", 1), "<none>") << "no ado path finds nothing";
}

TEST_F(AdoPath, ElementsQuotedBlankOrBroken) {
  std::filesystem::create_directory("a;b");
  write_file("a;b/x.ado", "");
  write_file("q/x.ado", "");
  // Empty elements and the blanks around an element are passed over, and its quotes are removed
  // before the folder is used.
  ado(";; `\"a;b\"' ; PLUS");
  EXPECT_EQ(find("x", "ado", 1), "a;b/x.ado") << "a compound-quoted element holding ; is one";
  ado("\"q\" ;PLUS");
  EXPECT_EQ(find("x", "ado", 1), "q/x.ado");
  ado("`\"`\"q\"'\"';.");
  EXPECT_EQ(find("x", "ado", 1), "<none>") << "nested compound quotes are one element";
  ado("\"unclosed;q");
  EXPECT_EQ(find("x", "ado", 1), "<none>") << "an open quote ends the walk";
  // q holds x.ado, so finding nothing shows that the walk stops at the long element instead of
  // skipping it.
  ado((std::string(470, 'z') + ";q").c_str());
  EXPECT_EQ(find("x", "ado", 1), "<none>") << "an element too long ends the walk";
  ado("q ; http://h/ado");
  EXPECT_EQ(find("x", "ado", 2), "<none>") << "a URL element is never a match";
  write_file("q/x", "");
  // With a null extension the bare name is looked up, with no dot added.
  EXPECT_EQ(find("x", nullptr, 1), "q/x");
}

// At each place the first extension is tried before the second, and the two together give one
// match at most. Folder q holds both files but yields only q/h.nvhlp, so there is no fourth match.
TEST_F(AdoPath, PairsLiteralAndProfiles) {
  write_file("base/h.hlp", "");
  write_file("base/h/h.nvhlp", "");
  write_file("q/h.nvhlp", "");
  write_file("q/h.hlp", "");
  ado("BASE;q");
  char out[500];
  ASSERT_TRUE(adopath_find2("h", "nvhlp", "hlp", 1, out, sizeof out));
  EXPECT_EQ(std::string(out), path("base/h.hlp"));
  ASSERT_TRUE(adopath_find2("h", "nvhlp", "hlp", 2, out, sizeof out));
  EXPECT_EQ(std::string(out), path("base/h/h.nvhlp"));
  ASSERT_TRUE(adopath_find2("h", "nvhlp", "hlp", 3, out, sizeof out));
  EXPECT_EQ(std::string(out), "q/h.nvhlp") << "one of the pair counts at each place";
  EXPECT_FALSE(adopath_find2("h", "nvhlp", "hlp", 4, out, sizeof out));

  ASSERT_TRUE(adopath_find_literal("h", "hlp", out, sizeof out));
  EXPECT_EQ(std::string(out), "q/h.hlp") << "the word BASE is not resolved";
  // This folder is distinct from the "base" made in SetUp, so the test needs a file system that
  // tells upper from lower case.
  std::filesystem::create_directory("BASE");
  write_file("BASE/h.hlp", "");
  ASSERT_TRUE(adopath_find_literal("h", "hlp", out, sizeof out));
  EXPECT_EQ(std::string(out), "BASE/h.hlp");

  write_file("plus/profile.do", "");
  ado("BASE;PLUS");
  // The buffer holds the file name going in and the full path coming out; a failed search leaves
  // the name as it was.
  char name[500] = "profile.do";
  ASSERT_TRUE(adopath_find_profile(name, sizeof name));
  EXPECT_EQ(std::string(name), path("plus/profile.do"));
  char none[500] = "nothere.do";
  EXPECT_FALSE(adopath_find_profile(none, sizeof none));
  EXPECT_STREQ(none, "nothere.do");
}
