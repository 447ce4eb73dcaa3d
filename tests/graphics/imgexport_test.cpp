// The PNG and TIFF writers on the back buffer of an off-screen graph
// window: the files' structure byte by byte, read back by PIL, PackBits,
// the palette, rows per strip, and the failures with their messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"
#include "graphics/export/pngexport.h"
#include "graphics/export/tifexport.h"
#include "support/recorder.h"
#include "w/msgbox.h"
#include "w/winpos.h"
#include "support/files.h"
#include "tests/graphics/export_tools.h"

namespace {

// Joins four bytes, most significant first, the order of PNG lengths and checksums and of the TIFF
// fields read here. The uint8_t step comes before widening because plain char may be signed: 0x89
// would otherwise become 0xFFFFFF89 and overwrite the bits of its neighbours. The caller must make
// sure that at + 3 lies inside the string.
uint32_t be32(const std::string &s, size_t at) {
  return (uint32_t)(uint8_t)s[at] << 24 | (uint32_t)(uint8_t)s[at + 1] << 16 |
         (uint32_t)(uint8_t)s[at + 2] << 8 | (uint32_t)(uint8_t)s[at + 3];
}
// Returns 32 bits although it reads two bytes, so that it can stand beside be32 in one conditional
// expression and be compared with unsigned values.
uint32_t be16(const std::string &s, size_t at) {
  return (uint32_t)(uint8_t)s[at] << 8 | (uint32_t)(uint8_t)s[at + 1];
}

// Gives each test a directory of its own, the default preferences and a tap on the message boxes.
// A test that needs a picture calls draw() or text_then_line(), which set ctx; until then it is
// null.
class ImgExport : public ::testing::Test {
 protected:
  // Taken while the fixture is constructed, before SetUp overwrites the global, so that TearDown
  // can put the old value back.
  unsigned char saved_graphics = graphics;
  std::string dir;
  GraphContext *ctx = nullptr;
  // The kind and text of each message box in the order they came, added by the tap that SetUp
  // installs.
  std::vector<std::pair<int, std::string>> boxes;
  void SetUp() override {
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    // mkdtemp writes the final name over the X's, so it needs a writable array and not a string
    // literal; dir copies the result.
    char tmpl[] = "/tmp/imgexportXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    graphics = 1;
    gph_menu_ids_clear();
    gph_schemes_init();
    gexp_prefs_defaults();
    // The tap is a plain function pointer, so the lambda captures nothing and gets the fixture
    // through u. TearDown must remove it, because the pointer dangles once the fixture is
    // destroyed.
    msgbox_set_tap(
        [](void *u, int kind, const char *text) {
          static_cast<ImgExport *>(u)->boxes.emplace_back(kind, text);
        },
        this);
  }
  // Also runs after a failed assertion, so a hook or tap that is still set does not reach the next
  // test.
  void TearDown() override {
    msgbox_set_tap(nullptr, nullptr);
    mem_fail_hook = nullptr;
    file_write_reset();
    gph_window_close(nullptr);
    graphics = saved_graphics;
    (void)!std::system(("rm -rf " + dir).c_str());
  }
  // A 4 by 3 inch graph drawn into an off-screen window of 400 by 300: a
  // red rectangle with a black outline in the bottom-right quarter and a
  // black horizontal line across the middle, on white.
  void draw() {
    // 400 pixels for 32000 units is about 80 units a pixel, and 3 inches of height are 24000
    // units. Page y grows upwards: the rectangle's 2000 to 8000 become rows of about 200 to 275
    // from the top, and the line at 12000 falls near row 150.
    ctx = export_window(400, 300, 4, 3, [](GraphContext *c) {
      // Lines 3 pixels wide: 241 of the page's 32000 units on 399 pixels.
      (void)gph_set_linewidth(c, 241);
      export_pens(c, 255, 0, 0);
      (void)gph_line(c, 0, 12000, 32000, 12000);
      (void)gph_rect(c, 24000, 2000, 30000, 8000);
    });
    ASSERT_NE(ctx, nullptr);
    GraphContext *c = ctx;
    ASSERT_NE(c->backbuffer, nullptr);
    // pixels() and the expected values are written for exactly 400 by 300, so another size has to
    // be noticed here.
    ASSERT_EQ(c->dev_rect[2], 400);
    ASSERT_EQ(c->dev_rect[3], 300);
  }
  // O_TRUNC lets a loop reuse one name without finding the previous bytes. The caller owns the
  // descriptor and closes it.
  int create(const char *name) {
    return ::open((dir + "/" + name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  // The back buffer's pixels as RGB bytes, rows from the top.
  std::string pixels() const {
    const auto *r = static_cast<const GdiRaster *>(ctx->backbuffer);
    // 360000 bytes, with row y starting at y * 1200. The layout equals the PNG's rows without
    // their filter bytes, so the two can be compared as whole strings.
    std::string s(400 * 300 * 3, '\0');
    for (int y = 0; y < 300; ++y)
      gdi_raster_read_rgb(r, 0, y, 400, reinterpret_cast<uint8_t *>(&s[(size_t)y * 1200]));
    return s;
  }
};

// ---- PNG -------------------------------------------------------------------------------------

TEST_F(ImgExport, PngChunksStreamAndPixels) {
  draw();
  const int fd = create("g.png");
  // The exporters return true for failure and leave the descriptor open for the caller. The last
  // argument chooses where a failure is told: false for the output, true for a message box.
  ASSERT_FALSE(png_export(ctx, "g.png", fd, false));
  close(fd);
  const std::string f = test_read_file(dir + "/g.png");
  ASSERT_EQ(f.substr(0, 8), "\x89PNG\r\n\x1A\n");
  size_t at = 8;
  std::vector<std::string> types;
  std::vector<uint32_t> idat_sizes;
  std::string idat;
  // A chunk is a 4-byte length, a 4-byte type, n data bytes and a 4-byte checksum, 12 + n in all.
  // The 13 bytes of IHDR starting at 8 therefore put the next chunk at 33.
  while (at + 12 <= f.size()) {
    const uint32_t n = be32(f, at);
    const std::string type = f.substr(at + 4, 4), data = f.substr(at + 8, n);
    // The checksum covers type and data but not the length, so the second crc32 carries on from
    // the first. For an empty chunk data.data() is still not null; a null pointer would make zlib
    // return its start value instead of the running one.
    const uint32_t crc = (uint32_t)crc32(crc32(0, (const Bytef *)type.data(), 4),
                                         (const Bytef *)data.data(), n);
    EXPECT_EQ(be32(f, at + 8 + n), crc) << type;
    types.push_back(type);
    if (type == "IHDR") {
      ASSERT_EQ(n, 13u);
      EXPECT_EQ(be32(data, 0), 400u);
      EXPECT_EQ(be32(data, 4), 300u);
      // 8 bits a sample, colour type 2 (RGB), and zero for compression, filter method and
      // interlace. The explicit length 5 is needed because the conversion from a literal would
      // stop at its first zero byte.
      EXPECT_EQ(data.substr(8), std::string("\x08\x02\0\0\0", 5));
    } else if (type == "PLTE") {
      // 256 black entries of 3 bytes. With colour type 2 the pixels carry their own colours and do
      // not index this table.
      EXPECT_EQ(data, std::string(768, '\0'));
    } else if (type == "IDAT") {
      idat_sizes.push_back(n);
      idat += data;
    } else if (type == "IEND") {
      EXPECT_EQ(n, 0u);
      // With no data the checksum follows the type directly, and that of a bare IEND is the same
      // in any PNG.
      EXPECT_EQ(f.substr(at + 8, 4), "\xAE\x42\x60\x82");
    }
    at += 12 + n;
  }
  // The last chunk ends exactly at the end of the file, so nothing trails it and no chunk is cut
  // off.
  EXPECT_EQ(at, f.size());
  // IHDR, PLTE, two or more IDAT and IEND; the check also guards the indexing that follows.
  ASSERT_GE(types.size(), 5u);
  EXPECT_EQ(types[0], "IHDR");
  EXPECT_EQ(types[1], "PLTE");
  EXPECT_EQ(types.back(), "IEND");
  ASSERT_GE(idat_sizes.size(), 2u);
  // The compressed stream is cut every 32000 bytes without regard to rows, so the pieces have to
  // be joined before they can be inflated.
  for (size_t i = 0; i + 1 < idat_sizes.size(); ++i) EXPECT_EQ(idat_sizes[i], 32000u);
  EXPECT_LT(idat_sizes.back(), 32000u);
  // The zlib header: deflate with a 32 KB window at the lowest level. Read as one number it must
  // divide by 31, and 0x7801 is 30721, or 31 times 991.
  EXPECT_EQ(idat.substr(0, 2), "\x78\x01");
  // Each row is a filter byte and 1200 colour bytes, 360300 in all. The 10 spare bytes let a
  // slightly long stream show up as a wrong len; len goes in as the room available and comes out
  // as the bytes produced.
  std::string raw(300 * 1201 + 10, '\0');
  uLongf len = (uLongf)raw.size();
  ASSERT_EQ(uncompress((Bytef *)raw.data(), &len, (const Bytef *)idat.data(), (uLong)idat.size()), Z_OK);
  ASSERT_EQ(len, 300u * 1201u);
  std::string rows;
  for (int y = 0; y < 300; ++y) {
    // Filter type 0 leaves the row's bytes as they are, which is what allows the direct comparison
    // with the back buffer.
    EXPECT_EQ(raw[(size_t)y * 1201], 0) << y;
    rows += raw.substr((size_t)y * 1201 + 1, 1200);
  }
  const std::string px = pixels();
  EXPECT_EQ(rows, px);
  // The picture itself: white, the line, the rectangle's fill and outline.
  auto at_px = [&](int x, int y) { return px.substr(((size_t)y * 400 + (size_t)x) * 3, 3); };
  EXPECT_EQ(at_px(10, 10), "\xFF\xFF\xFF");
  // Column 330 is about 26400 units and row 240 about 4800, well inside the rectangle and clear of
  // its outline.
  EXPECT_EQ(at_px(330, 240), std::string("\xFF\0\0", 3));
  EXPECT_EQ(at_px(50, 150), std::string("\0\0\0", 3));
  if (have_pil()) {
    const std::string out = run_python(
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nprint(im.size, im.mode)\n"
        "open(sys.argv[1] + '.rgb', 'wb').write(im.convert('RGB').tobytes())\n",
        dir + "/g.png");
    EXPECT_EQ(out, "(400, 300) RGB\n");
    EXPECT_EQ(test_read_file(dir + "/g.png.rgb"), px);
  }
}

// ---- text ------------------------------------------------------------------------------------

// The back buffer of a 400 by 300 window with one text (black, 30 points)
// and a red line drawn after it: the counts of black and of red pixels,
// and the picture.
struct TextAndLine {
  // Only exact black and exact red are counted; a pixel of any other colour adds to neither.
  int black = 0, red = 0;
  std::string px;
};

// The text comes before the line, so a text that upsets the drawing state shows as missing red
// pixels. The context is handed back through ctx because the caller may still need the window.
TextAndLine text_then_line(GraphContext **ctx, const std::string &text, double textsize = 30) {
  gph_window_close(nullptr);
  *ctx = export_window(400, 300, 4, 3, [&](GraphContext *c) {
    (void)gph_set_textrgb(c, 0, 0, 0);
    (void)gph_set_textsize(c, textsize);
    (void)gph_text_change(c);
    (void)gph_text(c, 2000, 16000, text.c_str());
    (void)gph_set_linergb(c, 255, 0, 0);
    (void)gph_pen_change(c);
    (void)gph_line(c, 0, 4000, 32000, 4000);
  });
  TextAndLine out;
  // Without a window or back buffer the counts stay 0 and px stays empty, which the caller's
  // checks must tell from a drawn picture.
  if (!*ctx || !(*ctx)->backbuffer) return out;
  const auto *r = static_cast<const GdiRaster *>((*ctx)->backbuffer);
  out.px.assign(400 * 300 * 3, '\0');
  for (int y = 0; y < 300; ++y)
    gdi_raster_read_rgb(r, 0, y, 400, reinterpret_cast<uint8_t *>(&out.px[(size_t)y * 1200]));
  for (size_t i = 0; i < out.px.size(); i += 3) {
    const auto *p = reinterpret_cast<const uint8_t *>(&out.px[i]);
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++out.black;
    if (p[0] == 255 && p[1] == 0 && p[2] == 0) ++out.red;
  }
  return out;
}

// Every byte 128-255 is a character of the code page: a text holding one
// draws, and everything after it still does (the line has as many pixels
// as after a plain text); the five bytes the code page lacks draw as "?".
TEST_F(ImgExport, TextWithEveryHighByteKeepsWhatFollows) {
  const TextAndLine plain = text_then_line(&ctx, "cafe accented");
  // Without these floors two empty pictures would compare as equal and the loop would prove
  // nothing.
  ASSERT_GT(plain.red, 300);
  ASSERT_GT(plain.black, 100);
  for (int b = 128; b < 256; ++b) {
    const std::string text = std::string("cafe") + (char)b + " accented";
    const TextAndLine got = text_then_line(&ctx, text);
    EXPECT_EQ(got.red, plain.red) << b;
    // The extra character may add ink or, like a blank, none, but it must not take any away from
    // the rest of the text.
    EXPECT_GE(got.black, plain.black) << b;
    // These are the bytes that Windows-1252 leaves unassigned. got.px is a copy, so it outlives
    // its window, which the second call closes.
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
      EXPECT_EQ(got.px, text_then_line(&ctx, "cafe? accented").px) << b;
    }
  }
  // A byte past 127 in the font's face is the code page's too.
  gph_window_close(nullptr);
  // Set before the window is opened, so that the drawing meets this face. The escape ends at the
  // blank, which is not a hex digit.
  snprintf(gexp_screen.fontface, sizeof gexp_screen.fontface, "Caf\xE9 Sans");
  ctx = export_window(400, 300, 4, 3, [](GraphContext *c) {
    (void)gph_text_change(c);
    (void)gph_text(c, 2000, 16000, "x");
    (void)gph_set_linergb(c, 255, 0, 0);
    (void)gph_pen_change(c);
    (void)gph_line(c, 0, 4000, 32000, 4000);
  });
  int red = 0;
  const auto *r = static_cast<const GdiRaster *>(ctx->backbuffer);
  // gdev_y turns page units into a pixel row. The raster's pixel value has red in its low byte, so
  // pure red is 0xFF; more than 390 of 400 leaves a little room at the ends.
  for (int x = 0; x < 400; ++x) red += gdi_raster_pixel(r, x, gdev_y(ctx, 4000)) == 0xFF;
  EXPECT_GT(red, 390);
  gexp_prefs_defaults();
}

// A text sized far beyond the picture is drawn at the largest size the
// font library takes (a larger one would fail and was carried as an error
// state that lost the rest of the graph): it covers the picture, and the
// line drawn after it still shows whole.
TEST_F(ImgExport, AHugeTextKeepsWhatFollows) {
  const TextAndLine plain = text_then_line(&ctx, "x");
  // Recording starts after the plain picture, so the empty output checked below belongs to the
  // huge text.
  OutputRecorder rec;
  const TextAndLine huge = text_then_line(&ctx, "x", 200000);
  EXPECT_EQ(huge.red, plain.red);
  EXPECT_EQ(rec.all(), "");
}

// ---- TIFF ----------------------------------------------------------------------------------------

TEST_F(ImgExport, TiffDirectoryStripsAndColourMap) {
  draw();
  const int fd = create("g.tif");
  ASSERT_FALSE(tif_export(ctx, "g.tif", fd, false, 0, 100, 100));
  close(fd);
  const std::string f = test_read_file(dir + "/g.tif");
  ASSERT_GT(f.size(), 8u);
  EXPECT_EQ(f.substr(0, 4), std::string("MM\0\x2A", 4));
  // Bytes 4 to 7 hold the offset of the directory, which has to be even. The rest of the layout is
  // checked relative to it.
  const uint32_t D = be32(f, 4);
  EXPECT_EQ(D % 2, 0u);
  // 2 bytes of count, 14 entries of 12 and a 4-byte link make 174, and nine 16-bit values bring it
  // to 192. Then come four strip offsets up to 208, four byte counts up to 224 and the colour map
  // of 1536 bytes.
  ASSERT_GE(f.size(), D + 192u);
  EXPECT_EQ(be16(f, D), 14u);
  struct Entry {
    uint32_t tag, type, count;
  };
  // Tag, type and count, with the tags ascending as TIFF demands. Type 3 is a 16-bit and type 4 a
  // 32-bit number; 768 is three parts of 256 colours.
  const Entry order[14] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 1}, {259, 3, 1}, {262, 3, 1},
                           {273, 4, 4}, {274, 3, 1}, {277, 3, 1}, {278, 3, 1}, {279, 4, 4},
                           {280, 3, 1}, {281, 3, 1}, {284, 3, 1}, {320, 3, 768}};
  // 32773 stands for PackBits and 3 for a palette image. An entry whose data do not fit into four
  // bytes holds their offset instead, hence the values built on D.
  const uint32_t values[14] = {100, 100, 8, 32773, 3, D + 192, 1, 1, 33, D + 208, 0, 255, 1, D + 224};
  for (int i = 0; i < 14; ++i) {
    const size_t e = D + 2 + 12 * (size_t)i;
    EXPECT_EQ(be16(f, e), order[i].tag) << i;
    EXPECT_EQ(be16(f, e + 2), order[i].type) << i;
    EXPECT_EQ(be32(f, e + 4), order[i].count) << i;
    // A single 16-bit value fills the left half of the four-byte field. Width 100 is stored as 00
    // 64 00 00, which be32 would read as 6553600.
    EXPECT_EQ(order[i].type == 3 && order[i].count == 1 ? be16(f, e + 8) : be32(f, e + 8), values[i]) << i;
  }
  EXPECT_EQ(be32(f, D + 170), 0u);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(be16(f, D + 174 + 2 * k), k < 3 ? 8u : k < 6 ? 0u : 255u);
  // Four strips of 33, 33, 33 and 1 rows from offset 8 on, one after another.
  uint32_t offset = 8;
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(be32(f, D + 192 + 4 * s), offset) << s;
    offset += be32(f, D + 208 + 4 * s);
  }
  EXPECT_TRUE(offset == D || offset + 1 == D);  // a pad byte before an odd directory
  // The colour map: white, then black (the line), then red, times 256.
  auto map = [&](int part, int k) { return be16(f, D + 224 + 512 * (size_t)part + 2 * (size_t)k); };
  // The map holds 256 reds, then the greens, then the blues, 512 bytes each, and 65280 is 255 *
  // 256. Colours are numbered as rows from the top meet them, so the line's black comes before the
  // rectangle's red.
  EXPECT_EQ(map(0, 0), 65280u);
  EXPECT_EQ(map(1, 0), 65280u);
  EXPECT_EQ(map(0, 1), 0u);
  EXPECT_EQ(map(0, 2), 65280u);
  EXPECT_EQ(map(1, 2), 0u);
  EXPECT_EQ(map(2, 2), 0u);
  EXPECT_EQ(map(0, 3), 0u);
  EXPECT_EQ(f.size(), D + 224u + 1536u);
  if (have_pil()) {
    EXPECT_EQ(run_python("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                     "print(im.size, im.mode)\n",
                     dir + "/g.tif"),
              "(100, 100) P\n");
  }
}

