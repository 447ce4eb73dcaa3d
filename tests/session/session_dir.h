// A fixture for tests that touch files: a fresh folder of its own, which is
// also the current directory, the settings store and the temporary folder.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/recorder.h"

class SessionDir : public ::testing::Test {
 protected:
  std::string dir;
  std::string old_cwd;
  void SetUp() override {
    char tmpl[] = "/tmp/nvsessXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    chmod(dir.c_str(), 0755);
    char cwd[4096];
    old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("NUVRA_PREFS_DIR", (dir + "/prefs").c_str(), 1);
    setenv("NUVRATMP", dir.c_str(), 1);
  }
  void TearDown() override {
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd;
    std::filesystem::remove_all(dir);
  }
  std::string path(const std::string &name) const { return dir + "/" + name; }
  static void write_file(const std::string &name, const std::string &bytes) {
    test_write_file(name, bytes);
  }
  static std::string read_file(const std::string &name) { return test_read_file(name); }
};

// What a user sees of recorded output: markup directives dropped and the
// line ends inside a paragraph flowing as blanks.
inline std::string shown_text(const OutputRecorder &rec) {
  std::string s;
  for (const RecordedWrite &w : rec.writes) {
    if (w.mode == 1 && w.text.size() > 1 && w.text[0] == '{') continue;
    s += w.text;
  }
  for (char &c : s)
    if (c == '\n') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
