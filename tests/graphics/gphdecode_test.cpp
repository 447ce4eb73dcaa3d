// The decoder on as-is files (tests/graphics/asis, written by
// tools/gph_fixtures.py): header versions, foreign and cut files, byte
// order 1, damaged lengths refused with nothing copied, and the messages of
// the read errors.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/output/output.h"
#include "gph_fixture.h"
#include "output/stream_fixture.h"
#include "support/files.h"

namespace {

// NUVRA_TEST_SRC names the source root. Without it the path starts at "..", so the test must then
// run from a directory directly below that root.
std::string fixture(const char *name) {
  const char *src = getenv("NUVRA_TEST_SRC");
  return std::string(src ? src : "..") + "/tests/graphics/asis/" + name;
}

// Each test reads an as-is file through its own stream into the context of GphTest, whose trace
// records what was drawn, while messages go to a recording sink in place of the normal output.
class GphDecode : public GphTest {
 protected:
  std::unique_ptr<GphStream> s = std::make_unique<GphStream>();
  qstream *q = nullptr;
  RecordingSink sink;
  qstream *was = nullptr;
  void SetUp() override {
    GphTest::SetUp();
    q = qstream_new();
    qstream_set_sink(q, RecordingSink::fn, &sink);
    q->linesize = q->par_width = 200;
    // out_current is shared by the whole program, so the old stream is kept here and put back in
    // TearDown before q is closed; otherwise later output would go to a closed stream.
    was = out_current;
    out_current = q;
  }
  void TearDown() override {
    out_current = was;
    qstream_close(q);
    gph_stream_close(s.get());
    GphTest::TearDown();
  }
  // Reads the file as a translator does, through a descriptor of its own;
  // the decoding result.
  int decode(const char *name) {
    *s = GphStream{};
    s->fd = open(fixture(name).c_str(), O_RDONLY);
    s->external = 1;
    // A file that cannot be opened gives -1, which no row of the table expects, so a missing
    // fixture shows up as a failure and not as a decoding result.
    if (s->fd < 0 || gph_stream_open(s.get(), nullptr)) return -1;
    const int rc = gph_decode_all(ctx, s.get());
    (void)gdev_end(ctx);
    return rc;
  }
  // The message lines joined with blanks (paragraphs may wrap).
  std::string message() const {
    std::string m;
    for (const std::string &l : sink.lines()) m += (m.empty() ? "" : " ") + l;
    return m;
  }
};

// The loop's code and the command's return code are checked apart: a cut file, for instance, ends
// the loop with 691 but is reported as 692.
struct Case {
  const char *file;
  int result;  // of the decoding loop
  int rc;      // of gph_read_error
  const char *message;
};

const Case cases[] = {
    {"v0.gph", 1, 0, ""},
    {"v8.gph", 1, 0, ""},
    {"v5.gph", 6001, 610,
     "f.gph old gph format; type graph using oldfile, saving(newfile) to convert to modern format"},
    {"v40.gph", 6002, 610,
     "f.gph is from an updated version of Nuvra 10; type update all to obtain the latest updates"},
    {"v70.gph", 6003, 610, "f.gph is from a newer release of Nuvra"},
    {"mark131.gph", 6000, 610, "f.gph not Nuvra gph as-is format"},
    {"op62.gph", 6000, 610, "f.gph not Nuvra gph as-is format"},
    {"cut.gph", 691, 692, "error reading gph file"},
    {"noend.gph", 691, 692, "error reading gph file"},
    // Lengths beyond their field, zero or negative: refused.
    {"text0.gph", 6000, 610, "f.gph not Nuvra gph as-is format"},
    {"textneg.gph", 6000, 610, "f.gph not Nuvra gph as-is format"},
    {"text505.gph", 6000, 610, "f.gph not Nuvra gph as-is format"},
    {"font132.gph", 6000, 610, "f.gph not Nuvra gph as-is format"},
    {"fmt52.gph", 6000, 610, "f.gph not Nuvra gph as-is format"},
    {"dash20.gph", 6000, 610, "f.gph not Nuvra gph as-is format"},
    // The largest that fit.
    {"text504.gph", 1, 0, ""},
    {"font131.gph", 1, 0, ""},
    {"sleepneg.gph", 1, 0, ""},
};

TEST_F(GphDecode, FilesAndTheirResults) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // The sink and the trace go on growing across files of one test, so both are emptied before
    // each file is read.
    sink.calls.clear();
    rec.trace.clear();
    EXPECT_EQ(decode(c.file), c.result);
    // The expected code is passed on, not the decoded one, so a wrong decoding result does not
    // also upset the check of the message.
    EXPECT_EQ(gph_read_error(c.result, "f.gph"), c.rc);
    EXPECT_EQ(message(), c.message);
    if (c.rc == 0) {
      // The last line is "end output", written after the loop has ended, so the file's own end
      // record is the one before it.
      EXPECT_EQ(lines().at(lines().size() - 2), "end");
    }
    // decode() overwrites the stream with an empty one, so an open descriptor has to be closed
    // before the next file.
    gph_stream_close(s.get());
  }
}

