// Text streams: line ends folded, long lines in pieces, sticky errors, and
// copytextfile with its messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/textstream.h"
#include "engine/output/output.h"
#include "support/recorder.h"
#include "core/scratch_dir.h"

// Every piece fstream_getline returns, with a buffer of size bytes.
static std::vector<std::string> pieces(const std::string &file, int size) {
  TextStream s;
  EXPECT_FALSE(fstream_open(&s, file.c_str(), TS_READ, false));
  std::vector<std::string> out;
  std::vector<char> buf((size_t)size);
  int n;
  // A positive return is the length of a piece, so the loop also stops on an error code. The check
  // for 0 after it tells the end of the file from a failed read.
  while ((n = fstream_getline(&s, buf.data(), size)) > 0) {
    // The length leaves out the NUL, which must lie inside the buffer, so a piece holds at most
    // size - 1 bytes.
    EXPECT_EQ(buf[(size_t)n], 0);
    out.emplace_back(buf.data(), (size_t)n);
  }
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(fstream_close(&s));
  return out;
}

// CR LF and LF CR are taken as pairs, while two equal characters are two line ends. In
// "a\r\n\r\nb\r\n" the first pair ends "a" and the second makes an empty line. The closing "d" of
// the first case has no line end and still comes back as "d\n".
TEST(TextStream, FoldsEveryLineEnd) {
  ScratchDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a\n", "b\n", "c\n", "d\n"}},
      {"a\n\rb\n", {"a\n", "b\n"}},  // LF CR is one line end
      {"a\n\nb", {"a\n", "\n", "b\n"}},
      {"a\r\n\r\nb\r\n", {"a\n", "\n", "b\n"}},
      {"\r\r", {"\n", "\n"}},
      {"", {}},
  };
  for (const Case &c : cases) {
    ScratchDir::write(dir / "f", c.bytes);
    EXPECT_EQ(pieces(dir / "f", 64), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(TextStream, LongLinesComeInPieces) {
  ScratchDir dir;
  ScratchDir::write(dir / "f", std::string(3000, 'x') + "\nnext\n");
  // A buffer of 1024 holds 1023 bytes and the NUL, so the 3000 x's come as 1023 + 1023 + 954, and
  // only the last of these pieces carries the "\n".
  std::vector<std::string> got = pieces(dir / "f", 1024);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], std::string(1023, 'x'));
  EXPECT_EQ(got[1], std::string(1023, 'x'));
  EXPECT_EQ(got[2], std::string(954, 'x') + "\n");
  EXPECT_EQ(got[3], "next\n");

  // A last line without a line end gets its "\n" also when it filled the
  // previous piece exactly.
  ScratchDir::write(dir / "g", std::string(1023, 'y'));
  got = pieces(dir / "g", 1024);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], "\n");
}

