// The help line stores whose files are left in a folder: what the tests of
// console help and of the Viewer's history count.
#pragma once
#include <dirent.h>

#include <cstring>
#include <string>

inline int hlstore_files_in(const std::string &dir) {
  int n = 0;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (strncmp(e->d_name, "NVi", 3) == 0) ++n;
    closedir(d);
  }
  return n;
}
