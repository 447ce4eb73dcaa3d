// Do-file line reader: comments, continuation, #delimit, tabs, line ends,
// the last line without a line end, the echo rule and the line limit.
#include "engine/interp/dofile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/scratch_dir.h"
#include "engine/interp/sources.h"
#include "engine/output/output.h"
#include "support/recorder.h"

namespace {

// Reads every logical line of bytes; the last entry is the end marker.
struct ReadResult {
  // Logical lines in reading order, without the final call that reports the end.
  std::vector<std::string> lines;
  // Status of the last call. It stays DOFILE_MORE if the file could not be opened or the loop ran
  // out of turns, so a comparison with DOFILE_END then fails.
  int eof = DOFILE_MORE;
};

// Writes bytes to a scratch file and calls dofile_read_line until its status is no longer
// DOFILE_MORE. max is both the buffer size and the limit given to the reader; current makes this
// reader the current do-file, which the echo depends on.
ReadResult read_all(const std::string &bytes, bool semicolon, int max = 1000,
                    bool current = false) {
  ScratchDir dir;
  const std::string file = dir / "t.do";
  ScratchDir::write(file, bytes);
  int rc = -1;
  txtrd *rd = txtrd_open(file.c_str(), &rc);
  EXPECT_NE(rd, nullptr);
  EXPECT_EQ(rc, 0);
  ReadResult r;
  // EXPECT_NE above does not leave the function, so a null reader has to be stopped here.
  if (!rd) return r;
  if (current) src_reader = rd;
  std::vector<char> buf((size_t)max);
  // A reader that never reports an end would loop for good; 100 calls are more than these inputs
  // need.
  for (int guard = 0; guard < 100; ++guard) {
    const int n = dofile_read_line(buf.data(), rd, max, semicolon, &r.eof);
    // The call that reports the end must bring no text: length 0 and an empty buffer.
    if (r.eof != DOFILE_MORE) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(buf[0], 0);
      break;
    }
    // The returned length must agree with the terminator, which catches a missing or an embedded
    // NUL.
    EXPECT_EQ((size_t)n, std::string(buf.data()).size());
    r.lines.emplace_back(buf.data(), (size_t)n);
  }
  // The global has to let go of the reader before it is closed, or it would point at a closed one.
  if (current) src_reader = nullptr;
  txtrd_close(rd);
  return r;
}

struct LineCase {
  const char *bytes;
  bool semicolon;
  std::vector<std::string> lines;
};

TEST(DofileReadLine, LogicalLines) {
  // In "fo ///" plus "o" the blank before the slashes stays and the line end goes, giving "fo o".
  // Under the semicolon delimiter a line end counts as a blank, so "x // note", "y;" gives "x  y"
  // with two. "#delimit cr" ends at its line end even there, and the x after it has no semicolon
  // and is dropped. Bytes 01 and ff vanish while 7f stays; that literal is split so that b is not
  // taken as a hex digit.
  const LineCase cases[] = {
      {"fo/* a /* b */ c */o\n", false, {"foo"}},
      {"fo ///\no\n", false, {"fo o"}},
      {"fo ///   comment\no\n", false, {"fo o"}},
      {"fo\no;\n", true, {"fo o"}},
      {"#delimit cr\nx\n", true, {"#delimit cr"}},
      {"a; b;\n", true, {"a", "b"}},
      {"a//b c\n", false, {"a//b c"}},
      {"x // note\ny\n", false, {"x ", "y"}},
      {"x // note\ny;\n", true, {"x  y"}},
      {"abc\td\n", false, {"abc     d"}},
      {"\tq\n", false, {"        q"}},
      {"a /* x\ny */ b\n", false, {"a  b"}},
      {"di \"/*\" // x\n", false, {"di \"/*\" "}},
      {"di \"a;b\" c;\n", true, {"di \"a;b\" c"}},
      {"di `\"a \"/*\" '\"' c\n", false, {"di `\"a \"/*\" '\"' c"}},
      {"a\r\nb\r\nc\rd\n", false, {"a", "b", "c", "d"}},
      {"a\x01\x7f""b\xff\n", false, {"a\x7f""b"}},
      {"*/ x\n", false, {"*/ x"}},
      {"foo", false, {}},
      {"a\nfoo", false, {"a"}},
      {"\n  \n", false, {"", "  "}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes);
    const ReadResult r = read_all(c.bytes, c.semicolon);
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.eof, DOFILE_END);
  }
}