// The return value is 2 for a line that was cut, 1 for a whole line and 0 at the end of the file.
// The text comes without its "\n", unlike that of fstream_getline.
TEST(TextStream, GetlineTruncDropsTheRest) {
  ScratchDir dir;
  ScratchDir::write(dir / "f", std::string(3000, 'x') + "\n" + std::string(1023, 'e') + "\nlast");
  TextStream s;
  ASSERT_FALSE(fstream_open(&s, (dir / "f").c_str(), TS_READ, false));
  char buf[1024];
  // The other 1977 x's are read and dropped, so the next call starts at the line of e's.
  EXPECT_EQ(fstream_getline_trunc(&s, buf, sizeof buf), 2);
  EXPECT_EQ(std::string(buf), std::string(1023, 'x'));
  EXPECT_EQ(fstream_getline_trunc(&s, buf, sizeof buf), 1);  // fits exactly
  EXPECT_EQ(std::string(buf), std::string(1023, 'e'));
  EXPECT_EQ(fstream_getline_trunc(&s, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "last");
  EXPECT_EQ(fstream_getline_trunc(&s, buf, sizeof buf), 0);
  EXPECT_FALSE(fstream_close(&s));
}

TEST(TextStream, GetcUngetAndEndOfFile) {
  ScratchDir dir;
  ScratchDir::write(dir / "f", "a\xff");
  TextStream s;
  ASSERT_FALSE(fstream_open(&s, (dir / "f").c_str(), TS_READ, false));
  EXPECT_EQ(fstream_getc(&s), 'a');
  fstream_unget(&s, 'a');
  EXPECT_EQ(fstream_getc(&s), 'a');
  // The byte must come back as 255. Passed through a signed char it would be -1 and could be taken
  // for a negative code.
  EXPECT_EQ(fstream_getc(&s), 0xff);
  EXPECT_EQ(fstream_getc(&s), TS_EOF);
  EXPECT_EQ(fstream_getc(&s), TS_EOF);
  // Three calls returned a byte, but the one put back counts once and the reads at the end of the
  // file add nothing.
  EXPECT_EQ(s.count, 2);
  EXPECT_FALSE(fstream_close(&s));
  EXPECT_TRUE(fstream_close(&s));  // not open any more
}

// Reading a directory fails at the first read; the error stays.
TEST(TextStream, ReadErrorIsSticky) {
  ScratchDir dir;
  TextStream s;
  // A directory is no text: refused when it is opened.
  EXPECT_TRUE(fstream_open(&s, dir.path.c_str(), TS_READ, false));
  // A file whose every read fails (address 0 is not mapped: EIO).
  ASSERT_FALSE(fstream_open(&s, "/proc/self/mem", TS_READ, false));
  EXPECT_EQ(fstream_getc(&s), TS_READERR);
  EXPECT_EQ(fstream_getc(&s), TS_READERR);
  char buf[16];
  EXPECT_EQ(fstream_getline(&s, buf, sizeof buf), TS_READERR);
  // The close reports the earlier read error too, so a caller that checks only the close still
  // learns of it.
  EXPECT_TRUE(fstream_close(&s));
}

TEST(TextStream, WriteErrorIsSticky) {
  TextStream s;
  // On Linux every write to /dev/full fails for lack of space. It is opened for append because
  // TS_WRITE refuses a file that exists.
  ASSERT_FALSE(fstream_open(&s, "/dev/full", TS_APPEND, false));
  EXPECT_EQ(fstream_puts(&s, "x"), -1);
  // An empty text has nothing to write, so this -1 can come only from the error kept from the call
  // before.
  EXPECT_EQ(fstream_puts(&s, ""), -1);
  EXPECT_TRUE(fstream_close(&s));

  ScratchDir dir;
  ASSERT_FALSE(fstream_open(&s, (dir / "ok").c_str(), TS_WRITE, false));
  EXPECT_EQ(fstream_puts(&s, "one "), 0);
  EXPECT_EQ(fstream_puts(&s, "two"), 0);
  char buf[8];
  EXPECT_EQ(fstream_getline(&s, buf, sizeof buf), -1);  // not open for reading
  // The refused read is not kept as an error: the close succeeds and both texts are in the file.
  EXPECT_FALSE(fstream_close(&s));
  EXPECT_EQ(ScratchDir::read(dir / "ok"), "one two");
}

TEST(TextStream, OpenModes) {
  ScratchDir dir;
  ScratchDir::write(dir / "old", "keep");
  TextStream s;
  EXPECT_TRUE(fstream_open(&s, (dir / "old").c_str(), TS_WRITE, false));  // never overwrites
  // After a refused open the stream is marked with state 2, and a write to it returns -1.
  EXPECT_EQ(s.state, 2);
  EXPECT_EQ(fstream_puts(&s, "x"), -1);
  EXPECT_TRUE(fstream_open(&s, (dir / "missing").c_str(), TS_READ, false));
  // Append needs an existing file and does not create one.
  EXPECT_TRUE(fstream_open(&s, (dir / "missing").c_str(), TS_APPEND, false));

  ASSERT_FALSE(fstream_open(&s, (dir / "old").c_str(), TS_APPEND, false));
  EXPECT_EQ(fstream_puts(&s, "\nmore"), 0);
  EXPECT_FALSE(fstream_close(&s));
  EXPECT_EQ(ScratchDir::read(dir / "old"), "keep\nmore");

  ASSERT_FALSE(fstream_open(&s, (dir / "old").c_str(), TS_READWRITE, false));
  char buf[16];
  // Read-write starts at the beginning of the file and leaves its content alone: "keep" and its
  // "\n" make 5.
  EXPECT_EQ(fstream_getline(&s, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "keep\n");
  EXPECT_FALSE(fstream_close(&s));
}

// Descriptor 0 is a descriptor like any other, not a failed open.
TEST(TextStream, DescriptorZeroIsValid) {
  ScratchDir dir;
  ScratchDir::write(dir / "f", "zero\n");
  int saved = dup(0);
  ASSERT_GE(saved, 0);
  // POSIX gives a new file the lowest free descriptor, so with 0 closed the next open gets 0.
  close(0);
  TextStream s;
  bool failed = fstream_open(&s, (dir / "f").c_str(), TS_READ, false);
  int fd = s.fd;
  char buf[16] = "";
  // -9 stands for a failed open, so n cannot pass for a line length or the end of the file.
  int n = failed ? -9 : fstream_getline(&s, buf, sizeof buf);
  if (!failed) fstream_close(&s);
  // Standard input is put back before anything is checked, so the later tests find it as it was.
  dup2(saved, 0);
  close(saved);
  EXPECT_FALSE(failed);
  EXPECT_EQ(fd, 0);
  EXPECT_EQ(n, 5);
  EXPECT_STREQ(buf, "zero\n");
}

TEST(CopyTextFile, WritesCrLfLineEnds) {
  ScratchDir dir;
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},
      {std::string(3000, 'x') + "\n", std::string(3000, 'x') + "\r\n"},
      {"", ""},
  };
  int i = 0;
  for (const Case &c : cases) {
    // Each case needs a new target, since copytextfile refuses one that exists.
    std::string to = dir / ("out" + std::to_string(i++));
    ScratchDir::write(dir / "in", c.in);
    OutputRecorder rec;
    EXPECT_EQ(copytextfile((dir / "in").c_str(), to.c_str(), true), 0);
    EXPECT_EQ(ScratchDir::read(to), c.out);
    // A copy that succeeds prints nothing, even with messages asked for.
    EXPECT_EQ(rec.all(), "");
  }
}

