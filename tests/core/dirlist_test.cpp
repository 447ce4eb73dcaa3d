// The directory iterator: kinds, "." and ".." never returned, names as stored.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/dirlist.h"
#include "core/scratch_dir.h"

// Walks scratch directories with the iterator and compares the names found. The helper opens,
// steps until dir_next returns nonzero, closes, and sorts, since a directory gives its entries in
// no fixed order. A failed open returns a marker name, which keeps it apart from an empty
// directory. In these tests a name beginning with D must be a directory and no other name may be
// one, and this is checked for each entry.
static std::vector<std::string> list(const char *path, int kind) {
  DirIterator it;
  std::vector<std::string> names;
  if (dir_open(&it, path)) return {"<open failed>"};
  DirEntry e;
  while (!dir_next(&it, kind, &e)) {
    EXPECT_EQ(e.kind == DIR_DIRECTORY, std::string(e.name).rfind("D", 0) == 0) << e.name;
    names.push_back(e.name);
  }
  dir_close(&it);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DirIterator, KindsAndNames) {
  ScratchDir dir;
  mkdir((dir / "Dsub").c_str(), 0700);
  mkdir((dir / "Dother").c_str(), 0700);
  ScratchDir::write(dir / "File.TXT", "x");
  // A link to a directory must be listed as a directory, so the kind follows the link's target.
  ASSERT_EQ(symlink((dir / "Dsub").c_str(), (dir / "Dlink").c_str()), 0);

  using V = std::vector<std::string>;
  EXPECT_EQ(list(dir.path.c_str(), DIR_DIRECTORY), (V{"Dlink", "Dother", "Dsub"}));
  EXPECT_EQ(list(dir.path.c_str(), DIR_FILE), (V{"File.TXT"}));
  EXPECT_EQ(list(dir.path.c_str(), DIR_ANY), (V{"Dlink", "Dother", "Dsub", "File.TXT"}));
  EXPECT_EQ(list((dir.path + "/").c_str(), DIR_FILE), (V{"File.TXT"}));
  EXPECT_EQ(list((dir / "Dsub").c_str(), DIR_ANY), V{});  // only "." and ".."
}

TEST(DirIterator, CurrentDirectoryAndFailures) {
  ScratchDir dir;
  ScratchDir::write(dir / "here", "");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  auto a = list(nullptr, DIR_FILE), b = list("", DIR_FILE);
  // The working directory is restored before the lists are compared.
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(a, std::vector<std::string>{"here"});
  EXPECT_EQ(b, a);

  DirIterator it;
  EXPECT_TRUE(dir_open(&it, (dir / "missing").c_str()));
  EXPECT_TRUE(dir_open(&it, std::string(499, 'a').c_str()));
  DirEntry e;
  // The last open failed, so dir_open must leave the iterator in a state where dir_next ends at
  // once and dir_close can still be called.
  EXPECT_TRUE(dir_next(&it, DIR_ANY, &e));  // never opened
  dir_close(&it);
}
