// Temporary folder and slot markers, temporary file and object names, dates,
// and directory locks.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/dirlock.h"
#include "engine/core/tmpfiles.h"
#include "engine/output/output.h"
#include "support/recorder.h"
#include "core/scratch_dir.h"

// Points the temporary-folder variables at nothing and puts them back after.
class TmpEnv : public testing::Test {
 protected:
  ScratchDir dir;
  std::string saved[3];
  // An unset variable is kept apart from one set to an empty string, so that TearDown unsets the
  // first and restores the second.
  bool had[3];
  static constexpr const char *vars[3] = {"NUVRATMP", "TEMP", "TMPDIR"};
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char *v = getenv(vars[i]);
      had[i] = v != nullptr;
      if (v) saved[i] = v;
      unsetenv(vars[i]);
    }
    // Both counters are globals that would otherwise carry over from test to test; FileNames, for
    // one, expects its first new name to be number 1.
    tmp_file_counter = tmp_name_counter = 0;
  }
  void TearDown() override {
    // Tests that have already erased their marker come through here too; a second erase does
    // nothing.
    tmp_erase_marker();
    for (int i = 0; i < 3; ++i) {
      if (had[i]) setenv(vars[i], saved[i].c_str(), 1);
      else unsetenv(vars[i]);
    }
  }
  // Claims a slot in the scratch folder, slot 0 already taken.
  void claim_slot_1() {
    // With a slot 0 marker on disk the claim has to move on to slot 1, so the file names expected
    // by the tests carry 000001 as their slot part. The blanks put around the folder below must be
    // trimmed, or no such folder would be found.
    ScratchDir::write(dir / "NV_000000000000.tmp", "x");
    setenv("NUVRATMP", ("  " + dir.path + "  ").c_str(), 1);
    ASSERT_TRUE(tmp_init_dir());
    ASSERT_EQ(tmp_slot(), 1);
  }
  // The string must hold at least n characters: for a shorter one the unsigned subtraction wraps
  // and substr throws. The 19 used below is "NV", the kind letter, six digits of slot, six of file
  // number and ".tmp".
  static std::string ends(const std::string &s, size_t n) { return s.substr(s.size() - n); }
};