TEST_F(GphDecode, WithoutAFileNameTheMessageNamesAGraph) {
  EXPECT_EQ(gph_read_error(decode("op62.gph"), nullptr), 610);
  EXPECT_EQ(message(), "graph not Nuvra gph as-is format");
  sink.calls.clear();
  // Here the code is given directly, with no file read. With a null name this message begins with
  // "file", where the one above begins with "graph"; rfind at position 0 compares the beginning
  // only.
  EXPECT_EQ(gph_read_error(GPH_RC_OLDER, nullptr), 610);
  EXPECT_EQ(message().rfind("file old gph format", 0), 0u);
}

// The two codes of the old-graph reader, and any other failure.
TEST_F(GphDecode, TheOtherMessages) {
  struct Message {
    int code, rc;
    const char *name, *text;
  };
  for (const Message &m : {
           Message{GPH_RC_ASIS, 610, "g.gph", "g.gph is an as-is file; use -graph use- to open it"},
           Message{GPH_RC_NOT_ASIS, 610, nullptr,
                   "gph file is not an as-is file; use -graph7 using- to open it"},
           Message{GPH_RC_NEWER, 610, nullptr, "gph file is from a newer release of Nuvra"},
           Message{5, 692, "g.gph", "error reading gph file"},
       }) {
    sink.calls.clear();
    EXPECT_EQ(gph_read_error(m.code, m.name), m.rc) << m.code;
    EXPECT_EQ(message(), m.text);
  }
}

TEST_F(GphDecode, VersionZeroReadsAsAGdiGraph) {
  EXPECT_EQ(decode("v0.gph"), 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"header 132 0 2", "page 32000 21333 6 4 255 255 255",
                                               "line 10 20 30 40", "end", "end output"}));
}

TEST_F(GphDecode, ByteOrderOneReversesNumbersNotBytesOrText) {
  EXPECT_EQ(decode("order1.gph"), 1);
  // 70000 and 100000 do not fit in 16 bits, and -5 and -300 carry a sign, so a number reversed at
  // the wrong width or without its sign would change these lines.
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "header 132 33 1",
                         "page 32000 21333 6 4 255 255 255",
                         "setting textangle 450",
                         "setting linergb 1 2 3",
                         "setting textsize 9.5",
                         "pointcloud 3 1 2 70000 -5 12 100000",
                         "sleep 1234",
                         "line -300 400 500 32000",
                         "text 7 8 3 abc",
                         "end",
                         "end output",
                     }));
}

TEST_F(GphDecode, DamagedLengthsCopyNothing) {
  // Both fields are filled with a known letter first, so that a refused length which had still
  // copied its bytes would leave a trace.
  std::memset(ctx->op_text, 'q', sizeof ctx->op_text);
  std::memset(ctx->op_font, 'q', sizeof ctx->op_font);
  for (const char *f : {"text0.gph", "textneg.gph", "text505.gph", "font132.gph"}) {
    EXPECT_EQ(decode(f), GPH_RC_DAMAGED) << f;
    gph_stream_close(s.get());
  }
  EXPECT_EQ(ctx->op_text[0], 'q');
  EXPECT_EQ(ctx->op_font[0], 'q');
  // The largest text and font fill their fields exactly.
  EXPECT_EQ(decode("text504.gph"), 1);
  // The length in the file counts the closing zero: 504 stored bytes are 503 characters, and
  // likewise 131 bytes of font name are 130.
  EXPECT_EQ(ctx->op_text_len, 503);
  EXPECT_EQ(std::strlen(ctx->op_text), 503u);
  gph_stream_close(s.get());
  EXPECT_EQ(decode("font131.gph"), 1);
  EXPECT_EQ(std::strlen(ctx->op_font), 130u);
  EXPECT_EQ(std::strlen(ctx->textfont), (size_t)GPH_FONT_MAX);
}

TEST_F(GphDecode, ANegativeSleepIsNone) {
  EXPECT_EQ(decode("sleepneg.gph"), 1);
  EXPECT_EQ(lines().at(2), "sleep 0");
}

// Opened by its path, a file is read and left in place when the stream
// closes: only a spill file is deleted.
TEST_F(GphDecode, AFileOpenedByPathIsNotDeletedOnClosing) {
  // A copy is opened, so that a mistake in closing could not delete the fixture itself.
  const std::string copy = "copy.gph";
  test_write_file(copy, test_read_file(fixture("v8.gph")));
  *s = GphStream{};
  s->external = 1;
  ASSERT_FALSE(gph_stream_open(s.get(), copy.c_str()));
  // A stream that is already open refuses a second open. The first one stays usable: once the
  // error code is cleared, the file decodes to its end.
  EXPECT_TRUE(gph_stream_open(s.get(), copy.c_str()));
  EXPECT_EQ(s->error, GPH_ERR_OPEN);
  s->error = 0;
  EXPECT_EQ(gph_decode_all(ctx, s.get()), 1);
  gph_stream_close(s.get());
  EXPECT_EQ(file_size(copy.c_str()), (off_t)test_read_file(fixture("v8.gph")).size());
  *s = GphStream{};
  EXPECT_TRUE(gph_stream_open(s.get(), "no such file.gph"));
  EXPECT_EQ(s->error, GPH_ERR_CREATE);
}

}  // namespace
