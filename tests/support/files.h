// Whole-file reads and writes for tests that prepare or inspect files.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// Replaces file with exactly bytes.
inline void test_write_file(const std::string &file, const std::string &bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every byte of file; empty when it cannot be read.
inline std::string test_read_file(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Whether the open descriptor fd names a file inside folder dir (a read
// seam counts the reads of a test's own files only, not those the session
// makes of its settings or elsewhere as it starts its output).
inline bool test_fd_under(int fd, const std::string &dir) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  const std::string p(path, (size_t)n);
  return p.size() > dir.size() && p.compare(0, dir.size(), dir) == 0 && p[dir.size()] == '/';
}
