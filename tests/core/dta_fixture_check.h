// The check that dataset files beside end-to-end do-files are the
// generator's own: each file of tests/<dir>/ must equal the bytes made for
// it.  With NUVRA_WRITE_FIXTURES set, the files are written into the source
// tree instead of compared.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <span>
#include <string>

#include "core/scratch_dir.h"

struct FixtureFile {
  const char *file;
  std::function<std::string()> bytes;
};

inline void check_fixture_files(const char *dir, std::span<const FixtureFile> files) {
  const char *src = getenv("NUVRA_TEST_SRC");
  if (!src) GTEST_SKIP() << "NUVRA_TEST_SRC not set";
  bool write = getenv("NUVRA_WRITE_FIXTURES") != nullptr;
  for (const FixtureFile &f : files) {
    SCOPED_TRACE(f.file);
    std::string path = std::string(src) + "/tests/" + dir + "/" + f.file;
    std::string want = f.bytes();
    if (write) ScratchDir::write(path, want);
    ASSERT_TRUE(ScratchDir::exists(path));
    EXPECT_EQ(ScratchDir::read(path), want);
  }
}
