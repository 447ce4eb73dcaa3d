// A fixture for tests that touch files: a fresh folder of its own, which is
// also the current directory, the settings store and the temporary folder.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "core/scratch_dir.h"
#include "engine/core/tmpfiles.h"
#include "platform/settings_store.h"
#include "support/files.h"
#include "support/recorder.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"

class SessionDir : public ::testing::Test {
 protected:
  ScratchDir scratch;  // removed with everything in it when the test ends
  std::string dir = scratch.path;
  std::string old_cwd;
  // The store and the temporary folder point here until the test ends.
  std::optional<ScopedEnv> prefs_env;
  std::optional<ScopedTmpFolder> tmp_env;
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    chmod(dir.c_str(), 0755);
    char cwd[4096];
    old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    prefs_env.emplace("NUVRA_PREFS_DIR", dir + "/prefs");
    tmp_env.emplace(dir);
    // The temporary folder is chosen once and kept: choose it again here,
    // or a test would use the folder of an earlier test, gone by now.
    ASSERT_TRUE(tmp_init_dir());
  }
  void TearDown() override {
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd;
    tmp_env.reset();
    prefs_env.reset();
  }
  std::string path(const std::string &name) const { return dir + "/" + name; }
  static void write_file(const std::string &name, const std::string &bytes) {
    test_write_file(name, bytes);
  }
  static std::string read_file(const std::string &name) { return test_read_file(name); }
  // The store's value of sub/name read into a buffer of size bytes, the
  // default when there is none, or "<none>" when not even that is given.
  static std::string stored(const char *sub, const char *name, const char *dflt = nullptr,
                            size_t size = 500) {
    std::vector<char> buf(size);
    const char *r = reg_read_setting(sub, name, dflt, buf.data(), size);
    return r ? std::string(r) : std::string("<none>");
  }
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
