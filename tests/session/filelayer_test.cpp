// The file layer: open flags and their messages, appending, the file
// messages, the buffered byte reader, the sticky writer and directories.
#include "engine/session/filelayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/output/output.h"
#include "session/session_dir.h"
#include "support/unprivileged.h"
#include "support/scoped_env.h"

using FileLayer = SessionDir;

// file_open edits the name in place, so it needs a writable buffer. Taking the string by value
// gives each call its own copy and lets tests pass literals; a test that wants to see the edited
// name uses a char array instead.
static int open_name(std::string name, int flags) { return file_open(name.data(), flags); }

TEST_F(FileLayer, OnlyALeadingQuoteIsDropped) {
  write_file("a.txt", "A");
  char name[] = "\"a.txt";
  int fd = file_open(name, FO_READ);
  ASSERT_GE(fd, 0);
  EXPECT_STREQ(name, "a.txt");
  file_close(fd);
  OutputRecorder rec;
  // The closing quote stays part of the name, so the lookup is for a file called a.txt" and fails
  // although a.txt exists.
  char quoted[] = "\"a.txt\"";
  EXPECT_EQ(file_open(quoted, FO_READ), -601);
  EXPECT_EQ(shown_text(rec), "file a.txt\" not found");
}

TEST_F(FileLayer, WritingRefusesAnExistingFileUnlessReplacing) {
  write_file("old.txt", "keep");
  OutputRecorder rec;
  // A refusal comes back as the negated message code, here 602, so any result of 0 or more is a
  // descriptor.
  EXPECT_EQ(open_name("old.txt", FO_WRITE), -602);
  EXPECT_EQ(shown_text(rec), "file old.txt already exists");
  EXPECT_EQ(rec.writes.back().cls, OUT_ERROR);
  EXPECT_EQ(read_file("old.txt"), "keep");
  rec.clear();
  EXPECT_EQ(open_name("old.txt", FO_WRITE | FO_QUIET), -602);
  EXPECT_TRUE(rec.writes.empty());

  int fd = open_name("old.txt", FO_WRITE | FO_REPLACE);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(rec.writes.empty());
  ASSERT_EQ(write(fd, "new", 3), 3);
  // The bytes take the old file's place when the descriptor is closed, so the content is checked
  // only after this.
  file_close(fd);
  EXPECT_EQ(read_file("old.txt"), "new");
}