TEST_F(ImgExport, TiffScaledKeepsTheColoursWhereTheyAre) {
  if (!have_pil()) GTEST_SKIP() << "no PIL";
  draw();
  // A size of -1 by -1 takes the window's own 400 by 300.
  for (auto [w, h] : {std::pair{200, 150}, std::pair{-1, -1}}) {
    const int fd = create("g.tif");
    ASSERT_FALSE(tif_export(ctx, "g.tif", fd, false, 7, w, h));
    close(fd);
    // The points are given as fractions of the size: at 400 by 300 they are (330, 240), (2, 2) and
    // (50, 150), at 200 by 150 (165, 120), (2, 2) and (25, 75).
    const std::string out = run_python(
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nw, h = im.size\n"
        "rgb = im.convert('RGB')\n"
        "print(im.size, im.mode, rgb.getpixel((w * 33 // 40, h * 4 // 5)), rgb.getpixel((2, 2)),"
        " rgb.getpixel((w // 8, h // 2)))\n",
        dir + "/g.tif");
    EXPECT_EQ(out, w < 0 ? "(400, 300) P (255, 0, 0) (255, 255, 255) (0, 0, 0)\n"
                         : "(200, 150) P (255, 0, 0) (255, 255, 255) (0, 0, 0)\n");
  }
}

