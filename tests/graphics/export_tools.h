// The outside readers the export tests check files with: PIL (Debian's
// python3-pil, under the system's Python) and the PostScript interpreter;
// a check whose reader is missing is skipped, and the test's output says so.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "graphics/core/gphctx.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphrecord.h"
#include "w/winpos.h"

// Whether the reader is installed; when it is not, the output of the test
// says that the checks which need it were skipped.
inline bool have_reader(bool present, const char *what) {
  if (!present) std::printf("skipped: the checks that read the file with %s (not installed)\n", what);
  return present;
}

inline bool have_tool(const char *tool) {
  return have_reader(std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0, tool);
}

inline bool have_pil() {
  return have_reader(std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0, "PIL");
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

// A black pen and a solid fill of red, green, blue, as a graph program
// starts its drawing.
inline void export_pens(GraphContext *c, int32_t red, int32_t green, int32_t blue) {
  (void)gph_set_linergb(c, 0, 0, 0);
  (void)gph_pen_change(c);
  (void)gph_set_shadergb(c, red, green, blue);
  (void)gph_set_shadelevel(c, 100);
  (void)gph_set_shadepattern(c, 9);
  (void)gph_shade_change(c);
}

// A graph of xsize by ysize inches drawn by its screen device into a new
// off-screen window whose stored placement is w by h pixels: body draws
// between the page and end records.  The context (its window closes with
// the others).
template <typename Body>
GraphContext *export_window(int16_t w, int16_t h, double xsize, double ysize, Body body) {
  winpos_set(WIN_GPHBRO, 1, 10, 20, w, h);
  GraphContext *c = gph_ctx_new();
  if (!c) return nullptr;
  gdev_set(c->own_device.fn, c->own_device.user, c);
  gph_ctx_load_prefs(c);
  gdev_begin(c);
  (void)gph_page_begin(c, xsize, ysize, 32000, 32000, 255, 255, 255, 0, 1);
  body(c);
  (void)gph_page_end(c);
  (void)gdev_end(c);
  return c;
}
