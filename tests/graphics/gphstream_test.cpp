// The stream: a graph that fits in memory never touches its spill file,
// spills fall where the buffer fills, a large graph replays the device calls
// it made live, and the spill file is made safely and removed on closing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/session/paths.h"
#include "gph_fixture.h"
#include "engine/output/output.h"
#include "output/stream_fixture.h"
#include "support/files.h"

namespace {

using GphStreamTest = GphTest;

// A line takes 9 bytes in the stream, so the 1000 lines need about 9,000 and the buffer never
// fills. The file is there from the start of the page but keeps a length of 0, even after the
// replay.
TEST_F(GphStreamTest, ASmallGraphReplaysFromMemory) {
  page();
  for (int i = 0; i < 1000; ++i) (void)gph_line(ctx, i, 0, i, 100);
  (void)gph_page_end(ctx);
  const std::vector<std::string> live = lines();
  EXPECT_EQ(replay(), 1);
  EXPECT_EQ(lines(), live);
  EXPECT_EQ(ctx->stream.spilled, 0);
  EXPECT_EQ(file_size(ctx->stream.path), 0);
}

TEST_F(GphStreamTest, SingleBytePutsSpillOnceAtTheLastByte) {
  page();
  // page() has already put its opening records in the buffer; the reset takes the count back to 0
  // so that the byte counts below are exact.
  gph_stream_reset_write(&ctx->stream);
  GphStream *s = &ctx->stream;
  for (int i = 0; i < GPH_BUF_SIZE - 1; ++i) gph_stream_put_byte(s, (uint8_t)i);
  EXPECT_EQ(s->spilled, 0);
  EXPECT_EQ(s->count, GPH_BUF_SIZE - 1);
  // This byte fills the buffer, and the same put spills it, so no full buffer is left waiting for
  // the next put.
  gph_stream_put_byte(s, 0xAB);
  EXPECT_EQ(s->spilled, GPH_BUF_SIZE);
  EXPECT_EQ(s->count, 0);
  EXPECT_EQ(file_size(s->path), GPH_BUF_SIZE);
}

TEST_F(GphStreamTest, AValueThatWouldFillTheBufferSpillsFirst) {
  page();
  GphStream *s = &ctx->stream;
  gph_stream_reset_write(s);
  for (int i = 0; i < GPH_BUF_SIZE - 2; ++i) gph_stream_put_byte(s, 1);
  // Two more bytes would bring the count to exactly GPH_BUF_SIZE. The value is not split: the
  // GPH_BUF_SIZE - 2 bytes held go out first, and it then opens the emptied buffer, low byte
  // first.
  gph_stream_put_int16(s, 0x1234);
  EXPECT_EQ(s->spilled, GPH_BUF_SIZE - 2);
  EXPECT_EQ(s->count, 2);
  EXPECT_EQ(s->buf[0], 0x34);
  EXPECT_EQ(s->buf[1], 0x12);
}

// Every kind of record, many times over: about 200 KB.
void big_graph(GraphContext *c) {
  const int32_t dash[] = {100, 200, 300};
  const int32_t box[] = {0, 0, 32000, 21333};
  for (int i = 0; i < 4000; ++i) {
    (void)gph_line(c, i, -i, i * 3, 40000 - i);
    (void)gph_set_linergb(c, i % 256, (i / 2) % 256, 7);
    (void)gph_pen_change(c);
    (void)gph_moveto(c, i, i), (void)gph_lineto(c, i + 5, i), (void)gph_rlineto(c, -3, 4);
    (void)gph_rmoveto(c, 1, 1), (void)gph_rect(c, 0, 0, i, i), (void)gph_point(c, i, 9);
    (void)gph_point_sized(c, i, 9, i % 300), (void)gph_cpoint(c), (void)gph_update(c);
    (void)gph_text(c, i, i, i % 2 ? "odd" : "an even text");
    (void)gph_ctext(c, "c");
    (void)gph_set_textsize(c, 8 + i % 5), (void)gph_text_change(c);
    (void)gph_set_linedash(c, i % 3, dash);
    (void)gph_poly_begin(c), (void)gph_lineto(c, 1, 2), (void)gph_poly_end(c);
    (void)gph_pieslice(c, 100, 100, 50, i * 0.5, i * 0.25);
    (void)gph_path_begin(c), (void)gph_path_end(c);
    if (i % 100 == 0) {
      (void)gph_pointcloud(c, 1, 2, 3, box);
      (void)gph_set_textfont(c, i % 200 ? "Sans" : "Serif");
      (void)gph_set_xbounds(c, i, i + 1);
      (void)gph_sleep(c, 0);
    }
  }
  (void)gph_page_end(c);
}

TEST_F(GphStreamTest, ALargeGraphReplaysTheCallsItMadeTwice) {
  gdev_begin(ctx);
  page();
  big_graph(ctx);
  (void)gdev_end(ctx);
  std::vector<std::string> live = lines();
  live.erase(live.begin());  // begin output and end output frame the replay alike
  live.pop_back();
  // Makes sure the file was really used: 2000 lines, about 18,000 bytes, are enough to spill, so
  // this much data went out in more than ten blocks.
  EXPECT_GT(ctx->stream.spilled, 190000);
  // The second round shows that a replay leaves the stream and its file fit to be read again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(replay(), 1);
    EXPECT_EQ(lines(), live);
  }
}

