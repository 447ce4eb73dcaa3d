// Postfiles against a failing disk: a refused write at creation leaves no
// file and no handle; a refused flush (a write, the sync to the disk)
// deletes the file, which would otherwise pass for the whole result, and a
// flush that cannot open the file writes nothing.  And the conversions of
// post into each storage type.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command_data.h"
#include "engine/core/dtafile.h"
#include "engine/core/objstore.h"
#include "engine/core/postfile.h"
#include "engine/interp/dispatch.h"
#include "engine/session/filelayer.h"
#include "scratch_dir.h"
#include "tests/support/recorder.h"

namespace {

struct Postfiles : CommandData {
  ScratchDir dir;
  void TearDown() override {
    file_sync_hook = nullptr;
    file_open_raw_hook = nullptr;
    postfile_close_all();
    CommandData::TearDown();
  }
  std::string file(const char *name) const { return dir / name; }
  static int32_t header_count(const std::string &bytes) {
    return dta_get_i32(bytes.data() + 6, false);
  }
};

TEST_F(Postfiles, AFailedWriteAtCreationLeavesNoFileAndNoHandle) {
  OutputRecorder rec;
  int rc;
  {
    FileSizeLimit limit(100);
    rc = run("postfile h float(a b c d e f g h) using " + file("pc"));
  }
  EXPECT_EQ(rc, 699);
  EXPECT_EQ(rec.all(), write_error_text(file("pc.dta")));
  EXPECT_EQ(folder_entries(dir.path), 0);
  EXPECT_EQ(obj_lookup("h", POSTFILE_OBJTYPE), nullptr);
}

TEST_F(Postfiles, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
  ScratchDir::write(file("old.dta"), "the old bytes");
  OutputRecorder rec;
  int rc;
  {
    FileSizeLimit limit(100);
    rc = run("postfile h float(a b c d e f g h) using " + file("old") + ", replace");
  }
  EXPECT_EQ(rc, 699);
  EXPECT_EQ(ScratchDir::read(file("old.dta")), "the old bytes");
  EXPECT_EQ(folder_entries(dir.path), 1);
  EXPECT_EQ(obj_lookup("h", POSTFILE_OBJTYPE), nullptr);
}

TEST_F(Postfiles, AFailedFlushDeletesTheFile) {
  // every(1) on a 4-byte record: blocks of 4 observations.
  ASSERT_EQ(run("postfile h float a using " + file("pf") + ", every(1)"), 0);
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(run("post h (" + std::to_string(i) + ")"), 0);
  const std::string before = ScratchDir::read(file("pf.dta"));
  ASSERT_EQ(header_count(before), 4);
  for (int i = 6; i <= 8; ++i) ASSERT_EQ(run("post h (" + std::to_string(i) + ")"), 0);
  OutputRecorder rec;
  int rc;
  {
    // Room for half of the next block only.
    FileSizeLimit limit(before.size() + 8);
    rc = run("post h (9)");
  }
  EXPECT_EQ(rc, 699);
  EXPECT_EQ(rec.all(), write_error_text(file("pf.dta")));
  // The postfile and its file are gone: no part of the result is left to
  // be taken for all of it.
  EXPECT_EQ(obj_lookup("h", POSTFILE_OBJTYPE), nullptr);
  EXPECT_EQ(folder_entries(dir.path), 0);
  EXPECT_EQ(run("use " + file("pf") + ", clear"), 601);
}

// The flush at postclose against a sync to the disk that fails, and an
// open that fails once: the first deletes the file (also the one that
// replaced an older file when postfile began), the second writes nothing
// and leaves the file as the flush before it left it.
TEST_F(Postfiles, AFlushAtPostcloseThatFailsLeavesNoResultToBeTakenForWhole) {
  static int sync_errno = 0;
  struct Case {
    const char *what;
    int sync_fails_with;  // 0: the sync does not fail
    bool open_fails;
    bool over_old;  // postfile replaced an older file
    int rc;
    const char *cause;  // the failed call and its reason; none: a full disk
  };
  const Case cases[] = {
      {"sync EIO", EIO, false, false, 699, "fsync: Input/output error"},
      {"sync ENOSPC", ENOSPC, false, false, 699, nullptr},
      {"sync ENOMEM", ENOMEM, false, false, 699, "fsync: Cannot allocate memory"},
      {"sync EIO over an older file", EIO, false, true, 699, "fsync: Input/output error"},
      {"open fails once", 0, true, false, 603, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    file_sync_hook = nullptr;
    file_open_raw_hook = nullptr;
    if (c.over_old) ScratchDir::write(file("pc.dta"), "the old bytes");
    ASSERT_EQ(run("postfile h float a using " + file("pc") + (c.over_old ? ", replace" : "")), 0);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(run("post h (" + std::to_string(i) + ")"), 0);
    const std::string before = ScratchDir::read(file("pc.dta"));
    ASSERT_EQ(header_count(before), 0);
    sync_errno = c.sync_fails_with;
    if (c.sync_fails_with)
      file_sync_hook = [](int) {
        errno = sync_errno;
        return -1;
      };
    if (c.open_fails)
      file_open_raw_hook = [](const char *, int) {
        errno = EIO;
        return -1;
      };
    OutputRecorder rec;
    EXPECT_EQ(run("postclose h"), c.rc);
    file_sync_hook = nullptr;
    file_open_raw_hook = nullptr;
    EXPECT_EQ(obj_lookup("h", POSTFILE_OBJTYPE), nullptr);
    if (!c.open_fails) {
      EXPECT_EQ(rec.all(), c.cause ? write_error_text(file("pc.dta"), c.cause) : "insufficient disk space\n");
      EXPECT_EQ(folder_entries(dir.path), 0);
      EXPECT_EQ(run("use " + file("pc") + ", clear"), 601);
    } else {
      EXPECT_NE(rec.all().find("pc.dta\ncould not be opened"), std::string::npos) << rec.all();
      EXPECT_EQ(ScratchDir::read(file("pc.dta")), before);
      std::remove(file("pc.dta").c_str());
    }
  }
}

// A post that fails after its flush failed (an expression not bound in
// parentheses, which flushes first) says the flush's error once: the drop
// that follows has nothing left to flush into the deleted file.
TEST_F(Postfiles, APostThatFailsAfterAFailedFlushSaysTheFlushErrorOnce) {
  ASSERT_EQ(run("postfile h float a using " + file("pb")), 0);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(run("post h (" + std::to_string(i) + ")"), 0);
  file_sync_hook = [](int) {
    errno = EIO;
    return -1;
  };
  OutputRecorder rec;
  EXPECT_EQ(run("post h 4"), 198);
  file_sync_hook = nullptr;
  EXPECT_EQ(rec.all(), write_error_text(file("pb.dta"), "fsync: Input/output error") +
                          "post command requires expressions be bound in parenthesis\n");
  EXPECT_EQ(obj_lookup("h", POSTFILE_OBJTYPE), nullptr);
  EXPECT_EQ(folder_entries(dir.path), 0);
}

// What a kill can leave while a flush runs: the records of a block are
// written before the count that takes them in, so the file stops with its
// count short of the records it holds.  It loads with the counted
// observations; a count beyond the records held is refused as damaged.
TEST_F(Postfiles, AFlushCutShortLoadsTheObservationsItsCountTakesIn) {
  // every(1) on a 4-byte record: blocks of 4 observations.
  ASSERT_EQ(run("postfile h float a using " + file("pf") + ", every(1)"), 0);
  for (int i = 1; i <= 12; ++i) ASSERT_EQ(run("post h (" + std::to_string(i) + ")"), 0);
  ASSERT_EQ(run("postclose h"), 0);
  const std::string whole = ScratchDir::read(file("pf.dta"));
  ASSERT_EQ(header_count(whole), 12);
  const size_t records = whole.size() - 12 * 4;
  auto with_count = [](std::string bytes, uint32_t n) {
    dta_put_u32(bytes.data() + 6, n);
    return bytes;
  };
  struct Cut {
    const char *state;
    uint32_t count;
    size_t bytes;  // of records
    int rc;
    int32_t loaded;
  };
  const Cut cuts[] = {
      {"count 8, two blocks and one record of the third", 8, 9 * 4, 0, 8},
      {"count 8, two blocks and half a record of the third", 8, 8 * 4 + 2, 0, 8},
      {"count 8, all three blocks", 8, 12 * 4, 0, 8},
      {"count 0, the first block", 0, 4 * 4, 0, 0},
      {"count 12, two blocks", 12, 8 * 4, 688, 0},
  };
  for (const Cut &c : cuts) {
    SCOPED_TRACE(c.state);
    ScratchDir::write(file("cut.dta"), with_count(whole.substr(0, records + c.bytes), c.count));
    OutputRecorder rec;
    ASSERT_EQ(run("use " + file("cut") + ", clear"), c.rc) << rec.all();
    EXPECT_EQ(dataset.N, c.loaded);
    if (c.loaded) {
      EXPECT_EQ(data_getnum(1, c.loaded), c.loaded);
    }
    if (c.rc) {
      EXPECT_NE(rec.all().find("is corrupt"), std::string::npos) << rec.all();
    }
    if (c.rc) continue;
    // The other readers of a dataset file take the same observations.
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("set obs 1"), 0);
    ASSERT_EQ(run("generate a = 0"), 0);
    ASSERT_EQ(run("append using " + file("cut")), 0) << rec.all();
    EXPECT_EQ(dataset.N, c.loaded + 1);
    ASSERT_EQ(run("drop _all"), 0);
  }
  // A file saved again is an ordinary dataset file.
  ScratchDir::write(file("cut.dta"), with_count(whole.substr(0, records + 9 * 4), 8));
  ASSERT_EQ(run("use " + file("cut") + ", clear"), 0);
  ASSERT_EQ(run("save " + file("again")), 0);
  EXPECT_EQ(ScratchDir::read(file("again.dta"))[3], 0);
}

// Another writer's file put in place of the postfile's (a save over it, a
// rename) is not the postfile's: the flush writes nothing into it and the
// postfile ends with 603; its own file is let go.
TEST_F(Postfiles, AFileReplacedBehindThePostfileIsNotWrittenInto) {
  // every(1) on a 4-byte record: blocks of 4 observations.
  ASSERT_EQ(run("postfile h float a using " + file("pf") + ", every(1)"), 0);
  for (int i = 1; i <= 4; ++i) ASSERT_EQ(run("post h (" + std::to_string(i) + ")"), 0);
  ScratchDir::write(file("other"), "another writer's file");
  ASSERT_EQ(std::rename(file("other").c_str(), file("pf.dta").c_str()), 0);
  OutputRecorder rec;
  EXPECT_EQ(run("post h (5)"), 603);
  EXPECT_NE(rec.all().find("pf.dta\ncould not be opened"), std::string::npos) << rec.all();
  EXPECT_EQ(ScratchDir::read(file("pf.dta")), "another writer's file");
  EXPECT_EQ(obj_lookup("h", POSTFILE_OBJTYPE), nullptr);
  // Nothing holds the name any more.
  ASSERT_EQ(run("postfile g float a using " + file("pf") + ", replace"), 0) << rec.all();
  ASSERT_EQ(run("postclose g"), 0);
}

TEST_F(Postfiles, AShortStringIsZeroFilledAndALongOneCut) {
  ASSERT_EQ(run("postfile h str3 s using " + file("ps")), 0);
  ASSERT_EQ(run("post h (\"a\")"), 0);
  ASSERT_EQ(run("post h (\"abcdef\")"), 0);
  ASSERT_EQ(run("postclose h"), 0);
  const std::string bytes = ScratchDir::read(file("ps.dta"));
  EXPECT_EQ(header_count(bytes), 2);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("a\0\0abc", 6));
}