TEST(TifPackBits, RunsLiteralsAndPairs) {
  struct Case {
    std::vector<uint8_t> in, want;
  };
  // A run's header is 257 minus its length. 0x82 is 130, so 127 copies, and 0xD3 is 211, so 46:
  // 127 + 127 + 46 = 300.
  std::vector<uint8_t> same(300, 9);
  // A literal's header is its length minus 1. A pair beside a lone byte joins the literal, as in 1
  // 1 2, while pairs followed by another run become runs of their own with header 0xFF.
  const Case cases[] = {
      {same, {0x82, 9, 0x82, 9, 0xD3, 9}},
      {{1, 1, 2, 3, 3, 3}, {0x02, 1, 1, 2, 0xFE, 3}},
      {{5, 5, 6, 6, 7, 7, 7}, {0xFF, 5, 0xFF, 6, 0xFE, 7}},
      {{0}, {0x00, 0}},
      {{4, 4}, {0xFF, 4}},
      {{1, 2, 2}, {0x02, 1, 2, 2}},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> out(c.in.size() * 2 + 4);
    out.resize(tif_packbits(c.in.data(), c.in.size(), out.data()));
    EXPECT_EQ(out, c.want) << c.in.size();
  }
  // A literal longer than a piece is cut at 127 bytes.
  std::vector<uint8_t> ramp(130);
  // No two neighbours are equal, so no run can form. The 130 bytes become a header with 127 and a
  // header with 3, and the second header stands at index 128.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = (uint8_t)i;
  std::vector<uint8_t> out(300);
  EXPECT_EQ(tif_packbits(ramp.data(), ramp.size(), out.data()), 128u + 4u);
  EXPECT_EQ(out[0], 126);
  EXPECT_EQ(out[128], 2);
}