TEST(DofileReadLine, LineEndsReadAlike) {
  const std::string lf = "a ///\nb\n* c\n\nd // e\n";
  std::string crlf, cr;
  for (char ch : lf) {
    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    cr += ch == '\n' ? '\r' : ch;
  }
  // The LF reading is the yardstick, so this test shows agreement between the three line ends; the
  // expected texts themselves are pinned in LogicalLines.
  const auto want = read_all(lf, false).lines;
  EXPECT_EQ(read_all(crlf, false).lines, want);
  EXPECT_EQ(read_all(cr, false).lines, want);
}

// Text of the input-class writes, and of the error-class writes.
std::string texts(const OutputRecorder &rec, unsigned char cls) {
  std::string s;
  // Joining the writes in order makes the result independent of how the output was cut into
  // pieces.
  for (const auto &w : rec.writes)
    if (w.cls == cls) s += w.text;
  return s;
}

TEST(DofileReadLine, EchoesPhysicalLinesOfTheCurrentFile) {
  OutputRecorder rec;
  read_all("fo ///\no\nx;\n", false, 1000, true);
  // The echo keeps what the logical line loses, such as the slashes, and marks a continuation with
  // "> ".
  EXPECT_EQ(texts(rec, OUT_INPUT), "fo ///\n> o\nx;\n");
  rec.clear();
  read_all("fo\no;\n", true, 1000, true);
  EXPECT_EQ(texts(rec, OUT_INPUT), "fo\n> o;\n");
  rec.clear();
  // Not the current do-file (a dialog file): no echo.
  read_all("fo\n", false);
  EXPECT_EQ(rec.all(), "");
}

TEST(DofileReadLine, NoEchoWhereTextIsHidden) {
  OutputRecorder rec;
  out_threshold = 3;
  read_all("fo\n", false, 1000, true);
  // The global threshold goes back before the check, so a failure cannot leave output hidden for
  // later tests.
  out_threshold = 0;
  EXPECT_EQ(rec.all(), "");
}

TEST(DofileReadLine, LongEchoComesInPieces) {
  OutputRecorder rec;
  // 1200 characters exceed two pieces of 500, so at least three writes are needed, while the limit
  // of 2000 still lets the line through whole.
  const std::string line(1200, 'k');
  const ReadResult r = read_all(line + "\n", false, 2000, true);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], line);
  EXPECT_EQ(texts(rec, OUT_INPUT), line + "\n");
  for (const auto &w : rec.writes) EXPECT_LE(w.text.size(), 500u);
}

TEST(DofileReadLine, LineTooLongEndsTheFile) {
  OutputRecorder rec;
  // A limit of 8 leaves room for 7 characters and the terminator. The echo therefore stops at
  // "abcdefg", and "next" is never delivered because the error ends the reading.
  const ReadResult r = read_all("abcdefghijkl\nnext\n", false, 8, true);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(r.eof, DOFILE_TOO_LONG);
  EXPECT_EQ(texts(rec, OUT_ERROR), "input too long\n");
  EXPECT_EQ(texts(rec, OUT_INPUT), "abcdefg\n");
}

TEST(Txtrd, MissingFileGivesTheFileLayersCode) {
  OutputRecorder rec;
  int rc = 0;
  EXPECT_EQ(txtrd_open("/nonexistent/nosuch.do", &rc), nullptr);
  EXPECT_EQ(rc, 601);
  EXPECT_NE(rec.all().find("not found"), std::string::npos);
}

TEST(Txtrd, ReadsAcrossBlocksWithPushBack) {
  ScratchDir dir;
  // With one byte less than a block of a's, the CR is the last byte of the first block and the LF
  // the first of the second.
  std::string bytes(TXTRD_BLOCK - 1, 'a');
  bytes += "\r\nz";  // the CR LF straddles the block boundary
  ScratchDir::write(dir / "b.txt", bytes);
  int rc;
  txtrd *rd = txtrd_open((dir / "b.txt").c_str(), &rc);
  ASSERT_NE(rd, nullptr);
  for (int i = 0; i < TXTRD_BLOCK - 1; ++i) ASSERT_EQ(txtrd_getc(rd), 'a');
  // The pair must come back as one line end, although the reader has to fetch a new block to see
  // the LF.
  EXPECT_EQ(txtrd_getc(rd), '\n');
  // A pushed-back character comes out before the next byte of the file, and z is not lost.
  txtrd_unget(rd, 'q');
  EXPECT_EQ(txtrd_getc(rd), 'q');
  EXPECT_EQ(txtrd_getc(rd), 'z');
  EXPECT_EQ(txtrd_getc(rd), -1);
  EXPECT_EQ(txtrd_rawgetc(rd), -1);
  txtrd_close(rd);
}

}  // namespace
