// Files of fixtures kept beside the end-to-end do-files, each made by a
// generator: the test compares every file with what its generator makes,
// so that a fixture cannot drift from its description.  With
// NUVRA_WRITE_FIXTURES set, the files are written into the source tree.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "support/files.h"

struct FixtureFile {
  const char *file;
  std::function<std::string()> bytes;
};

// dir is the folder below the source tree (NUVRA_TEST_SRC), "tests/core".
inline void check_fixture_files(const char *dir, std::span<const FixtureFile> fixtures) {
  const char *src = getenv("NUVRA_TEST_SRC");
  if (!src) GTEST_SKIP() << "NUVRA_TEST_SRC not set";
  const bool write = getenv("NUVRA_WRITE_FIXTURES") != nullptr;
  for (const FixtureFile &f : fixtures) {
    SCOPED_TRACE(f.file);
    const std::string path = std::string(src) + "/" + dir + "/" + f.file;
    const std::string want = f.bytes();
    if (write) test_write_file(path, want);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(test_read_file(path), want);
  }
}