TEST(TifPalette, FirstColoursMetAndTheNearestForTheRest) {
  // 300 colours in row order: greys 0..255, then 44 reds.
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 256; ++i) rgb.insert(rgb.end(), {(uint8_t)i, (uint8_t)i, (uint8_t)i});
  // The greys have already taken all 256 entries, so none of these reds gets one.
  for (int i = 0; i < 44; ++i) rgb.insert(rgb.end(), {(uint8_t)(200 + i), 0, 0});
  TifPalette pal;
  tif_palette_build(&pal, rgb.data(), 30, 10);
  for (int k : {0, 1, 128, 255}) {
    EXPECT_EQ(pal.key[k], k | k << 8 | k << 16) << k;
    EXPECT_EQ(pal.red[k], 256 * k) << k;
  }
  // near is one step from grey 10. For far, taking the distance as a sum of squares, the closest
  // grey is 67 with 133 * 133 + 2 * 67 * 67 = 26667, beyond the limit.
  const uint8_t exact[3] = {77, 77, 77}, near[3] = {10, 10, 11}, far[3] = {200, 0, 0};
  EXPECT_EQ(tif_palette_index(&pal, exact), 77);
  EXPECT_EQ(tif_palette_index(&pal, near), 10);
  EXPECT_EQ(tif_palette_index(&pal, far), 255);  // nothing within 10000
  // Free entries count as black.
  tif_palette_build(&pal, exact, 1, 1);
  // A key of -1 marks a free entry, and the rebuild has cleared what the 300 colours left here.
  // The only real colour, grey 77, is 3 * 77 * 77 = 17787 away from black, so black gets the first
  // free entry.
  EXPECT_EQ(pal.key[1], -1);
  const uint8_t black[3] = {0, 0, 0};
  EXPECT_EQ(tif_palette_index(&pal, black), 1);
}