// Each page writes its spill file from the start again: the file does not
// grow from graph to graph, and a replay gives the last graph alone.
TEST_F(GphStreamTest, ANewPageOverwritesTheSpillFile) {
  for (int graph = 0; graph < 3; ++graph) {
    page();
    for (int i = 0; i < 20000; ++i) (void)gph_line(ctx, i, graph, i, i);
    (void)gph_page_end(ctx);
    EXPECT_EQ(replay(), 1);
    // 4 bytes of header, 24 for the page, 9 for each line and 1 for the end make 180029. The total
    // is exact, so the tail of the buffer has reached the file too.
    EXPECT_EQ(file_size(ctx->stream.path), 4 + 24 + 20000 * 9 + 1);
    // The header and page calls come first, so index 2 is the first line; its second number tells
    // which graph was replayed.
    EXPECT_EQ(lines().at(2), "line 0 " + std::to_string(graph) + " 0 0");
    EXPECT_EQ(lines().size(), 20003u);
  }
}

// A stream that would pass 2^31 bytes is not recorded further, rather than
// overflowing its counts.
TEST_F(GphStreamTest, AStreamPastTwoGigabytesStopsRecording) {
  page();
  // Saves writing two gigabytes. It has to follow page(), which sets the count to 0. The next
  // spill would pass INT32_MAX, so the stream goes dead and the count stays as it was.
  ctx->stream.spilled = INT32_MAX - 100;
  for (int i = 0; i < 2000; ++i) (void)gph_line(ctx, i, i, i, i);
  EXPECT_EQ(ctx->stream.mode, GPH_MODE_DEAD);
  EXPECT_EQ(ctx->stream.spilled, INT32_MAX - 100);
  EXPECT_TRUE(gph_stream_rewind(&ctx->stream));
  // The next page records again.
  page();
  EXPECT_EQ(ctx->stream.mode, GPH_MODE_WRITE);
  EXPECT_EQ(ctx->stream.spilled, 0);
}

TEST_F(GphStreamTest, AShortSpillWriteKillsTheStream) {
  page();
  // The hook reports one byte fewer than asked. It is global, so it is taken off before the
  // checks, or later writes would fall short as well.
  file_write_hook = [](int, const void *, int64_t len) { return len - 1; };
  for (int i = 0; i < 2000; ++i) (void)gph_line(ctx, i, i, i, i);
  file_write_hook = nullptr;
  EXPECT_EQ(ctx->stream.mode, GPH_MODE_DEAD);
  // Only the recording stops: the last line still reached the device.
  EXPECT_EQ(lines().back(), "line 1999 1999 1999 1999");
  EXPECT_TRUE(gph_stream_rewind(&ctx->stream));
}