TEST_F(TmpEnv, InitDirTrimsTheFolderAndClaimsTheFirstFreeSlot) {
  claim_slot_1();
  EXPECT_EQ(std::string(tmp_dir()), dir.path + "/");
  std::string marker = dir / "NV_000001000000.tmp";
  // The claim leaves a real file behind: one byte long, and readable and writable by its owner
  // alone.
  struct stat st;
  ASSERT_EQ(stat(marker.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(tmp_slot_taken());
  tmp_erase_marker();
  EXPECT_FALSE(ScratchDir::exists(marker));
  EXPECT_FALSE(tmp_slot_taken());
}

// Erasing twice leaves a marker that another copy made in between, and the
// marker planted for slot 0 is never touched.
TEST_F(TmpEnv, EraseMarkerRemovesOnlyTheMarkerThisCopyClaimed) {
  claim_slot_1();
  tmp_erase_marker();
  EXPECT_FALSE(ScratchDir::exists(dir / "NV_000001000000.tmp"));
  ScratchDir::write(dir / "NV_000001000000.tmp", "x");
  tmp_erase_marker();
  EXPECT_TRUE(ScratchDir::exists(dir / "NV_000001000000.tmp"));
  EXPECT_TRUE(ScratchDir::exists(dir / "NV_000000000000.tmp"));
}

// A value longer than the folder limit is skipped, never cut and used.
TEST_F(TmpEnv, InitDirSkipsAValueTooLong) {
  ScratchDir other;
  // Folder parts of up to 100 letters are appended until the path is 498 characters long. The last
  // part gets 497 minus the current size, and its slash makes up the one character still lacking.
  std::string longer = other.path;
  while (longer.size() < 498) longer += "/" + std::string(std::min<size_t>(100, 497 - longer.size()), 'd');
  ASSERT_EQ(longer.size(), 498u);
  std::string cut = longer.substr(0, 497);  // what cutting the value would use
  // Both folders must exist. If only the long one did, a value cut to 497 characters would fail
  // for want of a folder, and the test could not tell cutting from skipping.
  std::filesystem::create_directories(longer);
  std::filesystem::create_directories(cut);
  setenv("NUVRATMP", longer.c_str(), 1);
  setenv("TEMP", dir.path.c_str(), 1);
  ASSERT_TRUE(tmp_init_dir());
  EXPECT_EQ(std::string(tmp_dir()), dir.path + "/");
  EXPECT_TRUE(ScratchDir::exists(dir / "NV_000000000000.tmp"));

  EXPECT_FALSE(ScratchDir::exists(cut + "/NV_000000000000.tmp"));

  // 497 characters are still taken.
  tmp_erase_marker();
  setenv("NUVRATMP", cut.c_str(), 1);
  ASSERT_TRUE(tmp_init_dir());
  EXPECT_EQ(std::string(tmp_dir()), cut + "/");
}

// A folder that cannot be written is passed over for the next one.
TEST_F(TmpEnv, InitDirFallsBackWhenAFolderRefuses) {
  // SetUp has unset TEMP, so TMPDIR is the only other candidate. The scratch folder holds no
  // marker here, which is why slot 0 is claimed rather than 1.
  setenv("NUVRATMP", (dir / "missing").c_str(), 1);
  setenv("TMPDIR", dir.path.c_str(), 1);
  ASSERT_TRUE(tmp_init_dir());
  EXPECT_EQ(std::string(tmp_dir()), dir.path + "/");
  EXPECT_EQ(tmp_slot(), 0);
}

TEST_F(TmpEnv, FileNames) {
  claim_slot_1();
  char buf[TMP_PATH_SIZE];
  // The returned pointer is at the closing null, so a caller can append there. File numbers are
  // written in base 34: 35 is 1 * 34 + 1, hence the digits 000011.
  char *end = tmp_pathname(buf, '_', 35);
  EXPECT_EQ(end, buf + strlen(buf));
  EXPECT_EQ(std::string(buf), dir / "NV_000001000011.tmp");
  tmp_pathname(buf, 'x', TMP_FILE_TOP);  // any kind letter; the top in base 34
  EXPECT_EQ(ends(buf, 19), "NVx000001xxdi4o.tmp");

  // The counter is raised before the name is made, so the first file is number 1. From the top it
  // wraps to 1 and not to 0, because number 0 with kind '_' is the name of the slot marker itself.
  tmp_newname(buf);
  EXPECT_EQ(tmp_file_counter, 1);
  EXPECT_EQ(ends(buf, 19), "NV_000001000001.tmp");
  EXPECT_EQ(buf[0], '/');
  tmp_file_counter = TMP_FILE_TOP;
  tmp_newname(buf);
  EXPECT_EQ(tmp_file_counter, 1);
  EXPECT_EQ(ends(buf, 19), "NV_000001000001.tmp");

  // A name can be made for a given number without moving the counter, which stays at 1. Number 36
  // is 1 * 34 + 2, hence 000012.
  EXPECT_EQ(tmp_name_at(buf, 36), 1);
  EXPECT_EQ(tmp_file_counter, 1);
  EXPECT_EQ(ends(buf, 19), "NV_000001000012.tmp");
}

TEST_F(TmpEnv, EraseAllRemovesExactlyTheFilesMadeSince) {
  claim_slot_1();
  // O_EXCL makes the open fail if the file is already there, so a name handed out twice shows up
  // as a failed expectation.
  auto make = [] {
    char buf[TMP_PATH_SIZE];
    tmp_newname(buf);
    int fd = open(buf, O_WRONLY | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd, 0);
    close(fd);
    return std::string(buf);
  };
  // From 0 the files are 1, then 2, 3 and 4 after the mark. From TMP_FILE_TOP - 2 the first file
  // is TOP - 1, and the three after the mark are TOP, 1 and 2, so the erasing has to follow the
  // wrap.
  for (int32_t start : {0, TMP_FILE_TOP - 2}) {  // plain, then across the wrap
    tmp_file_counter = start;
    std::string before = make();
    int32_t mark = tmp_file_counter;
    std::string after[3] = {make(), make(), make()};
    ScratchDir::write(dir / "other.tmp", "");
    tmp_eraseall(mark);
    // Erasing does not wind the counter back to the mark: it stays at the last number handed out,
    // 4 in the plain round and 2 after the wrap.
    EXPECT_EQ(tmp_file_counter, mark == TMP_FILE_TOP - 1 ? 2 : mark + 3);
    EXPECT_TRUE(ScratchDir::exists(before));
    for (auto &f : after) EXPECT_FALSE(ScratchDir::exists(f)) << f;
    EXPECT_TRUE(ScratchDir::exists(dir / "other.tmp"));
    EXPECT_TRUE(tmp_slot_taken());
    std::filesystem::remove(before);
  }
  tmp_eraseall(tmp_file_counter);  // nothing since: nothing erased, no loop
}

TEST_F(TmpEnv, ObjectNames) {
  struct Case {
    int32_t counter;
    const char *name;
  } cases[] = {{0, "__000000"}, {35, "__00000Z"}, {36, "__000010"}, {TMP_NAME_TOP, "__ZHYLDQ"}};
  char buf[9];
  // The name shows the counter as it was before the call, in six base-36 digits with capital
  // letters: 35 is Z and 36 is 10. The return value is the raised counter. Unlike file numbers,
  // object names wrap from the top to 0, as no marker occupies that number.
  for (const Case &c : cases) {
    tmp_name_counter = c.counter;
    int32_t next = tmp_varname(buf);
    EXPECT_STREQ(buf, c.name);
    EXPECT_EQ(next, c.counter == TMP_NAME_TOP ? 0 : c.counter + 1);
    EXPECT_EQ(tmp_name_counter, next);
  }
}

TEST_F(TmpEnv, IsVarnameSinceAMark) {
  char old[9], a[9], b[9];
  tmp_name_counter = 100;
  tmp_varname(old);
  int32_t mark = tmp_name_counter;
  tmp_varname(a);
  EXPECT_FALSE(tmp_isvarname(old, mark));
  EXPECT_TRUE(tmp_isvarname(a, mark));
  tmp_varname(b);
  // The names made are numbers 100, 101 and 102, ending in 2S, 2T and 2U, with the mark at 101. 2Z
  // is 107, well formed but still ahead of the counter. The names in the loop below fail on their
  // form: prefix, length, lower case or a blank.
  EXPECT_FALSE(tmp_isvarname("__00002Z", mark));  // not made yet
  for (const char *name : {"x", "_000031", "__00002z", "__000031x", "__00003", "__00003 "})
    EXPECT_FALSE(tmp_isvarname(name, mark)) << name;

  // Across the wrap: names from the mark to the top and from 0 on count.
  tmp_name_counter = TMP_NAME_TOP - 1;
  // This takes number TOP - 1 and leaves the mark at TOP. The three names that follow are TOP, 0
  // and 1, so the counter ends at 2, and __000002 is the next name, not yet made.
  tmp_varname(old);
  mark = tmp_name_counter;
  char w1[9], w2[9], w3[9];
  tmp_varname(w1);
  tmp_varname(w2);
  tmp_varname(w3);
  EXPECT_EQ(tmp_name_counter, 2);
  EXPECT_STREQ(w2, "__000000");
  EXPECT_FALSE(tmp_isvarname(old, mark));
  EXPECT_TRUE(tmp_isvarname(w1, mark));
  EXPECT_TRUE(tmp_isvarname(w2, mark));
  EXPECT_TRUE(tmp_isvarname(w3, mark));
  EXPECT_FALSE(tmp_isvarname("__000002", mark));
}

TEST(DateToStr, ValidAndInvalid) {
  struct Case {
    int m, d, y;
    const char *text;
    bool invalid;
  } cases[] = {
      {2, 5, 2007, " 5 Feb 2007", false}, {12, 31, 9999, "31 Dec 9999", false},
      {1, 1, -999, " 1 Jan -999", false}, {13, 1, 2007, " invld date", true},
      {0, 1, 2007, " invld date", true},  {2, 32, 2007, " invld date", true},
      {2, 0, 2007, " invld date", true},  {2, 5, 10000, " invld date", true},
      {2, 5, -1000, " invld date", true},
  };
  for (const Case &c : cases) {
    char out[16];
    // The buffer is filled with a letter so that a missing closing null would show in the
    // comparison. Both a date and the invalid text are 11 characters long, and a true result means
    // the date was refused.
    memset(out, 'x', sizeof out);
    EXPECT_EQ(date_tostr(out, c.m, c.d, c.y), c.invalid);
    EXPECT_STREQ(out, c.text);
  }
}

// The lock message for directory as named, whose lock file is lock.
static std::string lock_message(const std::string &dir, const std::string &lock) {
  return "directory " + dir +
         " is\n"
         "being updated by another user or process\n"
         "\n"
         "try again later\n"
         "\n"
         "if another process or user could not possibly be updating the directory,\n"
         "then perhaps your computer crashed in the midst of an installation in the\n"
         "past -- erase the file " +
         lock + "\n";
}

TEST(DirLock, LockOnceThenRefuse) {
  ScratchDir dir;
  OutputRecorder rec;
  ASSERT_EQ(dir_lock(dir.path.c_str(), false), 0);
  EXPECT_EQ(ScratchDir::read(dir / "locked"), "locked");
  EXPECT_FALSE(ScratchDir::exists(dir / "empty1"));  // the write test cleans up
  EXPECT_EQ(rec.all(), "");

  // A class other than the error class is set beforehand, so the checks can tell that the message
  // went out as an error and that the caller's class was put back afterwards.
  out_class = OUT_RESULT;
  EXPECT_EQ(dir_lock(dir.path.c_str(), false), 689);  // a second installer
  EXPECT_EQ(rec.all(), lock_message(dir.path, dir / "locked"));
  for (auto &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR);
  EXPECT_EQ(out_class, OUT_RESULT);
  EXPECT_EQ(ScratchDir::read(dir / "locked"), "locked");

  dir_unlock(dir.path.c_str());
  EXPECT_FALSE(ScratchDir::exists(dir / "locked"));
  EXPECT_EQ(dir_lock(dir.path.c_str(), false), 0);
}

TEST(DirLock, ForeignLockFileRefuses) {
  ScratchDir dir;
  // An empty file is enough to refuse the lock: its being there counts, not what it contains. The
  // message repeats the directory as given, trailing slash included, while the lock file's path
  // has just one slash.
  ScratchDir::write(dir / "locked", "");
  OutputRecorder rec;
  EXPECT_EQ(dir_lock((dir.path + "/").c_str(), false), 689);
  EXPECT_EQ(rec.all(), lock_message(dir.path + "/", dir / "locked"));
}

TEST(DirLock, WritableTestAndMissingDirectories) {
  ScratchDir dir;
  OutputRecorder rec;
  std::string missing = dir / "missing";
  out_class = OUT_TEXT;
  EXPECT_EQ(dir_checkwritable(missing.c_str(), true), 603);
  EXPECT_EQ(rec.all(), "cannot write in directory " + missing + "\n");
  EXPECT_EQ(rec.writes[0].cls, OUT_ERROR);
  EXPECT_EQ(out_class, OUT_TEXT);

  rec.clear();
  // With false the check answers by its return code alone. The record holds a single copy of the
  // message after both calls, the one dir_lock prints.
  EXPECT_EQ(dir_checkwritable(missing.c_str(), false), 603);
  EXPECT_EQ(dir_lock(missing.c_str(), false), 603);
  EXPECT_EQ(rec.all(), "cannot write in directory " + missing + "\n");

  // An "empty1" that is taken is passed over, and left alone.
  rec.clear();
  // With empty1 taken the write test moves on to another name, and the check for empty2 below
  // shows that it leaves nothing behind.
  ScratchDir::write(dir / "empty1", "mine");
  EXPECT_EQ(dir_checkwritable(dir.path.c_str(), true), 0);
  EXPECT_EQ(ScratchDir::read(dir / "empty1"), "mine");
  EXPECT_FALSE(ScratchDir::exists(dir / "empty2"));

  // With create, a missing directory is made and then locked.
  EXPECT_EQ(dir_lock(missing.c_str(), true), 0);
  EXPECT_EQ(ScratchDir::read(missing + "/locked"), "locked");
  EXPECT_EQ(rec.all(), "");
}