TEST(TifStrips, RowsPerStrip) {
  struct Case {
    int32_t w, h, rows;
  };
  // The rows agree with 16000 / width: 40 for 400, 16 for 1000, and at least 1 for 16001. For 100
  // by 100 that would be 160, more than the height, and a third of it is used. At 16 rows, 5000
  // would need 313 strips; 46 rows make 109.
  const Case cases[] = {{100, 100, 33}, {400, 300, 40}, {1000, 800, 16}, {1000, 5000, 46},
                        {16001, 10, 1}, {20000, 2, 1},  {100, 2, 1},     {100, 1, 1}};
  for (const Case &c : cases) {
    const int32_t r = tif_rows_per_strip(c.w, c.h);
    EXPECT_EQ(r, c.rows) << c.w << "x" << c.h;
    EXPECT_LE((c.h + r - 1) / r, 185);
  }
}

// ---- failures -------------------------------------------------------------------------------------

TEST_F(ImgExport, FailuresAndTheirMessages) {
  draw();
  struct Case {
    const char *what;
    bool png;
    const char *target;  // /dev/full, a pipe, or a file
    bool memory;         // the compression or output buffer refused
    const char *message;
  };
  const Case cases[] = {
      {"png to a full disk", true, "/dev/full", false, "Error writing to PNG file..."},
      {"tif to a full disk", false, "/dev/full", false, "Error writing to tif file..."},
      {"tif to a pipe", false, "|", false, "Error seeking to tif file..."},
      {"png without memory", true, "", true, "Error Allocating memory..."},
      {"tif without memory", false, "", true, "Error Allocating memory..."},
  };
  // Each failure is run twice, and its message must appear in the chosen place and not in the
  // other.
  for (bool box : {false, true}) {
    for (const Case &c : cases) {
      int fd, pipe_fds[2] = {-1, -1};
      if (std::strcmp(c.target, "|") == 0) {
        ASSERT_EQ(pipe(pipe_fds), 0);
        // Nobody reads the pipe while the export runs, so it needs room for all that is written
        // before the seek; a full pipe would block the test. The read end stays open until
        // afterwards, since writing without a reader raises SIGPIPE.
        ASSERT_EQ(fcntl(pipe_fds[1], F_SETPIPE_SZ, 1 << 20) >= 0, true);
        fd = pipe_fds[1];
      } else if (c.target[0]) {
        fd = ::open(c.target, O_WRONLY | O_CLOEXEC);
      } else {
        fd = create("m.out");
      }
      ASSERT_GE(fd, 0) << c.what;
      // The hook refuses by size, so other allocations go through and the failure falls on the
      // writer's own buffer: 32000 is the size of a full IDAT piece. It is cleared straight after
      // the export.
      if (c.memory)
        mem_fail_hook = [](uint32_t size) { return size == 32000 || size == 400 * 40 * 36; };
      boxes.clear();
      // A new recorder for each case, so the message of an earlier case cannot satisfy this one.
      OutputRecorder rec;
      const bool failed = c.png ? png_export(ctx, "x", fd, box) : tif_export(ctx, "x", fd, box, 0, -1, -1);
      mem_fail_hook = nullptr;
      EXPECT_TRUE(failed) << c.what;
      if (box) {
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].first, BOX_STOP);
        EXPECT_NE(boxes[0].second.find(c.message), std::string::npos) << c.what;
        EXPECT_EQ(rec.all().find(c.message), std::string::npos) << c.what;
      } else {
        EXPECT_TRUE(boxes.empty()) << c.what;
        EXPECT_NE(rec.all().find(std::string(c.message) + "\n"), std::string::npos)
            << c.what << ": " << rec.all();
      }
      close(fd);
      if (pipe_fds[0] >= 0) close(pipe_fds[0]);
    }
  }
}

TEST_F(ImgExport, NoBackBufferOrTooLargeIsRefusedSilently) {
  // Zeroed, so it has no back buffer.
  GraphContext blank{};
  OutputRecorder rec;
  const int fd = create("n.out");
  EXPECT_TRUE(png_export(&blank, "n", fd, false));
  EXPECT_TRUE(tif_export(&blank, "n", fd, false, 0, 10, 10));
  draw();
  // Width and height are 16-bit entries in the directory, so 65535 is the most they can hold.
  EXPECT_TRUE(tif_export(ctx, "n", fd, false, 0, 65536, 10));
  EXPECT_TRUE(tif_export(ctx, "n", fd, false, 0, 10, 70000));
  close(fd);
  // The refusals come before the first byte is written.
  EXPECT_EQ(test_read_file(dir + "/n.out"), "");
  EXPECT_EQ(rec.all(), "");
}

}  // namespace
