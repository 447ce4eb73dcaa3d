// The session's temporary folder moved into a folder of one test.  When the
// test ends the marker there goes and the folder is chosen again from the
// environment the process had, so later tests of the same program do not
// write their temporary files into a folder that has gone.
#pragma once
#include <optional>
#include <string>

#include "engine/core/tmpfiles.h"
#include "support/scoped_env.h"

class ScopedTmpFolder {
 public:
  explicit ScopedTmpFolder(const std::string &path) { env_.emplace("NUVRATMP", path); }
  ~ScopedTmpFolder() {
    tmp_erase_marker();
    env_.reset();
    (void)tmp_init_dir();
  }
  ScopedTmpFolder(const ScopedTmpFolder &) = delete;
  ScopedTmpFolder &operator=(const ScopedTmpFolder &) = delete;

 private:
  std::optional<ScopedEnv> env_;
};
