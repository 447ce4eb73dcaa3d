// The outside readers the export tests check files with: PIL (Debian's
// python3-pil, under the system's Python) and the PostScript interpreter.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

inline bool have_tool(const char *tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool have_pil() {
  return std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0;
}

// What a Python program prints, given file as its argument.
inline std::string run_python(const std::string &program, const std::string &file) {
  const std::string script = file + ".py";
  std::ofstream(script) << program;
  const std::string cmd = "/usr/bin/python3 " + script + " " + file + " 2>&1";
  std::string out;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  unlink(script.c_str());
  return out;
}
