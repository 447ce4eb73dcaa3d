// Printing a graph to a file, through lp, or nowhere; and the placeable
// metafile's header and file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphmeta.h"
#include "graphics/core/gphprint.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"

namespace {

// A path that cannot be opened gives an empty string, so a test that must tell a missing file from
// an empty one asks exists(). Binary mode keeps the \r\n pairs that the PostScript checks look
// for.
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

// The context is the global gph_builtin, so whatever one test leaves there is seen by the next.
// SetUp therefore zeroes it and records a one-page graph. out_name lives in the fixture because
// ctx->output_name merely points at it; tests clear that pointer before the fixture goes away.
class GphPrint : public ::testing::Test {
 protected:
  GraphContext *ctx = &gph_builtin;
  unsigned char saved_graphics = graphics;
  std::string dir;
  // Copied into a string at once, because a later setenv may invalidate the pointer getenv
  // returned. An unset PATH is kept as an empty one.
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  char out_name[512] = "";
  void SetUp() override {
    // The temporary directory belongs to the process, so only the first test to get here creates
    // it.
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    graphics = 0;
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a literal.
    char tmpl[] = "/tmp/gphprintXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    gph_schemes_init();
    gexp_prefs_defaults();
    // Closing comes before the memset, which would wipe the stream's fields and with them the hold
    // on whatever an earlier test left open.
    gph_stream_close(&ctx->stream);
    std::memset(ctx, 0, sizeof *ctx);
    gph_builtin_init();
    // A queue named in the caller's own environment must not receive test output; tests that need
    // a queue set one themselves.
    unsetenv("PRINTER");
    // A 6 by 4 inch graph with a line.
    gdev_set(ctx->own_device.fn, ctx->own_device.user, ctx);
    // What is drawn from here to gdev_end is recorded on ctx->stream, and that recording is what
    // the print tests replay.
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
    // The files lp.args and lp.in come into being only when the script runs, so their absence
    // shows that lp was never started.
    const std::string lp = dir + "/lp";
    std::ofstream(lp) << "#!/bin/sh\necho \"$@\" > " << dir << "/lp.args\ncat > " << dir
                      << "/lp.in\n";
    chmod(lp.c_str(), 0755);
    // The test's directory goes first so that this lp is found before an installed one; the rest
    // of PATH stays because the script needs cat.
    setenv("PATH", (dir + ":" + saved_path).c_str(), 1);
  }
  // The state that a finished, an aborted and a refused print must all leave behind.
  void after_print() {
    EXPECT_FALSE(ctx->printing);
    EXPECT_TRUE(ctx->drawn);
    EXPECT_EQ(ctx->print_dialog, nullptr);
  }
};

// Margins are in inches and the device rectangle in dots at 300 to the inch: 0.5 gives 150 and 2
// gives 600. SetUp restores the default preferences, so the changed margins do not reach the next
// test.
TEST_F(GphPrint, ToTheOutputFileWithThePrintersMargins) {
  gexp_printer.lmargin = 0.5;
  gexp_printer.tmargin = 2;
  const std::string target = dir + "/g.ps";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  // gph_print_begin and gph_print_end return false on success and true when nothing was delivered.
  ASSERT_FALSE(gph_print_begin(ctx, true));
  EXPECT_TRUE(ctx->printing);
  EXPECT_EQ(ctx->dev_rect[0], 150);
  EXPECT_EQ(ctx->dev_rect[1], 600);
  // Recording left the stream at its end, so it is rewound before gph_decode_all replays it to the
  // printer.
  ASSERT_FALSE(gph_stream_rewind(&ctx->stream));
  gdev_begin(ctx);
  (void)gph_decode_all(ctx, &ctx->stream);
  (void)gdev_end(ctx);
  EXPECT_FALSE(gph_print_end(ctx, false));
  after_print();
  const std::string ps = slurp(target);
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for a prefix.
  EXPECT_EQ(ps.rfind("%!PS-Adobe-2.0\r\n", 0), 0u) << ps;
  EXPECT_NE(ps.find("S showpage\r\n%%EOF\r\n"), std::string::npos) << ps;
  // The line recorded in SetUp, from 0 0 to 100 100, arrives with its coordinates unscaled.
  EXPECT_NE(ps.find("\r\n0 0 100 100 Sln\r\n"), std::string::npos) << ps;
  EXPECT_EQ(ps.find("S showpage"), ps.rfind("S showpage"));  // one trailer
  ctx->output_name = nullptr;
}

// The target exists beforehand, so its old text shows whether the print touched it.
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
  // With no output name set, PRINTER names the queue and the job goes to lp as "-d office"; the
  // newline in the saved arguments comes from the script's echo.
  setenv("PRINTER", "office", 1);
  gph_print(ctx, true);
  after_print();
  EXPECT_EQ(slurp(dir + "/lp.args"), "-d office\n");
  const std::string in = slurp(dir + "/lp.in");
  EXPECT_EQ(in.rfind("%!PS-Adobe-2.0\r\n", 0), 0u) << in;
  EXPECT_NE(in.find("%%EOF"), std::string::npos);
}

