// Whole-file reads and writes for tests that prepare or inspect files.
#pragma once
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
