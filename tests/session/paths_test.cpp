// Path operations, the system-directory words, the profile search, file
// existence and deletion, and absolute names.
#include "engine/session/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/session/filelayer.h"
#include "net/sysdir.h"
#include "session/session_dir.h"
#include "support/unprivileged.h"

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
  EXPECT_FALSE(path_isurl(nullptr));
}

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
  };
  for (const Case &c : cases) EXPECT_EQ(joined(c.dir, c.name), c.out) << c.dir << " + " << c.name;
  EXPECT_EQ(joined(nullptr, "f"), "f");
  EXPECT_EQ(joined("d", nullptr), "d");
  EXPECT_EQ(joined(nullptr, nullptr), "");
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
    char dir[64] = "junk", file[64] = "junk";
    path_split(c.path, dir, file);
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(file, c.file) << c.path;
  }
  char file[8];
  path_split("x/y", nullptr, file);
  EXPECT_STREQ(file, "y");
  EXPECT_STREQ(path_basename("a/b\\c:d"), "d");
  EXPECT_STREQ(path_basename("plain"), "plain");
}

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
    char suf[10] = "junk";
    path_suffix(suf, c.path, sizeof suf);
    EXPECT_STREQ(suf, c.suffix) << c.path;
    std::string cut = c.path;
    EXPECT_STREQ(path_rmsuffix(cut.data()), c.cut) << c.path;
  }
  EXPECT_TRUE(path_asciisuffix("x.csv"));
  EXPECT_FALSE(path_asciisuffix("x.plugin"));
  EXPECT_TRUE(path_nuvrasuffix("x.plugin"));
  EXPECT_FALSE(path_nuvrasuffix("x.do"));
  EXPECT_FALSE(path_nuvrasuffix("x.ADO")) << "suffixes compare with case";
  char sub[6];
  adosubdir("myprog.ado", sub);
  EXPECT_STREQ(sub, "m");
  adosubdir("s2mono.style", sub);
  EXPECT_STREQ(sub, "style");
  char text[] = "a\\b/c:d";
  path_setsep(text, '/');
  EXPECT_STREQ(text, "a/b/c/d");
}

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
  char e[3] = "CD";
  netloc_cd(e, sizeof e, true);
  EXPECT_STREQ(e, "CD") << "no room: unchanged";
  char f[8] = "CD";
  netloc_cd(f, sizeof f, false);
  EXPECT_STREQ(f, "D:/");
}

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
    EXPECT_FALSE(sysdir_resolve(buf, sizeof buf));
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  char small[5] = "PLUS";
  EXPECT_TRUE(sysdir_resolve(small, sizeof small));
  EXPECT_STREQ(small, "PLUS");
  sysdir_set("PLUS", "");
}

TEST_F(Paths, ExistenceAndWritability) {
  write_file("f.txt", "x");
  std::filesystem::create_directory("d");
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

TEST_F(Paths, EraseDeletesOrRefusesAReadOnlyFile) {
  write_file("gone.txt", "x");
  EXPECT_EQ(file_erase("gone.txt", true), 0);
  EXPECT_FALSE(std::filesystem::exists("gone.txt"));

  write_file("ro.txt", "keep");
  ASSERT_EQ(chmod("ro.txt", 0444), 0);
  // As root every file is writable, so the refusal is tested as a user.
  OutputRecorder rec;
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

TEST_F(Paths, AbsoluteNamesAndTheCurrentDirectory) {
  char cwd[600];
  cwd_read(cwd, sizeof cwd);
  std::string here = cwd;
  EXPECT_EQ(here, std::filesystem::current_path().string());
  cwd_get(cwd, sizeof cwd);
  EXPECT_EQ(std::string(cwd), here + "/");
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
  char small[8] = "x.do";
  EXPECT_TRUE(path_absolute(small, sizeof small));
  EXPECT_STREQ(small, "x.do");
}

TEST_F(Paths, ProfileSearchOrder) {
  for (const char *d : {"sys", "bin1", "bin2", "home", "work"}) std::filesystem::create_directory(d);
  ASSERT_FALSE(sysdir_set("NUVRA", path("sys").c_str()));
  setenv("PATH", (" " + path("bin1") + ":" + path("bin2")).c_str(), 1);
  setenv("HOME", path("home").c_str(), 1);
  ASSERT_EQ(chdir("work"), 0);
  auto find = [](const char *n, bool sysdir_first) {
    char name[500];
    strcpy(name, n);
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
