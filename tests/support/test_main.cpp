// The main of every GoogleTest program.  CTest runs each test case as a
// process of its own, many side by side, all started in the same working
// folder: so that no two of them can write or remove the same file, each
// process first makes a folder of its own, works in it, and points the
// temporary-folder variables at it.  The folder goes when the process ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Where the folder is made: the temporary folder the process was given.
std::string test_tmp_base() {
  for (const char *var : {"TMPDIR", "TEMP"})
    if (const char *v = getenv(var); v && *v) return v;
  return "/tmp";
}

}  // namespace

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string tmpl = test_tmp_base() + "/nvtest-" + std::to_string(getpid()) + ".XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    std::perror("test main: cannot make the test process's folder");
    return 2;
  }
  const std::string dir = tmpl;
  // Tests of refused writes run a child as an unprivileged user, which must
  // still reach the files they made here.
  chmod(dir.c_str(), 0755);
  if (chdir(dir.c_str()) != 0) {
    std::perror("test main: cannot enter the test process's folder");
    return 2;
  }
  setenv("TMPDIR", dir.c_str(), 1);
  setenv("TEMP", dir.c_str(), 1);
  setenv("NUVRATMP", dir.c_str(), 1);
  // Run by hand, the program finds its fixtures where CTest would point it.
#ifdef NUVRA_SOURCE_DIR
  setenv("NUVRA_TEST_SRC", NUVRA_SOURCE_DIR, 0);
#endif
  const int rc = RUN_ALL_TESTS();
  // Leave the folder before removing it; a test that changed folder may be
  // inside it still.
  if (chdir("/") != 0) std::perror("test main: cannot leave the test process's folder");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
