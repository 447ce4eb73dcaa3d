// Printing a graph to a file, through lp, or nowhere; and the placeable
// metafile's header and file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphprint.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"

namespace {

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class GphPrint : public ::testing::Test {
 protected:
  GraphContext *ctx = &gph_builtin;
  unsigned char saved_graphics = graphics;
  std::string dir;
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  char out_name[512] = "";
  void SetUp() override {
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    graphics = 0;
    char tmpl[] = "/tmp/gphprintXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    gph_schemes_init();
    gexp_prefs_defaults();
    gph_stream_close(&ctx->stream);
    std::memset(ctx, 0, sizeof *ctx);
    gph_builtin_init();
    unsetenv("PRINTER");
    // A 6 by 4 inch graph with a line.
    gdev_set(ctx->own_device.fn, ctx->own_device.user, ctx);
    gdev_begin(ctx);
    (void)gph_page_begin(ctx, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
    (void)gph_line(ctx, 0, 0, 100, 100);
    (void)gph_page_end(ctx);
    (void)gdev_end(ctx);
  }
  void TearDown() override {
    gph_stream_close(&ctx->stream);
    graphics = saved_graphics;
    setenv("PATH", saved_path.c_str(), 1);
    unsetenv("PRINTER");
    (void)!system(("rm -rf " + dir).c_str());
  }
  // An lp on PATH that saves its arguments and its standard input.
  void fake_lp() {
    const std::string lp = dir + "/lp";
    std::ofstream(lp) << "#!/bin/sh\necho \"$@\" > " << dir << "/lp.args\ncat > " << dir
                      << "/lp.in\n";
    chmod(lp.c_str(), 0755);
    setenv("PATH", (dir + ":" + saved_path).c_str(), 1);
  }
  void after_print() {
    EXPECT_FALSE(ctx->printing);
    EXPECT_TRUE(ctx->drawn);
    EXPECT_EQ(ctx->print_dialog, nullptr);
  }
};

TEST_F(GphPrint, ToTheOutputFileWithThePrintersMargins) {
  gexp_printer.lmargin = 0.5;
  gexp_printer.tmargin = 2;
  const std::string target = dir + "/g.ps";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  ASSERT_FALSE(gph_print_begin(ctx, true));
  EXPECT_TRUE(ctx->printing);
  EXPECT_EQ(ctx->dev_rect[0], 150);
  EXPECT_EQ(ctx->dev_rect[1], 600);
  ASSERT_FALSE(gph_stream_rewind(&ctx->stream));
  gdev_begin(ctx);
  (void)gph_decode_all(ctx, &ctx->stream);
  (void)gdev_end(ctx);
  EXPECT_FALSE(gph_print_end(ctx, false));
  after_print();
  const std::string ps = slurp(target);
  EXPECT_EQ(ps.rfind("%!PS-Adobe-2.0\n", 0), 0u) << ps;
  EXPECT_NE(ps.find("S showpage\n%%EOF\n"), std::string::npos) << ps;
  EXPECT_EQ(ps.find("S showpage"), ps.rfind("S showpage"));  // one trailer
  ctx->output_name = nullptr;
}

TEST_F(GphPrint, AnAbortedPrintLeavesTheOldFile) {
  const std::string target = dir + "/g.ps";
  std::ofstream(target) << "old";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  ASSERT_FALSE(gph_print_begin(ctx, true));
  EXPECT_TRUE(gph_print_end(ctx, true));
  after_print();
  EXPECT_EQ(slurp(target), "old");
  ctx->output_name = nullptr;
}

TEST_F(GphPrint, ThroughLpToTheQueue) {
  fake_lp();
  setenv("PRINTER", "office", 1);
  gph_print(ctx, true);
  after_print();
  EXPECT_EQ(slurp(dir + "/lp.args"), "-d office\n");
  const std::string in = slurp(dir + "/lp.in");
  EXPECT_EQ(in.rfind("%!PS-Adobe-2.0\n", 0), 0u) << in;
  EXPECT_NE(in.find("%%EOF"), std::string::npos);
}

TEST_F(GphPrint, NothingIsSentWithoutAQueueOrLp) {
  fake_lp();
  EXPECT_TRUE(gph_print_begin(ctx, true));  // no queue
  after_print();
  EXPECT_FALSE(exists(dir + "/lp.in"));
  setenv("PRINTER", "office", 1);
  setenv("PATH", (dir + "/none").c_str(), 1);  // no lp
  EXPECT_TRUE(gph_print_begin(ctx, false));
  after_print();
  gph_print(ctx, true);
  after_print();
  EXPECT_FALSE(exists(dir + "/lp.in"));
}

TEST(WmfPlaceable, HeaderOfASixByFourInchGraph) {
  unsigned char h[22];
  ASSERT_TRUE(wmf_placeable_header(6, 4, h));
  EXPECT_EQ(std::string((const char *)h, 4), std::string("\xD7\xCD\xC6\x9A", 4));
  auto word = [&](int off) { return h[off] | h[off + 1] << 8; };
  EXPECT_EQ(word(10), 15240);
  EXPECT_EQ(word(12), 10160);
  EXPECT_EQ(word(14), 1000);
  int sum = 0;
  for (int off = 0; off < 20; off += 2) sum ^= word(off);
  EXPECT_EQ(word(20), sum);
  // 12.9 inches is the largest bound the 16-bit fields hold.
  EXPECT_TRUE(wmf_placeable_header(12.9, 4, h));
  EXPECT_FALSE(wmf_placeable_header(13, 4, h));
  EXPECT_FALSE(wmf_placeable_header(6, 13, h));
}

TEST_F(GphPrint, PlaceableFileAndItsTemporary) {
  const std::string temp = dir + "/nvr1", target = dir + "/g.wmf";
  std::ofstream(temp, std::ios::binary) << std::string(5000, 'm');
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  ctx->shown_size[0] = 6, ctx->shown_size[1] = 4;
  EXPECT_FALSE(wmf_write_placeable(ctx, temp.c_str()));
  EXPECT_FALSE(exists(temp));
  const std::string wmf = slurp(target);
  EXPECT_EQ(wmf.size(), 22u + 5000u);
  EXPECT_EQ(wmf.substr(22), std::string(5000, 'm'));
  // Too wide: refused, no file, the temporary gone.
  std::ofstream(temp, std::ios::binary) << "m";
  ctx->shown_size[0] = 13;
  unlink(target.c_str());
  EXPECT_TRUE(wmf_write_placeable(ctx, temp.c_str()));
  EXPECT_FALSE(exists(temp));
  EXPECT_FALSE(exists(target));
  // A write that cannot be made: a folder where the file should go.
  std::ofstream(temp, std::ios::binary) << "m";
  ctx->shown_size[0] = 6;
  const std::string blocked = dir + "/sub/g.wmf";
  snprintf(out_name, sizeof out_name, "%s", blocked.c_str());
  EXPECT_TRUE(wmf_write_placeable(ctx, temp.c_str()));
  EXPECT_FALSE(exists(temp));
  ctx->output_name = nullptr;
}

}  // namespace