TEST_F(FileLayer, ReplacingAMissingFileNotesItAndCreatesIt) {
  mode_t old = umask(022);
  OutputRecorder rec;
  int fd = open_name("made.txt", FO_WRITE | FO_REPLACE);
  // The umask belongs to the whole process. It is put back before the first assertion, which would
  // otherwise leave the test with 022 still set.
  umask(old);
  ASSERT_GE(fd, 0);
  file_close(fd);
  EXPECT_EQ(shown_text(rec), "(note: file made.txt not found)");
  EXPECT_EQ(rec.writes.front().cls, OUT_TEXT);
  struct stat st;
  ASSERT_EQ(stat("made.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // a user's file: 0666 less the umask
}

TEST_F(FileLayer, ReadingAMissingFile) {
  OutputRecorder rec;
  // The class is set to something other than OUT_ERROR, so that a message which switched the class
  // and did not switch it back would show.
  unsigned char cls = out_class = OUT_RESULT;
  EXPECT_EQ(open_name("nope.dta", FO_READ), -601);
  EXPECT_EQ(shown_text(rec), "file nope.dta not found");
  EXPECT_EQ(out_class, cls) << "the caller's output class is restored";
  rec.clear();
  EXPECT_EQ(open_name("nope.dta", FO_READ | FO_QUIET), -601);
  EXPECT_TRUE(rec.writes.empty());
  std::filesystem::create_directory("adir");
  // A folder gives 603 even without FO_REPLACE, not the 602 of an existing file.
  EXPECT_EQ(open_name("adir", FO_WRITE | FO_QUIET), -603);
}

TEST_F(FileLayer, DescriptorZeroIsAFile) {
  write_file("z.txt", "z");
  int saved = dup(0);
  ASSERT_GE(saved, 0);
  // open returns the lowest free descriptor, so with 0 closed the next file gets 0. A test for
  // success written as fd > 0 would fail here. The copy in saved brings standard input back at the
  // end.
  close(0);
  int fd = open_name("z.txt", FO_READ);
  EXPECT_EQ(fd, 0);
  if (fd == 0) file_close(fd);
  // The byte reader closes descriptor 0 too once the file ends.
  bufrd rec;
  ASSERT_FALSE(bufrd_open(&rec, "z.txt"));
  // One byte is less than a block, so the reader already knows the file has ended and closes it
  // while opening. The byte itself is still served from the buffer below.
  EXPECT_EQ(rec.fd, -1) << "a short first block ends the file";
  EXPECT_EQ(fcntl(0, F_GETFD), -1) << "descriptor 0 was left open";
  EXPECT_EQ(bufrd_getc(&rec), 'z');
  EXPECT_EQ(bufrd_getc(&rec), -1);
  dup2(saved, 0);
  close(saved);
}

TEST_F(FileLayer, SearchFindsAPlainNameInTheProfilePlaces) {
  std::filesystem::create_directory("home");
  write_file("home/found.do", "x");
  ScopedEnv home_env("HOME", path("home"));
  // PATH names a folder that does not exist, so a hit cannot come from the machine's own PATH.
  ScopedEnv path_env("PATH", "/nonexistent");
  EXPECT_EQ(open_name("found.do", FO_READ | FO_QUIET), -601);
  int fd = open_name("found.do", FO_READ | FO_SEARCH);
  EXPECT_GE(fd, 0);
  if (fd >= 0) file_close(fd);
  EXPECT_EQ(open_name("./found.do", FO_READ | FO_SEARCH | FO_QUIET), -601)
      << "only plain relative names are searched";
}

TEST_F(FileLayer, DeviceNameLosesItsColon) {
  // The device exists and FO_REPLACE is not given, yet the open succeeds, where an ordinary
  // existing file would be refused with 602.
  int fd = open_name("/dev/null:", FO_WRITE | FO_DEVICE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, "x", 1), 1);
  file_close(fd);
}

TEST_F(FileLayer, AppendCreatesOnlyAMissingFile) {
  OutputRecorder rec;
  int fd = open_name("log.txt", FO_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(shown_text(rec), "(note: file log.txt not found)");
  ASSERT_EQ(write(fd, "one\n", 4), 4);
  file_close(fd);
  rec.clear();
  // The second open finds the file, so it prints no note, and its writes land after the first
  // line.
  fd = open_name("log.txt", FO_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(rec.writes.empty());
  ASSERT_EQ(write(fd, "two\n", 4), 4);
  file_close(fd);
  EXPECT_EQ(read_file("log.txt"), "one\ntwo\n");

  std::filesystem::create_directory("adir");
  EXPECT_EQ(open_name("adir", FO_APPEND), -603);
  EXPECT_EQ(shown_text(rec), "file adir could not be opened");

  // A file that may not be written is reported, never truncated.
  ASSERT_EQ(chmod("log.txt", 0444), 0);
  rec.clear();
  // Root may write the file whatever its mode, so the check runs as another user. The lambda gives
  // 0 when both the code and the message fit and 1 otherwise; a negative rc means the user could
  // not be switched.
  int rc = run_unprivileged([&] {
    bool refused = open_name("log.txt", FO_APPEND) == -603;
    return refused && shown_text(rec) == "file log.txt could not be opened" ? 0 : 1;
  });
  if (rc < 0) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read_file("log.txt"), "one\ntwo\n");
}

// Codes without a wording of their own fall back to the number, as 604 does. A null name drops out
// together with its blank, as in "file I/O error on write", and 699 does not mention the name at
// all. The notes 697 and 698 go out as text, the others as errors.
TEST_F(FileLayer, MessagesOfTheFileCodes) {
  struct Case {
    int rc;
    const char *name;
    const char *shown;
    unsigned char cls;
  } cases[] = {
      {601, "x", "file x not found", OUT_ERROR},
      {602, "x", "file x already exists", OUT_ERROR},
      {603, "x", "file x could not be opened", OUT_ERROR},
      {604, "x", "file x error 604", OUT_ERROR},
      {608, "x", "file x is read-only; cannot be modified or erased", OUT_ERROR},
      {609, "x", "file x xp format", OUT_ERROR},
      {610, "x", "file x not Nuvra format", OUT_ERROR},
      {661, "x", "host or file x not found", OUT_ERROR},
      {688, "x", "file x is corrupt", OUT_ERROR},
      {692, "x", "file x I/O error on read", OUT_ERROR},
      {693, nullptr, "file I/O error on write", OUT_ERROR},
      {697, "x", "file x saved", OUT_TEXT},
      {698, "x", "(note: file x not found)", OUT_TEXT},
      {698, nullptr, "(note: file not found)", OUT_TEXT},
      {699, "x", "insufficient disk space", OUT_ERROR},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    // OUT_RESULT is neither of the classes the table expects, so finding it again afterwards
    // proves that file_error restored it.
    out_class = OUT_RESULT;
    EXPECT_EQ(file_error(c.rc, c.name), c.rc);
    EXPECT_EQ(shown_text(rec), c.shown) << c.rc;
    EXPECT_EQ(rec.writes.back().cls, c.cls) << c.rc;
    EXPECT_EQ(out_class, OUT_RESULT) << c.rc;
  }
  // A name is printed as text: braces in it are not markup.
  OutputRecorder rec;
  file_error(601, "{bf}");
  bool as_text = false;
  // The name must arrive as a write of its own in mode 0; one such write among those recorded is
  // enough.
  for (const RecordedWrite &w : rec.writes) as_text |= w.text == "{bf}" && w.mode == 0;
  EXPECT_TRUE(as_text);
}

// A failed open gives the single value -2, which can be neither a byte (0 to 255) nor the reader's
// end mark of -1.
static std::vector<int> read_all(const char *name) {
  bufrd rec;
  std::vector<int> out;
  if (bufrd_open(&rec, name)) return {-2};
  for (int c; (c = bufrd_getc(&rec)) != -1;) out.push_back(c);
  bufrd_close(&rec);
  return out;
}

TEST_F(FileLayer, ByteReaderFoldsLineEnds) {
  write_file("t1", std::string("a\r\nb"));
  EXPECT_EQ(read_all("t1"), (std::vector<int>{97, 10, 98}));
  // The length is passed because a plain literal would stop at the zero byte. The byte 0xff must
  // come back as 255; read as a signed char it would be -1 and look like the end of the file.
  write_file("t2", std::string("\xff\x00", 2));
  EXPECT_EQ(read_all("t2"), (std::vector<int>{255, 0}));
  // A carriage return alone is a line end too, even as the last byte with nothing after it to look
  // at.
  write_file("t3", "a\rb\r");
  EXPECT_EQ(read_all("t3"), (std::vector<int>{97, 10, 98, 10}));
  // A CR LF split by the block boundary is still one line end.
  std::string big(BUFRD_BLOCK - 1, 'x');
  // The CR is the last byte of the first block and the LF the first of the next. The file has
  // BUFRD_BLOCK + 3 bytes, and folding the pair into one leaves BUFRD_BLOCK + 2.
  big += "\r\nyz";
  write_file("t4", big);
  std::vector<int> got = read_all("t4");
  ASSERT_EQ(got.size(), (size_t)BUFRD_BLOCK + 2);
  EXPECT_EQ(got[BUFRD_BLOCK - 1], 10);
  EXPECT_EQ(got[BUFRD_BLOCK], 'y');
  OutputRecorder rec;
  bufrd missing;
  EXPECT_TRUE(bufrd_open(&missing, "absent"));
  // The failed open leaves the negated code in fd, and both reading and closing must cope with
  // that value.
  EXPECT_EQ(missing.fd, -601);
  EXPECT_EQ(bufrd_getc(&missing), -1);
  bufrd_close(&missing);
  EXPECT_EQ(shown_text(rec), "file absent not found");
}

TEST_F(FileLayer, ByteReaderPutsBack) {
  write_file("p", std::string(BUFRD_BLOCK, 'a') + "bc");
  bufrd rec;
  ASSERT_FALSE(bufrd_open(&rec, "p"));
  for (int i = 0; i < BUFRD_BLOCK; ++i) ASSERT_EQ(bufrd_getc(&rec), 'a');
  EXPECT_EQ(bufrd_getc(&rec), 'b');  // a refill
  // Bytes put back come out last in, first out, so B goes in before A. The capitals show that the
  // reader returns what was put back and not the file's own b.
  bufrd_ungetc('B', &rec);
  bufrd_ungetc('A', &rec);  // the two bytes of room before the block
  EXPECT_EQ(bufrd_getc(&rec), 'A');
  EXPECT_EQ(bufrd_getc(&rec), 'B');
  EXPECT_EQ(bufrd_getc(&rec), 'c');
  EXPECT_EQ(bufrd_getc(&rec), -1);
  bufrd_close(&rec);
  bufrd_close(&rec);  // closing twice is harmless
}

TEST_F(FileLayer, StickyWriteFailure) {
  // /dev/full can be opened for writing, but a write to it fails for lack of space, which gives a
  // real write error without filling a disk.
  int full = open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  write_file("ok.bin", "");
  int ok = open("ok.bin", O_WRONLY);
  // The failure flag is shared by all descriptors and lasts until a reset, so one left by earlier
  // writes is cleared first.
  file_write_reset();
  EXPECT_FALSE(file_write_checked(ok, "ab", 2));
  EXPECT_TRUE(file_write_checked(full, "ab", 2));
  EXPECT_TRUE(file_write_failed());
  // The descriptor is good, but the failure on the other one is still remembered, so cd is never
  // written. After the reset ef goes through, which is why the file ends up as abef.
  EXPECT_TRUE(file_write_checked(ok, "cd", 2)) << "later writes are skipped";
  file_write_reset();
  EXPECT_FALSE(file_write_failed());
  EXPECT_FALSE(file_write_checked(ok, "ef", 2));
  close(ok);
  close(full);
  EXPECT_EQ(read_file("ok.bin"), "abef");
}

TEST_F(FileLayer, Directories) {
  // These calls return true on failure, so EXPECT_FALSE means the folder was made. A trailing
  // slash is accepted for both making and removing.
  EXPECT_FALSE(dir_create("d1/", true));
  EXPECT_TRUE(dir_exists("d1"));
  EXPECT_TRUE(dir_create("d1", true)) << "it exists";
  EXPECT_TRUE(dir_create("", true));
  EXPECT_TRUE(dir_create("/", true));
  EXPECT_FALSE(dir_create("d2", false));
  struct stat st;
  ASSERT_EQ(stat("d2", &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  EXPECT_FALSE(dir_remove("d1/"));
  EXPECT_FALSE(dir_exists("d1"));
  EXPECT_TRUE(dir_remove("d1"));
  EXPECT_TRUE(dir_remove(""));
}

TEST_F(FileLayer, DatasetHelpers) {
  char stamp[18];
  // The filler makes sure that the zero found at index 17 was written by the call and was not
  // there before.
  memset(stamp, 'x', sizeof stamp);
  dta_timestamp(stamp);
  EXPECT_EQ(stamp[17], 0);
  // The pattern is 17 characters long, which with the closing zero fills the buffer exactly. A day
  // below 10 has a blank in front.
  EXPECT_TRUE(std::regex_match(stamp, std::regex("[ 123][0-9] [A-Z][a-z]{2} [0-9]{4} [0-2][0-9]:[0-5][0-9]")))
      << stamp;
  // The five letters map to 251 through 255; the other codes lose 127, so 128 becomes 1 and 207
  // becomes 80.
  unsigned char codes[] = {'b', 'i', 'l', 'f', 'd', 128, 127 + 80};
  dta_typecode_old(codes, 7);
  EXPECT_EQ(std::vector<int>(codes, codes + 7), (std::vector<int>{251, 252, 253, 254, 255, 1, 80}));
}

// Writing is refused with 633 before any download, with or without FO_REPLACE, and a leading quote
// does not hide the address. FO_NOURL gives 632. Only a plain read tries the network, and names
// under .invalid are reserved never to resolve, so it fails with 631.
TEST_F(FileLayer, UrlsAreRefusedOrDownloaded) {
  // The fixture has claimed this session's slot in the test's folder.
  struct Case {
    const char *name;
    int flags;
    int result;
    const char *shown;
  } cases[] = {
      {"http://h/x.dta", FO_WRITE, -633, "may not write files over Internet"},
      {"http://h/x.dta", FO_APPEND, -633, "may not write files over Internet"},
      {"\"http://h/x.dta", FO_WRITE | FO_REPLACE, -633, "may not write files over Internet"},
      {"http://h/x.dta", FO_READ | FO_NOURL, -632, "web filename not supported in this context"},
      {"http://unreachable.invalid/x.dta", FO_READ, -631, "host not found"},
      {"http://h/x.dta", FO_WRITE | FO_QUIET, -633, ""},
      {"http://h/x.dta", FO_NOURL | FO_QUIET, -632, ""},
      {"http://h/x.dta", FO_READ | FO_QUIET, -631, ""},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(open_name(c.name, c.flags), c.result) << c.name;
    EXPECT_EQ(shown_text(rec), c.shown) << c.name << " " << c.flags;
    // The quiet rows record no write at all, and back() on an empty vector is undefined, so the
    // class is checked only where text is expected.
    if (*c.shown) {
      EXPECT_EQ(rec.writes.back().cls, OUT_ERROR);
    }
  }
  // A failed download leaves nothing behind but this session's slot marker.
  size_t files = 0;
  for (auto &e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  tmp_erase_marker();
}

TEST_F(FileLayer, MatrixNames) {
  double cell = 1;
  // Both objects are stored under the same call and differ in kind: 9 is the one name_is_matrix
  // accepts, 2 is a macro. So the name existing is not enough.
  ASSERT_NE(obj_create_copy1("A", 9, 0, &cell, sizeof cell), nullptr);
  ASSERT_NE(obj_create_copy1("s", 2, 0, "t", 2), nullptr);
  EXPECT_TRUE(name_is_matrix("A"));
  EXPECT_FALSE(name_is_matrix("s")) << "a macro is not a matrix";
  EXPECT_FALSE(name_is_matrix("B"));
  EXPECT_FALSE(name_is_matrix("1A"));
  // The object store is not tied to the fixture, so the test deletes what it made to keep the
  // names from being found later.
  obj_delete(obj_lookup("A", 9));
  obj_delete(obj_lookup("s", 2));
}
