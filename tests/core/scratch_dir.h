// A fresh directory for one test, removed with everything in it afterwards.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/files.h"

struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "nvtest.XXXXXX").string();
    // mkdtemp fills in the X's inside tmpl itself, so path takes its copy only after the call; on
    // failure path is empty.
    path = mkdtemp(tmpl.data()) ? tmpl : "";
  }
  ~ScratchDir() {
    // With ec a failed removal is reported there and dropped; the throwing overload would end the
    // test process from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string &name) const { return path + "/" + name; }

  static void write(const std::string &file, const std::string &bytes) {
    test_write_file(file, bytes);
  }
  static std::string read(const std::string &file) { return test_read_file(file); }
  static bool exists(const std::string &file) { return std::filesystem::exists(file); }
};