// Two separate reasons to refuse: first lp can be found but no queue is named, then a queue is
// named but lp cannot be found. The second is tried through gph_print_begin alone and through the
// whole of gph_print.
TEST_F(GphPrint, NothingIsSentWithoutAQueueOrLp) {
  fake_lp();
  EXPECT_TRUE(gph_print_begin(ctx, true));  // no queue
  after_print();
  EXPECT_FALSE(exists(dir + "/lp.in"));
  setenv("PRINTER", "office", 1);
  // The whole PATH is replaced by a folder that does not exist, which hides the script made above
  // as well as any real lp.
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
  // Header fields are 16-bit, low byte first, whatever the byte order of the machine running the
  // test.
  auto word = [&](int off) { return h[off] | h[off + 1] << 8; };
  // Bounds are counted at 2540 to the inch: 6 inches give 15240 and 4 give 10160.
  EXPECT_EQ(word(10), 15240);
  EXPECT_EQ(word(12), 10160);
  EXPECT_EQ(word(14), 1000);
  // The checksum at offset 20 is the exclusive or of the ten words before it, at offsets 0 to 18.
  int sum = 0;
  for (int off = 0; off < 20; off += 2) sum ^= word(off);
  EXPECT_EQ(word(20), sum);
  // 12.9 inches is the largest bound the 16-bit fields hold.
  EXPECT_TRUE(wmf_placeable_header(12.9, 4, h));
  // 13 inches would be 33020, past the 32767 a signed 16-bit field can hold, while 12.9 comes to
  // 32766. Width and height are each held to this limit.
  EXPECT_FALSE(wmf_placeable_header(13, 4, h));
  EXPECT_FALSE(wmf_placeable_header(6, 13, h));
}

TEST_F(GphPrint, PlaceableFileAndItsTemporary) {
  const std::string temp = dir + "/nvr1", target = dir + "/g.wmf";
  // The body can be anything here: the test checks that it is copied unchanged behind the 22-byte
  // header.
  std::ofstream(temp, std::ios::binary) << std::string(5000, 'm');
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  // The bounds in the header come from shown_size, in inches.
  ctx->shown_size[0] = 6, ctx->shown_size[1] = 4;
  EXPECT_FALSE(wmf_write_placeable(ctx, temp.c_str()));
  EXPECT_FALSE(exists(temp));
  const std::string wmf = slurp(target);
  EXPECT_EQ(wmf.size(), 22u + 5000u);
  EXPECT_EQ(wmf.substr(22), std::string(5000, 'm'));
  // Too wide: refused, no file, the temporary gone.
  std::ofstream(temp, std::ios::binary) << "m";
  ctx->shown_size[0] = 13;
  // The file from the first call is removed so that the later check proves the refused call wrote
  // none.
  unlink(target.c_str());
  EXPECT_TRUE(wmf_write_placeable(ctx, temp.c_str()));
  EXPECT_FALSE(exists(temp));
  EXPECT_FALSE(exists(target));
  // A write that cannot be made: a folder where the file should go.
  std::ofstream(temp, std::ios::binary) << "m";
  ctx->shown_size[0] = 6;
  // No "sub" folder exists in dir, so the target cannot be created. The temporary is removed even
  // then: wmf_write_placeable disposes of it whether it succeeds or fails.
  const std::string blocked = dir + "/sub/g.wmf";
  snprintf(out_name, sizeof out_name, "%s", blocked.c_str());
  EXPECT_TRUE(wmf_write_placeable(ctx, temp.c_str()));
  EXPECT_FALSE(exists(temp));
  ctx->output_name = nullptr;
}

}  // namespace