TEST_F(Postfiles, NumbersAreStoredByTheRulesOfEachType) {
  struct Case {
    double x;
    int type;
    double want;
  };
  const Case cases[] = {
      {300, TYPE_BYTE, missing_value(0)},       {100.9, TYPE_BYTE, 100},
      {-127.9, TYPE_BYTE, -127},                {missing_value(3), TYPE_BYTE, missing_value(3)},
      {2147483621, TYPE_LONG, missing_value(0)}, {2147483620.7, TYPE_LONG, 2147483620},
      {-2147483647, TYPE_LONG, -2147483647},    {3e9, TYPE_LONG, missing_value(0)},
      {missing_value(2), TYPE_INT, missing_value(2)}, {32741, TYPE_INT, missing_value(0)},
      {-32767.5, TYPE_INT, -32767},             {1e-40, TYPE_FLOAT, 0},
      {1e39, TYPE_FLOAT, missing_value(0)},     {missing_value(26), TYPE_FLOAT, missing_value(26)},
      {0.1, TYPE_FLOAT, (double)0.1f},          {1.0 / 3, TYPE_DOUBLE, 1.0 / 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " as " + std::to_string(c.type));
    unsigned char field[8] = {};
    post_store_num(c.x, c.type, field);
    EXPECT_EQ(cell_value(field, c.type), c.want);
  }
}

}  // namespace