TEST(CopyTextFile, Failures) {
  ScratchDir dir;
  std::string src = dir / "src", missing = dir / "missing", target = dir / "target";
  ScratchDir::write(src, "a\n");
  ScratchDir::write(target, "old");
  OutputRecorder rec;
  // Set to a class other than OUT_ERROR, so that the check further down can see that the error
  // messages put it back.
  out_class = OUT_RESULT;

  EXPECT_EQ(copytextfile(missing.c_str(), (dir / "new").c_str(), true), 601);
  EXPECT_EQ(rec.all(), missing + " could not be opened for read by copytextfile\n");
  EXPECT_EQ(rec.writes[0].cls, OUT_ERROR);
  EXPECT_FALSE(ScratchDir::exists(dir / "new"));

  rec.clear();
  EXPECT_EQ(copytextfile(src.c_str(), target.c_str(), true), 603);
  EXPECT_EQ(rec.all(), target + " could not be opened for write by copytextfile\n");
  EXPECT_EQ(ScratchDir::read(target), "old");

  // The source is a directory: refused when it is opened.
  rec.clear();
  std::string partial = dir / "partial";
  EXPECT_EQ(copytextfile(dir.path.c_str(), partial.c_str(), true), 601);
  EXPECT_EQ(rec.all(), dir.path + " could not be opened for read by copytextfile\n");
  EXPECT_FALSE(ScratchDir::exists(partial));

  // The source opens but every read fails: the copy is never put in place.
  rec.clear();
  // Here the failure comes after the open, hence 692 and not the 601 of a source that cannot be
  // opened.
  EXPECT_EQ(copytextfile("/proc/self/mem", partial.c_str(), true), 692);
  EXPECT_EQ(rec.all(), "error reading from /proc/self/mem (copytextfile)\n");
  EXPECT_FALSE(ScratchDir::exists(partial));
  int entries = 0;
  for (auto &e : std::filesystem::directory_iterator(dir.path)) (void)e, ++entries;
  // Just src and target may remain in the directory.
  EXPECT_EQ(entries, 2) << "a temporary file was left behind";
  EXPECT_EQ(out_class, OUT_RESULT);  // the caller's class is back

  rec.clear();
  // With the last argument false the codes stay the same and no message is written.
  EXPECT_EQ(copytextfile(missing.c_str(), (dir / "new").c_str(), false), 601);
  EXPECT_EQ(copytextfile(src.c_str(), target.c_str(), false), 603);
  EXPECT_EQ(rec.all(), "");
}
