// A fresh data area with what running command lines needs: line buffers,
// the floating-point limits and version 10, and run() for one line.
#pragma once
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/session/settings.h"
#include "engine/session/startup.h"
#include "tests/support/command.h"

struct CommandData : DataArea {
  std::vector<char> line;
  int32_t saved_version = 1000;
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    ASSERT_FALSE(eng_fplimits_init());
    saved_version = version;
    version = 1000;
  }
  void TearDown() override {
    version = saved_version;
    achar_free();
    DataArea::TearDown();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
};

// A file-size limit for the scope: writes past it fail (SIGXFSZ ignored).
struct FileSizeLimit {
  struct rlimit old {};
  void (*prev)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = bytes;
    prev = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, prev);
  }
};

// What a write of file path that failed with the reason cause (not a full
// disk) says: the I/O error and the failed call, "(CALL: REASON)"; a write
// past a FileSizeLimit fails with "write: File too large".
inline std::string write_error_text(const std::string &path, const char *cause = "write: File too large") {
  return "{p 0 4}\nfile " + path + "\nI/O error on write\n{p_end}\n(" + cause + ")\n";
}

// The number of entries of a folder.
inline int folder_entries(const std::string &path) {
  int n = 0;
  for (auto &e : std::filesystem::directory_iterator(path)) (void)e, ++n;
  return n;
}