// Reading while writing, or writing while reading.
TEST_F(GphStreamTest, ReadsOutsideReadingFail) {
  page();
  EXPECT_EQ(gph_stream_getc(&ctx->stream), -1);
  EXPECT_EQ(ctx->stream.error, GPH_ERR_NOT_READ);
  EXPECT_EQ(gph_stream_get_double(&ctx->stream), -1.0);
  // The failed reads do not spoil the stream. Rewinding switches it from writing to reading, and
  // false means success.
  ASSERT_FALSE(gph_stream_rewind(&ctx->stream));
  const int32_t held_now = ctx->stream.count;
  (void)gph_line(ctx, 1, 1, 1, 1);  // ignored until the next page
  EXPECT_EQ(ctx->stream.count, held_now);
}

// ---- the spill file ------------------------------------------------------

std::string spill_name(int32_t serial) {
  char buf[TMP_PATH_SIZE];
  tmp_pathname(buf, 'G', serial);
  (void)path_absolute(buf, sizeof buf);
  return buf;
}

TEST_F(GphStreamTest, TheSpillFileIsNamedByTheSerialAndPrivate) {
  const std::string name = spill_name(0);
  {
    FILE *f = fopen(name.c_str(), "w");
    ASSERT_TRUE(f);
    fputs("stale graph", f);
    fclose(f);
  }
  page();
  EXPECT_EQ(std::string(ctx->stream.path), name);
  EXPECT_EQ(name.rfind('/', 0), 0u);
  struct stat st;
  // lstat looks at the name itself, so a link left there would not pass as the regular file it
  // points to.
  ASSERT_EQ(lstat(name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  gph_stream_close(&ctx->stream);
  EXPECT_EQ(file_size(name.c_str()), -1);
  EXPECT_EQ(ctx->stream.mode, GPH_MODE_DEAD);
}

TEST_F(GphStreamTest, ALinkPlantedAtTheNameIsRemovedNotFollowed) {
  const std::string name = spill_name(0);
  {
    FILE *f = fopen("victim", "w");
    ASSERT_TRUE(f);
    fputs("keep me", f);
    fclose(f);
  }
  // A relative target would be resolved from the folder of the link, so it is made absolute.
  const std::string victim = std::filesystem::absolute("victim");
  ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
  page();
  // About 27,000 bytes, enough to force a spill; a followed link would show up as a changed
  // victim.
  for (int i = 0; i < 3000; ++i) (void)gph_line(ctx, i, i, i, i);
  struct stat st;
  ASSERT_EQ(lstat(name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(test_read_file(victim), "keep me");
}

// A temporary folder that has gone: the graph is drawn but not recorded,
// and a replay finds no data.
TEST_F(GphStreamTest, ASpillFileThatCannotBeMadeLeavesTheGraphUnrecorded) {
  const std::string saved = getenv("NUVRATMP");
  const std::string gone = std::filesystem::absolute("gone");
  std::filesystem::create_directory(gone);
  setenv("NUVRATMP", gone.c_str(), 1);
  tmp_erase_marker();
  ASSERT_TRUE(tmp_init_dir());
  ASSERT_EQ(std::string(tmp_dir()), gone + "/");
  // The folder has to exist while tmp_init_dir() runs and goes only afterwards, so that creating
  // the spill file is the step that fails.
  std::filesystem::remove_all(gone);

  page();
  (void)gph_line(ctx, 1, 2, 3, 4);
  (void)gph_page_end(ctx);
  EXPECT_EQ(ctx->stream.error, GPH_ERR_CREATE);
  EXPECT_FALSE(ctx->stream.is_open);
  EXPECT_EQ(lines(), (std::vector<std::string>{"header 132 33 2", "page 32000 21333 6 4 255 255 255",
                                               "line 1 2 3 4", "end"}));
  EXPECT_EQ(replay(), GPH_RC_READ);
  EXPECT_TRUE(rec.trace.empty());
  {
    qstream *q = qstream_new();
    RecordingSink sink;
    qstream_set_sink(q, RecordingSink::fn, &sink);
    qstream *was = out_current;
    out_current = q;
    EXPECT_EQ(gph_read_error(GPH_RC_READ, nullptr), 692);
    // Put back before q is closed, or later output would go to a closed stream.
    out_current = was;
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"error reading gph file"}));
    qstream_close(q);
  }
  setenv("NUVRATMP", saved.c_str(), 1);
  ASSERT_TRUE(tmp_init_dir());
}

}  // namespace
