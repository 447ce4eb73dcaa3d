// Replays inputs through a fuzz target's entry without the fuzzer: each
// file named, and each file of each folder named (in name order), once.
// `make test` runs the committed corpus of every target through it.  With
// --expect FILE, every line of FILE (but empty ones and those starting
// with #) names a feature that some input must reach (fz_reached): one
// that none reached fails the replay, so that the corpus keeps reaching
// what its seeds were made for.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::vector<std::string> expected;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--expect" && i + 1 < argc) {
      std::ifstream list(argv[++i]);
      if (!list) {
        std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
        return 1;
      }
      for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') expected.push_back(line);
      continue;
    }
    if (fs::is_directory(argv[i])) {
      for (const auto &e : fs::directory_iterator(argv[i]))
        if (e.is_regular_file()) files.push_back(fs::absolute(e.path()));
    } else {
      files.push_back(fs::absolute(argv[i]));
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  for (const fs::path &f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "replay: cannot read %s\n", f.c_str());
      return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The paths are made absolute first: the target may change the working
  // directory.  Each input gets a copy of its own, so that a read past its
  // end is seen by the sanitizer.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    (void)LLVMFuzzerTestOneInput(copy.data(), copy.size());
  }
  std::printf("replayed %zu inputs\n", files.size());
  int missing = 0;
  for (const std::string &f : expected)
    if (!fz_reached_features().count(f)) {
      std::fprintf(stderr, "replay: no input reached %s\n", f.c_str());
      ++missing;
    }
  return missing ? 1 : 0;
}
