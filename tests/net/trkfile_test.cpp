// The tracking file over a scratch package folder: the first record and its
// header, adds and removals with the counter and the backup, shared files,
// criteria, search, a missing or damaged file, the counter's top, and
// failed writes and Breaks that leave nuvra.trk as it was.
#include "net/trkfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "engine/core/filexfer.h"
#include "session/session_dir.h"
#include "w/console.h"

namespace {

// Drives the tracking file through a full cycle in a scratch folder: records are added, found by a
// criterion and removed, and the bytes of nuvra.trk and the files around it are compared
// afterwards. The add helper builds a record in memory and passes it to trk_add; remove chains
// parsing, finding and removing, and returns the first code that is not zero. The write hook and
// the Break flag are globals shared with the code under test, so the fixture clears them after
// each test.
class Trk : public SessionDir {
 protected:
  std::string pkgdir;
  void SetUp() override {
    SessionDir::SetUp();
    pkgdir = path("plus");
    ASSERT_EQ(mkdir(pkgdir.c_str(), 0755), 0);
  }
  void TearDown() override {
    // These go back before the base teardown, and also when a test stopped early at a failed
    // ASSERT, so that later tests can write again.
    file_write_hook = nullptr;
    break_pending = 0;
    SessionDir::TearDown();
  }
  std::string trk() const { return read_file(pkgdir + "/nuvra.trk"); }
  bool there(const std::string &name) const { return access((pkgdir + "/" + name).c_str(), F_OK) == 0; }
  // Adds a package with the given name, source and installation files.
  int add(const std::string &name, const std::string &source,
          std::initializer_list<const char *> files, int32_t *number = nullptr) {
    PackageRecord rec;
    rec.name = pkg_store_text(&rec, name.c_str());
    rec.source = pkg_store_text(&rec, source.c_str());
    snprintf(rec.date, sizeof rec.date, "%s", " 1 Jan 2025");
    rec.desc[rec.ndesc++] = pkg_store_text(&rec, ("title of " + name).c_str());
    for (const char *f : files) {
      rec.files[rec.nfiles] = pkg_store_text(&rec, f);
      rec.kinds[rec.nfiles++] = 1;
    }
    // Every record gets this file of kind 0, so the exact text compared in the header test also
    // proves that such files are left out.
    rec.files[rec.nfiles] = pkg_store_text(&rec, "readme.txt");
    rec.kinds[rec.nfiles++] = 0;  // ancillary: not tracked
    const int rc = trk_add(pkgdir.c_str(), &rec);
    // trk_add writes the number it assigned into the record, so it is read after the call.
    if (number) *number = rec.track_no;
    return rc;
  }
  int remove(const char *criterion) {
    PackageCriterion c;
    if (int rc = trk_criterion_parse(criterion, &c)) return rc;
    PackageRecord rec;
    // trk_find fills the record that trk_remove then uses to pick the one to delete, so the two
    // must run in this order on the same folder.
    if (int rc = trk_find(&rec, c, pkgdir.c_str())) return rc;
    return trk_remove(&rec, pkgdir.c_str());
  }
  int find(const char *criterion, PackageRecord *rec) {
    PackageCriterion c;
    if (int rc = trk_criterion_parse(criterion, &c)) return rc;
    return trk_find(rec, c, pkgdir.c_str());
  }
};

TEST_F(Trk, FirstRecordMakesTheHeader) {
  int32_t n = 0;
  ASSERT_EQ(add("a.pkg", "http://h/A", {"xyz.ado", "xyz.nvhlp"}, &n), 0);
  EXPECT_EQ(n, 1);
  // The counter has eight digits and lines end in \r\n. Files are listed under a folder named by
  // their first letter, so xyz.ado becomes x/xyz.ado. The date keeps its padding blank, which
  // gives two blanks after D.
  EXPECT_EQ(trk(),
            "* 00000001\r\n*! version 1.0.0\r\n* Do not erase or edit this file\r\n"
            "* It is used by Nuvra to track the ado and help\r\n* files you have installed.\r\n\r\n"
            "S http://h/A\r\nN a.pkg\r\nD  1 Jan 2025\r\nU 1\r\nd title of a.pkg\r\n"
            "f x/xyz.ado\r\nf x/xyz.nvhlp\r\ne\r\n");
  // There was no earlier file to save, so the first add makes no backup.
  EXPECT_FALSE(there("backup.trk"));
  EXPECT_FALSE(there("next.trk"));
}

TEST_F(Trk, AddRemoveKeepsTheCounterAndABackup) {
  ASSERT_EQ(mkdir((pkgdir + "/a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((pkgdir + "/b").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((pkgdir + "/s").c_str(), 0755), 0);
  for (const char *f : {"a/a1.ado", "b/b1.ado", "a/a2.ado", "s/shared.ado"})
    write_file(pkgdir + "/" + f, "x");
  ASSERT_EQ(add("one.pkg", "/s", {"a1.ado", "shared.ado"}), 0);
  ASSERT_EQ(add("two.pkg", "/s", {"b1.ado", "shared.ado"}), 0);
  ASSERT_EQ(add("three.pkg", "/s", {"a2.ado"}), 0);
  const std::string before = trk();
  ASSERT_EQ(remove("two"), 0);
  EXPECT_EQ(read_file(pkgdir + "/backup.trk"), before);
  EXPECT_FALSE(there("b/b1.ado"));
  EXPECT_TRUE(there("a/a1.ado"));
  EXPECT_TRUE(there("s/shared.ado"));  // listed by one.pkg too
  // The counter holds the last number given, not the number of records, so it stays 3 after a
  // removal.
  EXPECT_EQ(trk().substr(0, 10), "* 00000003");
  PackageRecord rec;
  // A number in brackets is the position in the file: with two.pkg gone, three.pkg is second.
  EXPECT_EQ(find("[2]", &rec), 0);
  EXPECT_STREQ(rec.name, "three.pkg");
  int32_t n = 0;
  ASSERT_EQ(add("four.pkg", "/s", {}, &n), 0);
  // Numbers are not used again, so the next package gets 4 although just two records are left.
  EXPECT_EQ(n, 4);
  ASSERT_EQ(remove("one"), 0);
  EXPECT_FALSE(there("s/shared.ado"));  // now listed by none
  EXPECT_FALSE(there("next.trk"));
}

// Names match without regard to case and with or without .pkg, and "from" narrows by source, also
// without regard to case. An ambiguous name and an unknown one both give 111 and differ only in
// the message; a malformed criterion is 198.
TEST_F(Trk, CriteriaAndSearch) {
  ASSERT_EQ(add("dup.pkg", "http://h/PLUS/x", {}), 0);
  ASSERT_EQ(add("dup.pkg", "/other", {}), 0);
  ASSERT_EQ(add("solo.pkg", "/S", {}), 0);
  const struct {
    const char *crit;
    int rc;
    const char *name;
  } cases[] = {
      {"[2]", 0, "dup.pkg"},     {"[*3]", 0, "solo.pkg"},       {"solo", 0, "solo.pkg"},
      {"SOLO.PKG", 0, "solo.pkg"}, {"dup from /OTHER", 0, "dup.pkg"}, {"dup", 111, nullptr},
      {"none", 111, nullptr},    {"[9]", 111, nullptr},         {"/x", 198, nullptr},
      {"dup frm /x", 198, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.crit);
    OutputRecorder out;
    PackageRecord rec;
    EXPECT_EQ(find(c.crit, &rec), c.rc);
    if (c.name) {
      EXPECT_STREQ(rec.name, c.name);
    }
    if (std::string(c.crit) == "dup") {
      EXPECT_NE(out.all().find("criterion matches more than one package"), std::string::npos);
    }
    if (std::string(c.crit) == "none") {
      EXPECT_NE(out.all().find("package not found"), std::string::npos);
    }
  }
  PackageRecord rec;
  ASSERT_EQ(find("[1]", &rec), 0);
  EXPECT_TRUE(trk_search(&rec, "plus"));
  EXPECT_TRUE(trk_search(&rec, ""));
  EXPECT_FALSE(trk_search(&rec, "absent"));
}

TEST_F(Trk, MissingAndDamagedFiles) {
  PackageRecord rec;
  // The record is given a position by hand because there is no file from which trk_find could fill
  // it.
  rec.ordinal = 1;
  {
    OutputRecorder out;
    EXPECT_EQ(trk_remove(&rec, pkgdir.c_str()), 601);
    EXPECT_NE(out.all().find("tracking file unexpectedly missing"), std::string::npos);
  }
  // The three cases are a counter with a letter in it, no header at all, and a counter with no
  // higher number left in eight digits. Each gives 603 and leaves the file byte for byte as it
  // was.
  for (const char *first : {"* 0000000x\r\nS a\r\ne\r\n", "junk", "* 99999999\r\ne\r\n"}) {
    SCOPED_TRACE(first);
    write_file(pkgdir + "/nuvra.trk", first);
    OutputRecorder out;
    EXPECT_EQ(add("p.pkg", "/s", {}), 603);
    EXPECT_EQ(trk(), first);
    EXPECT_FALSE(there("next.trk"));
  }
}

// Stands in for the write call and reports failure as a negative errno value.
int64_t disk_full(int, const void *, int64_t) { return -ENOSPC; }

TEST_F(Trk, FailedWritesAndBreakLeaveTheFile) {
  ASSERT_EQ(add("a.pkg", "/s", {"a.ado"}), 0);
  const std::string before = trk();
  {
    OutputRecorder out;
    file_write_hook = disk_full;
    EXPECT_EQ(add("b.pkg", "/s", {"b.ado"}), 699);
    EXPECT_EQ(remove("a"), 699);
    file_write_hook = nullptr;
  }
  // Both the add and the removal failed, and neither may have touched the file or left next.trk
  // behind.
  EXPECT_EQ(trk(), before);
  EXPECT_FALSE(there("next.trk"));
  break_pending = 1;
  // A pending Break ends the add with code 1, even though writing works again.
  EXPECT_EQ(add("b.pkg", "/s", {"b.ado"}), 1);
  EXPECT_EQ(trk(), before);
  EXPECT_FALSE(there("next.trk"));
  break_pending = 0;
}

TEST_F(Trk, FileMove) {
  write_file("m1", "one");
  write_file("m2", "two");
  OutputRecorder out;
  // The third argument allows an existing target to be replaced; without it the move fails and
  // names both files.
  EXPECT_EQ(file_move("m1", "m2", false, true), 699);
  EXPECT_NE(out.all().find("could not rename m1 to m2"), std::string::npos);
  EXPECT_EQ(file_move("m1", "m2", true, true), 0);
  EXPECT_EQ(read_file("m2"), "one");
  EXPECT_NE(access("m1", F_OK), 0);
}

}  // namespace
