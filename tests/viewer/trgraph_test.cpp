// The graph converters of translate on an off-screen Graph window: a saved
// graph file and the window write the same PostScript, EPS and metafiles as
// the writers do themselves, a sized picture leaves the window as it was,
// the stored settings never change, and a metafile that cannot be begun
// leaves no file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphmeta.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"
#include "graphics/export/pngexport.h"
#include "session/session_dir.h"
#include "support/command.h"
#include "support/files.h"
#include "support/recorder.h"
#include "tests/graphics/export_tools.h"

namespace {

class TrGraph : public SessionDir {
 protected:
  unsigned char saved_graphics = graphics;
  std::vector<char> line;
  std::string said;
  GraphContext *ctx = nullptr;
  void SetUp() override {
    SessionDir::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    graphics = 1;
    gph_menu_ids_clear();
    gph_schemes_init();
    gexp_prefs_defaults();
    // A 6 by 4 inch graph in a window of 600 by 400: a black line and a
    // red rectangle with a black outline.
    ctx = export_window(600, 400, 6, 4, [](GraphContext *c) {
      export_pens(c, 255, 0, 0);
      (void)gph_line(c, 0, 10000, 32000, 10000);
      (void)gph_rect(c, 20000, 2000, 30000, 8000);
    });
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->backbuffer, nullptr);
  }
  void TearDown() override {
    file_write_reset();
    gph_window_close(nullptr);
    graphics = saved_graphics;
    SessionDir::TearDown();
  }
  int run(const std::string &cmd) {
    // What the command takes of the line-buffer arena, given back after it
    // as the command loop does.
    LineBuffer mark;
    OutputRecorder rec;
    const int rc = run_command_line(line, cmd);
    said = rec.all();
    return rc;
  }
  // The window's stream as a graph file holds it.
  void save_graph(const char *name) {
    ASSERT_FALSE(gph_stream_rewind(&ctx->stream));
    std::string bytes;
    for (int c; (c = gph_stream_getc(&ctx->stream)) >= 0;) bytes += (char)c;
    ASSERT_GT(bytes.size(), 40u);
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::string pixels() const {
    const auto *r = static_cast<const GdiRaster *>(ctx->backbuffer);
    const int32_t w = gdi_raster_width(r), h = gdi_raster_height(r);
    std::string s((size_t)w * h * 3, '\0');
    for (int y = 0; y < h; ++y)
      gdi_raster_read_rgb(r, 0, y, w, reinterpret_cast<uint8_t *>(&s[(size_t)y * w * 3]));
    return s;
  }
};

TEST_F(TrGraph, AGraphFileAndItsWindowWriteTheSameFiles) {
  save_graph("g.gph");
  const GphExportSettings ps = gexp_ps, eps = gexp_eps;
  const GphWmfSettings wmf = gexp_wmf;
  const struct {
    const char *window, *file, *wname, *fname, *message;
  } cases[] = {
      {"translate @Graph w.ps", "translate g.gph f.ps", "w.ps", "f.ps", "(file f.ps written in PostScript format)\n"},
      {"translate @Graph w.eps", "translate g.gph f.eps", "w.eps", "f.eps", "(file f.eps written in EPS format)\n"},
      {"translate @Graph w.wmf", "translate g.gph f.wmf", "w.wmf", "f.wmf",
       "(file f.wmf written in Windows Metafile format)\n"},
      {"translate @Graph w.emf", "translate g.gph f.emf, translator(gph2emf)", "w.emf", "f.emf",
       "(file f.emf written in Enhanced Metafile format)\n"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(run(c.window), 0) << c.window << said;
    ASSERT_EQ(run(c.file), 0) << c.file << said;
    EXPECT_EQ(said, c.message);
    const std::string w = test_read_file(c.wname);
    EXPECT_GT(w.size(), 100u) << c.wname;
    EXPECT_EQ(w, test_read_file(c.fname)) << c.fname;
  }
  // The metafiles are the headless writer's for the same graph.
  char out[] = "h.wmf";
  ctx->output_name = out;
  ASSERT_FALSE(gph_export_wmf(ctx));
  char out2[] = "h.emf";
  ctx->output_name = out2;
  ASSERT_FALSE(gph_export_emf(ctx));
  ctx->output_name = nullptr;
  EXPECT_EQ(test_read_file("h.wmf"), test_read_file("w.wmf"));
  EXPECT_EQ(test_read_file("h.emf"), test_read_file("w.emf"));
  // The preview comes from the window; the stored settings stay.
  ASSERT_EQ(run("translate g.gph p.eps, translator(gph2eps) preview(on)"), 0) << said;
  EXPECT_EQ(said, "(file p.eps written in EPS format)\n");
  EXPECT_EQ(test_read_file("p.eps").substr(0, 4), "\xC5\xD0\xD3\xC6");
  EXPECT_EQ(std::memcmp(&ps, &gexp_ps, sizeof ps), 0);
  EXPECT_EQ(std::memcmp(&eps, &gexp_eps, sizeof eps), 0);
  EXPECT_EQ(std::memcmp(&wmf, &gexp_wmf, sizeof wmf), 0);
  // The window draws through its own device afterwards.
  EXPECT_EQ(ctx->device.fn, ctx->own_device.fn);
}

TEST_F(TrGraph, ASizedPictureLeavesTheWindowAsItWas) {
  const std::string before = pixels();
  void *const buffer = ctx->backbuffer;
  int32_t rect[4];
  std::memcpy(rect, ctx->dev_rect, sizeof rect);
  int16_t placement[5], moved[4];
  std::memcpy(placement, ctx->placement, sizeof placement);
  std::memcpy(moved, ctx->moved_rect, sizeof moved);
  ASSERT_EQ(run("translate @Graph big.png, width(800)"), 0) << said;
  EXPECT_EQ(said, "(file big.png written in PNG format)\n");
  EXPECT_EQ(ctx->backbuffer, buffer);
  EXPECT_EQ(std::memcmp(rect, ctx->dev_rect, sizeof rect), 0);
  EXPECT_EQ(std::memcmp(placement, ctx->placement, sizeof placement), 0);
  EXPECT_EQ(std::memcmp(moved, ctx->moved_rect, sizeof moved), 0);
  EXPECT_EQ(pixels(), before);
  // The window's own size: the bytes of the PNG writer on its back buffer.
  ASSERT_EQ(run("translate @Graph own.png"), 0) << said;
  const int fd = ::open("direct.png", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_FALSE(png_export(ctx, "direct.png", fd, false));
  ::close(fd);
  EXPECT_EQ(test_read_file("own.png"), test_read_file("direct.png"));
  if (have_pil()) {
    EXPECT_EQ(run_python("import sys\nfrom PIL import Image\nprint(Image.open(sys.argv[1]).size)\n", "big.png"),
              "(800, 533)\n");
    EXPECT_EQ(run_python("import sys\nfrom PIL import Image\nprint(Image.open(sys.argv[1]).size)\n", "own.png"),
              "(600, 400)\n");
  }
}

TEST_F(TrGraph, AMetafileThatCannotBeBegunLeavesNoFile) {
  // The recording's temporary cannot be made: the temporary folder is moved
  // away for the run.
  std::string tmp = tmp_dir();
  while (tmp.size() > 1 && tmp.back() == '/') tmp.pop_back();
  const std::string away = tmp + ".away";
  ASSERT_EQ(std::rename(tmp.c_str(), away.c_str()), 0);
  const int rc = run("translate @Graph m.wmf");
  ASSERT_EQ(std::rename(away.c_str(), tmp.c_str()), 0);
  EXPECT_EQ(rc, 693);
  EXPECT_EQ(said, "could not initialize metafile\n");
  EXPECT_NE(access("m.wmf", F_OK), 0);
}

}  // namespace