namespace {

// Keeps the directory and cleanup of GphPrint but records a different graph, a line and a
// rectangle, for the metafile exports.
class GphMeta : public GphPrint {
 protected:
  void SetUp() override {
    GphPrint::SetUp();
    graphics = 1;  // metafiles are drawn only with graphics display on
    // The base SetUp has just recorded its own graph, so the stream is closed and the context
    // zeroed a second time.
    gph_stream_close(&ctx->stream);
    std::memset(ctx, 0, sizeof *ctx);
    gph_builtin_init();
    gdev_set(gdev_rec_null, nullptr, ctx);
    gdev_begin(ctx);
    (void)gph_page_begin(ctx, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
    (void)gph_line(ctx, 0, 0, 16000, 10666);
    (void)gph_rect(ctx, 100, 100, 3000, 2000);
    (void)gph_page_end(ctx);
    (void)gdev_end(ctx);
  }
  // Says true to code 15 and false to all others and draws nothing, so the operations leave just
  // their recording.
  static bool gdev_rec_null(void *, int32_t code) { return code == 15; }
  static uint32_t u32(const std::string &b, size_t at) {
    // Each byte is made unsigned first, since a negative char would spread its sign over the
    // higher bits. The top byte is widened to uint32_t so that the shift by 24 cannot overflow an
    // int. Callers check that four bytes are there.
    return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8 | (uint8_t)b[at + 2] << 16 |
           (uint32_t)(uint8_t)b[at + 3] << 24;
  }
  static int u16(const std::string &b, size_t at) { return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8; }
  // The functions of the WMF records after the headers, in order.
  static std::vector<int> wmf_functions(const std::string &f) {
    std::vector<int> v;
    // Starts at offset 40, past the 22-byte placeable header and the 18-byte metafile header. A
    // record opens with its size in 16-bit words, then its function; a record of 5 words moves the
    // offset on by 10 bytes.
    for (size_t at = 22 + 18; at + 6 <= f.size();) {
      const uint32_t words = u32(f, at);
      v.push_back(u16(f, at + 4));
      // The size and function alone take 3 words, so a smaller size is malformed, and a size of
      // zero would keep the loop in place for ever.
      if (words < 3) break;
      at += 2 * (size_t)words;
    }
    return v;
  }
};

TEST_F(GphMeta, PlaceableWmfOfASixByFourInchGraph) {
  const std::string target = dir + "/g.wmf";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  ASSERT_FALSE(gph_export_wmf(ctx));
  const std::string f = slurp(target);
  ASSERT_GT(f.size(), 22u + 18u);
  EXPECT_EQ(f.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
  EXPECT_EQ(u16(f, 10), 15240);
  EXPECT_EQ(u16(f, 12), 10160);
  EXPECT_EQ(u16(f, 14), 1000);
  // The count takes in the 18-byte metafile header and the records, but not the 22 bytes in front
  // of them.
  EXPECT_EQ(u32(f, 22 + 6) * 2, f.size() - 22);  // the metafile's size in words
  const std::vector<int> fn = wmf_functions(f);
  ASSERT_FALSE(fn.empty());
  EXPECT_EQ(fn.back(), 0);  // the end record
  EXPECT_NE(std::find(fn.begin(), fn.end(), 0x0213), fn.end());  // a line
  EXPECT_EQ(std::count(fn.begin(), fn.end(), 0x041B), 2);       // background and rectangle
  EXPECT_FALSE(ctx->metafile);
  EXPECT_TRUE(ctx->drawn);
  EXPECT_EQ(ctx->output_dc, nullptr);
  // No temporary "nvr" file is left behind.
  EXPECT_EQ(system(("ls " + std::string(tmp_dir()) + " | grep -q '^nvr'").c_str()) == 0, false);
  ctx->output_name = nullptr;
}

TEST_F(GphMeta, AnotherReaderSeesTheLineAndTheRectangle) {
  // The check needs an outside program, so the test is skipped where that is not installed.
  if (system("command -v wmf2svg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no wmf2svg here";
  const std::string target = dir + "/r.wmf", svg = dir + "/r.svg";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  ASSERT_FALSE(gph_export_wmf(ctx));
  ctx->output_name = nullptr;
  ASSERT_EQ(system(("wmf2svg -o '" + svg + "' '" + target + "' 2>/dev/null").c_str()), 0);
  const std::string text = slurp(svg);
  EXPECT_NE(text.find("<svg"), std::string::npos) << text;
  EXPECT_NE(text.find("<line"), std::string::npos) << text;
  // The background and the rectangle.
  size_t rects = 0;
  // The search resumes one character past each hit, so every occurrence is counted once.
  for (size_t at = text.find("<rect"); at != std::string::npos; at = text.find("<rect", at + 1)) ++rects;
  EXPECT_EQ(rects, 2u) << text;
}

TEST_F(GphMeta, AFailedWmfWriteLeavesNoFileAndNoTemporary) {
  const std::string target = dir + "/sub/g.wmf";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  EXPECT_TRUE(gph_export_wmf(ctx));
  EXPECT_FALSE(exists(target));
  // grep exits with 0 only if some name begins with "nvr", so a false comparison means that none
  // does.
  EXPECT_EQ(system(("ls " + std::string(tmp_dir()) + " | grep -q '^nvr'").c_str()) == 0, false);
  EXPECT_EQ(ctx->output_dc, nullptr);
  ctx->output_name = nullptr;
}

TEST_F(GphMeta, EmfRecordsAddUpToTheFile) {
  const std::string target = dir + "/g.emf";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  ASSERT_FALSE(gph_export_emf(ctx));
  const std::string f = slurp(target);
  ASSERT_GE(f.size(), 88u);
  EXPECT_EQ(u32(f, 0), 1u);  // the header record
  // The signature field of an EMF header, the bytes " EMF" read low byte first.
  EXPECT_EQ(u32(f, 40), 0x464D4520u);
  EXPECT_EQ(u32(f, 48), f.size());
  size_t at = 0, records = 0;
  uint32_t last = 0;
  while (at + 8 <= f.size()) {
    last = u32(f, at);
    const uint32_t size = u32(f, at + 4);
    // An ASSERT and not an EXPECT, because a size of zero would otherwise leave the loop running
    // without end.
    ASSERT_GE(size, 8u);
    at += size;
    ++records;
  }
  // Landing exactly on the file's size shows that no record overruns it and that no stray bytes
  // follow the last one.
  EXPECT_EQ(at, f.size());
  EXPECT_EQ(last, 14u);  // the end-of-file record
  // The walk begins at offset 0, so the header is counted as a record, as the header's own count
  // does.
  EXPECT_EQ(records, u32(f, 52));
  ctx->output_name = nullptr;
}

// The record types of an EMF file after its header, in order.
std::vector<uint32_t> emf_types(const std::string &f) {
  std::vector<uint32_t> v;
  for (size_t at = 88; at + 8 <= f.size();) {
    const uint32_t size = (uint8_t)f[at + 4] | (uint8_t)f[at + 5] << 8 | (uint8_t)f[at + 6] << 16 |
                          (uint32_t)(uint8_t)f[at + 7] << 24;
    // Two bytes of the four-byte type are enough for the record types compared here.
    v.push_back((uint8_t)f[at] | (uint8_t)f[at + 1] << 8);
    if (size < 8) break;
    at += size;
  }
  return v;
}

// A text size that makes the font's height the least 32-bit number (as a
// graph file may give it): both metafiles write the font record without
// overflowing its negation, the EMF's height as that number itself and the
// WMF's held to 16 bits.
TEST_F(GphMeta, AFontOfTheLeastHeightIsWrittenWhole) {
  // A new page is recorded in place of the one SetUp drew, again with the null device.
  gdev_set(gdev_rec_null, nullptr, ctx);
  gdev_begin(ctx);
  (void)gph_page_begin(ctx, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
  (void)gph_set_textsize(ctx, -1e300);
  (void)gph_text_change(ctx);
  (void)gph_text(ctx, 1000, 1000, "x");
  (void)gph_page_end(ctx);
  (void)gdev_end(ctx);
  const std::string target = dir + "/f.emf";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  ASSERT_FALSE(gph_export_emf(ctx));
  const std::string emf = slurp(target);
  // Shows that a font record was met at all; without it, a file lacking one would pass the check
  // inside the loop.
  bool font = false;
  for (size_t at = 88; at + 16 <= emf.size();) {
    const uint32_t type = u32(emf, at), size = u32(emf, at + 4);
    if (type == 82) {  // EMR_EXTCREATEFONTINDIRECTW: index, then the height
      // The least 32-bit number, -2147483648, read as unsigned.
      EXPECT_EQ(u32(emf, at + 12), 0x80000000u);
      font = true;
    }
    if (size < 8) break;
    at += size;
  }
  EXPECT_TRUE(font);
  const std::string wmf_name = dir + "/f.wmf";
  // ctx->output_name still points at this buffer, so rewriting it is enough to redirect the next
  // export.
  snprintf(out_name, sizeof out_name, "%s", wmf_name.c_str());
  ASSERT_FALSE(gph_export_wmf(ctx));
  const std::string wmf = slurp(wmf_name);
  font = false;
  for (size_t at = 22 + 18; at + 8 <= wmf.size();) {
    const uint32_t words = u32(wmf, at);
    if (u16(wmf, at + 4) == 0x02FB) {  // META_CREATEFONTINDIRECT: the height first
      // -32768, the least 16-bit number, as the unsigned u16 reads it.
      EXPECT_EQ(u16(wmf, at + 6), 0x8000);
      font = true;
    }
    if (words < 3) break;
    at += 2 * (size_t)words;
  }
  EXPECT_TRUE(font);
  ctx->output_name = nullptr;
}

TEST_F(GphMeta, AnEmfKeepsPolygonsAndPathsInPathBrackets) {
  gdev_set(gdev_rec_null, nullptr, ctx);
  gdev_begin(ctx);
  (void)gph_page_begin(ctx, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
  (void)gph_poly_begin(ctx);
  (void)gph_moveto(ctx, 1000, 1000);
  (void)gph_lineto(ctx, 9000, 1000);
  (void)gph_lineto(ctx, 5000, 8000);
  (void)gph_poly_end(ctx);
  (void)gph_path_begin(ctx);
  (void)gph_moveto(ctx, 12000, 1000);
  (void)gph_lineto(ctx, 15000, 4000);
  (void)gph_path_end(ctx);
  (void)gph_page_end(ctx);
  (void)gdev_end(ctx);
  const std::string target = dir + "/p.emf";
  snprintf(out_name, sizeof out_name, "%s", target.c_str());
  ctx->output_name = out_name;
  ASSERT_FALSE(gph_export_emf(ctx));
  std::vector<uint32_t> t = emf_types(slurp(target));
  // From the path bracket on: begin, move, two lines, close, end, stroke
  // and fill; begin, move, line, end, stroke.
  const auto begin = std::find(t.begin(), t.end(), 59u);
  ASSERT_NE(begin, t.end());
  // The minimum keeps the range inside the vector when fewer than 13 records follow, so a short
  // file fails the comparison and is not read past its end.
  const std::vector<uint32_t> tail(begin, begin + std::min<ptrdiff_t>(t.end() - begin, 13));
  // The closing 14 is the end-of-file record, so nothing is drawn after the two paths.
  EXPECT_EQ(tail, (std::vector<uint32_t>{59, 27, 54, 54, 61, 60, 63, 59, 27, 54, 60, 64, 14}));
  // A Windows metafile has no paths: the same lines are drawn as lines.
  const std::string wmf = dir + "/p.wmf";
  snprintf(out_name, sizeof out_name, "%s", wmf.c_str());
  ASSERT_FALSE(gph_export_wmf(ctx));
  const std::vector<int> fn = wmf_functions(slurp(wmf));
  // Two from the polygon and one from the path; the polygon's closing edge adds none.
  EXPECT_EQ(std::count(fn.begin(), fn.end(), 0x0213), 3);  // META_LINETO
  ctx->output_name = nullptr;
}

TEST_F(GphMeta, ACopyMakesTheClipboardsMetafileOfAGraphWithAWindow) {
  GphClipMeta clip;
  // The copy functions return true when they made a metafile, the opposite of the export
  // functions.
  EXPECT_FALSE(gph_copy_wmf(ctx, &clip));  // no window: nothing
  EXPECT_TRUE(clip.bytes.empty());
  // The copy asks for a window that is not null, and the context's own address serves as one.
  ctx->window = ctx;  // an off-screen window
  ctx->drawn = 0;
  ASSERT_TRUE(gph_copy_wmf(ctx, &clip));
  EXPECT_FALSE(clip.emf);
  // Mapping mode 8 is MM_ANISOTROPIC, in which the extents give the suggested size in hundredths
  // of a millimetre: 6 inches are 15240.
  EXPECT_EQ(clip.mode, 8);
  EXPECT_EQ(clip.xext, 15240);
  EXPECT_EQ(clip.yext, 10160);
  // The metafile proper, without a placeable header.
  const std::string w(clip.bytes.begin(), clip.bytes.end());
  ASSERT_GE(w.size(), 18u);
  EXPECT_EQ(u16(w, 0), 1);
  // The header's length in words: 9 words are the 18 bytes required above.
  EXPECT_EQ(u16(w, 2), 9);
  EXPECT_EQ(u32(w, 6) * 2, w.size());
  EXPECT_TRUE(ctx->drawn);
  EXPECT_FALSE(ctx->metafile);
  // The same clip is used again, so its bytes and its emf flag must both be replaced.
  ASSERT_TRUE(gph_copy_emf(ctx, &clip));
  EXPECT_TRUE(clip.emf);
  const std::string e(clip.bytes.begin(), clip.bytes.end());
  EXPECT_EQ(u32(e, 0), 1u);
  EXPECT_EQ(u32(e, 48), e.size());
  // The copy itself leaves the clipboard alone and the graph as it was.
  ctx->drawn = 0;
  gph_copy(ctx);
  EXPECT_TRUE(ctx->drawn);
  EXPECT_FALSE(ctx->metafile);
  ctx->window = nullptr;
}

}  // namespace
