// Dataset files: the saved layout byte for byte, every release and byte
// order read into the same dataset, written files read back unchanged, the
// fix-ups of old releases, subsets, refused and damaged files, reads that
// fail, a save that fails part way and one whose target appears meanwhile.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "dta_fixture.h"
#include "engine/core/chars.h"
#include "engine/core/dtafile.h"
#include "engine/core/usesave.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/macros.h"
#include "scratch_dir.h"
#include "support/recorder.h"
#include "support/scoped_env.h"

using dtafix::Cell;
using dtafix::Content;
using dtafix::miss;
using dtafix::num;
using dtafix::str;

namespace {

struct DtaFiles : DataArea {
  ScratchDir dir;
  std::string file(const std::string &name) const { return dir / name; }
  void TearDown() override {
    macro_drop("S_FN");
    macro_drop("S_FNDATE");
    data_label[0] = 0;
    DataArea::TearDown();
  }
  int load(const std::string &name, DtaLoad req = {}) {
    req.clear = true;
    return dta_load(file(name).c_str(), req);
  }
  int save(const std::string &name, DtaSave req = {}) { return dta_save(file(name).c_str(), req); }
  // The file with the time stamp masked.
  std::string masked(const std::string &name) const { return mask(ScratchDir::read(file(name))); }
  static std::string mask(std::string b) {
    if (b.size() >= 108) b.replace(91, 17, 17, '#');
    return b;
  }
};


// One content that every release can hold: short names and labels, one
// missing value per type, a full-width string and bytes above 127.
Content every_release_content(bool with_chars) {
  Content c;
  c.vars = {{"b", 251, "%8.0g", "yn", ""},     {"i", 252, "%8.0g", "", ""},
            {"l", 253, "%12.0g", "", ""},      {"f", 254, "%9.0g", "", ""},
            {"d", 255, "%10.0g", "", "a double"}, {"s", 5, "%5s", "", ""}};
  c.sort = {1};
  c.label = "my data";
  if (with_chars) c.chars = {{"_dta", "nm", "hello"}, {"d", "cx", "dchar"}};
  c.rows = {{num(1), num(-5), num(100000), num(1.5), num(0.1), str("abcde")},
            {num(2), num(300), num(-1), miss(), miss(), str("x\xE9")},
            {miss(), miss(), miss(), num(-2.25), num(1e10), str("")}};
  c.labels = {{"yn", {{1, "yes"}, {2, "no"}}}};
  return c;
}

TEST_F(DtaFiles, SavedLayoutOfOneByteVariable) {
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  ASSERT_EQ(data_growobs(3), 0);
  dataset.N = 3;
  int vals[] = {3, 1, 2};
  for (int i = 1; i <= 3; ++i) data_putnum(1, i, vals[i - 1]);
  OutputRecorder rec;
  ASSERT_EQ(save("g1.dta"), 0);
  EXPECT_EQ(rec.all(), "file " + file("g1.dta") + " saved\n");
  std::string b = ScratchDir::read(file("g1.dta"));
  ASSERT_EQ(b.size(), 318u);
  std::string want("\x72\x02\x01\x00\x01\x00\x03\x00\x00\x00", 10);
  want.append(81, '\0');
  EXPECT_EQ(b.substr(0, 91), want);
  EXPECT_EQ(b[108], '\0');
  std::string rest = b.substr(109);
  std::string tail("\xFB", 1);
  tail += std::string("x") + std::string(32, '\0');
  tail += std::string(4, '\0');
  tail += std::string("%8.0g") + std::string(44, '\0');
  tail += std::string(33 + 81, '\0');
  tail += std::string(5, '\0');
  tail += std::string("\x03\x01\x02", 3);
  EXPECT_EQ(rest, tail);

  // Release 113: 12-byte formats, 37 bytes fewer.
  ASSERT_EQ(save("g2.dta", DtaSave{.oldformat = true}), 0);
  EXPECT_EQ(ScratchDir::read(file("g2.dta")).size(), 281u);
  EXPECT_EQ(ScratchDir::read(file("g2.dta"))[0], '\x71');
}

// The stamp of local time t + offset seconds east, built here independently:
// day in 2 columns, English month, year in 5, hour and minute.
std::string stamp_at(time_t t, long offset) {
  static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t shifted = t + offset;
  struct tm tm;
  gmtime_r(&shifted, &tm);
  char b[32];
  snprintf(b, sizeof b, "%2d %s%5d %02d:%02d", tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900,
           tm.tm_hour, tm.tm_min);
  return b;
}

// Sets TZ for one scope and puts the old value back.
struct FixedTz {
  std::optional<ScopedEnv> tz;
  explicit FixedTz(const char *zone) {
    tz.emplace("TZ", zone);
    tzset();
  }
  ~FixedTz() {
    tz.reset();
    tzset();
  }
};

TEST_F(DtaFiles, TimeStampIsLocalTimeOfTheFixedZone) {
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  // Zones east and west of Greenwich, one of them not on a whole hour.
  struct Zone {
    const char *tz;
    long east;
  } zones[] = {{"UTC0", 0}, {"<+0530>-5:30", 19800}, {"<-10>10", -36000}};
  for (const Zone &z : zones) {
    SCOPED_TRACE(z.tz);
    FixedTz fixed(z.tz);
    time_t before = time(nullptr);
    ASSERT_EQ(save("t.dta", DtaSave{.replace = true}), 0);
    time_t after = time(nullptr);
    std::string b = ScratchDir::read(file("t.dta"));
    ASSERT_GE(b.size(), 109u);
    std::string got = b.substr(91, 17);
    EXPECT_EQ(b[108], '\0');
    // The minute may turn between the clock reads.
    EXPECT_TRUE(got == stamp_at(before, z.east) || got == stamp_at(after, z.east)) << got;
    const char *fndate = macro_find("S_FNDATE");
    ASSERT_NE(fndate, nullptr);
    EXPECT_EQ(got, fndate);
  }
}

TEST_F(DtaFiles, OldFormatDateFormats) {
  struct Case {
    const char *in, *out;
  } cases[] = {{"%tc", "%15.0g"}, {"%tCDDmon", "%15.0g"}, {"%td", "%d"}, {"%d", "%d"},
               {"%tm", "%tm"},   {"%tq", "%tq"},         {"%tb", "%10.0g"}, {"%9.2f", "%9.2f"},
               {"%-20.10gc", "%-20.10gc"}};
  // One variable a case, saved as release 113: the formats are 12-byte
  // fields after the types, the 33-byte names and the sort list.
  const size_t n = std::size(cases);
  for (size_t j = 0; j < n; ++j) {
    ASSERT_EQ(var_add(("v" + std::to_string(j)).c_str(), TYPE_BYTE), 0);
    snprintf(var_table.formats[j], VAR_FORMAT_SIZE, "%s", cases[j].in);
  }
  ASSERT_EQ(save("old.dta", DtaSave{.oldformat = true}), 0);
  const std::string b = ScratchDir::read(file("old.dta"));
  const size_t at = 109 + n + 33 * n + 2 * (n + 1);
  ASSERT_GE(b.size(), at + 12 * n);
  for (size_t j = 0; j < n; ++j) {
    const std::string out = b.substr(at + 12 * j, 12);
    EXPECT_EQ(std::string(out.c_str()), std::string(cases[j].out).substr(0, 11)) << cases[j].in;
    EXPECT_EQ(out[11], '\0');
  }
}

TEST_F(DtaFiles, SaveRefusesExistingAndKeepsTheFile) {
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  ASSERT_EQ(save("g1.dta"), 0);
  std::string before = ScratchDir::read(file("g1.dta"));
  OutputRecorder rec;
  EXPECT_EQ(save("g1.dta"), 602);
  EXPECT_NE(rec.all().find("already exists"), std::string::npos);
  EXPECT_EQ(ScratchDir::read(file("g1.dta")), before);
  rec.clear();
  EXPECT_EQ(save("g3.dta", DtaSave{.replace = true}), 0);
  EXPECT_NE(rec.all().find("not found)"), std::string::npos);
  EXPECT_NE(rec.all().find("saved"), std::string::npos);
}

// A file that appears while the save writes its temporary file is not
// overwritten without replace: 602, the newcomer untouched, no temporary
// left, the data still counted as changed.  With replace it is overwritten.
TEST_F(DtaFiles, FileThatAppearsDuringTheSaveIsKeptWithoutReplace) {
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  data_change_count = 2;
  dta_save_move_hook = [](const char *target) { ScratchDir::write(target, "newcomer"); };
  OutputRecorder rec;
  int rc = save("g1.dta");
  EXPECT_EQ(rc, 602);
  EXPECT_NE(rec.all().find("g1.dta"), std::string::npos) << rec.all();
  EXPECT_NE(rec.all().find("already exists"), std::string::npos) << rec.all();
  EXPECT_EQ(ScratchDir::read(file("g1.dta")), "newcomer");
  int files = 0;
  for (auto &e : std::filesystem::directory_iterator(dir.path)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  EXPECT_EQ(data_change_count, 2);
  rc = save("g2.dta", DtaSave{.replace = true, .quiet = true});
  dta_save_move_hook = nullptr;
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ScratchDir::read(file("g2.dta")).substr(0, 1), "\x72");
}

// A save whose rename fails once the file is written whole (a folder took
// the target's name meanwhile) says what failed, never that the file could
// not be opened: 693 with the call and its cause; the folder stays, no
// temporary is left, the data still count as changed.
TEST_F(DtaFiles, ARenameThatFailsIsSaidAsTheRename) {
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  data_change_count = 2;
  dta_save_move_hook = [](const char *target) {
    std::filesystem::remove(target);
    std::filesystem::create_directory(target);
    ScratchDir::write(std::string(target) + "/inside", "kept");
  };
  OutputRecorder rec;
  const int rc = save("g1.dta", DtaSave{.replace = true});
  dta_save_move_hook = nullptr;
  EXPECT_EQ(rc, 693);
  EXPECT_NE(rec.all().find("I/O error on write"), std::string::npos) << rec.all();
  EXPECT_NE(rec.all().find("(rename: Is a directory)"), std::string::npos) << rec.all();
  EXPECT_EQ(rec.all().find("could not be opened"), std::string::npos) << rec.all();
  EXPECT_EQ(ScratchDir::read(file("g1.dta") + "/inside"), "kept");
  int files = 0;
  for (auto &e : std::filesystem::directory_iterator(dir.path)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  EXPECT_EQ(data_change_count, 2);
}

// A read that fails, not a short file: 692 "I/O error on read"; a folder is
// refused before anything is read: 603.  The data in memory are kept.
TEST_F(DtaFiles, FailedReadIs692) {
  ASSERT_EQ(mkdir(file("folder.dta").c_str(), 0700), 0);
  const struct {
    std::string path;
    int rc;
    const char *msg;
  } cases[] = {
      {file("folder.dta"), 603, "could not be opened"},
      {"/proc/self/mem", 692, "I/O error on read"},  // address 0 is not mapped (EIO)
  };
  ASSERT_EQ(var_add("keep", TYPE_BYTE), 0);
  for (const auto &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(dta_load(c.path.c_str(), DtaLoad{.clear = true}), c.rc) << c.path;
    EXPECT_NE(rec.all().find(c.msg), std::string::npos) << rec.all();
    EXPECT_EQ(var_table.count, 1);
  }
}

TEST_F(DtaFiles, EveryReleaseAndByteOrderReadsToTheSameDataset) {
  const int releases[] = {102, 103, 104, 105, 106, 107, 108, 110, 111, 112, 113, 114};
  for (int r : releases) {
    for (bool hilo : {false, true}) {
      if (r == 102 && hilo) continue;
      SCOPED_TRACE(std::to_string(r) + (hilo ? " HILO" : " LOHI"));
      bool chars = r >= 105;
      Content c = every_release_content(chars);
      ScratchDir::write(file("in.dta"), dtafix::build(c, r, hilo).bytes);
      OutputRecorder rec;
      ASSERT_EQ(load("in.dta"), 0) << rec.all();
      EXPECT_EQ(rec.all(), "(my data)\n");
      EXPECT_EQ(dataset.N, 3);
      EXPECT_EQ(var_table.sort_list[0], 1);
      ASSERT_EQ(save("out.dta", DtaSave{.replace = true}), 0);
      EXPECT_EQ(masked("out.dta"), mask(dtafix::build(c, 114, false).bytes));
    }
  }
}

TEST_F(DtaFiles, ExtendedMissingAndEveryTypeSurviveSaveAndUse) {
  int types[] = {TYPE_BYTE, TYPE_INT, TYPE_LONG, TYPE_FLOAT, TYPE_DOUBLE};
  const char *names[] = {"b", "i", "l", "f", "d"};
  for (int k = 0; k < 5; ++k) ASSERT_EQ(var_add(names[k], types[k]), 0);
  ASSERT_EQ(var_add("s", 244), 0);
  ASSERT_EQ(data_growobs(28), 0);
  dataset.N = 28;
  for (int i = 1; i <= 27; ++i)
    for (int v = 1; v <= 5; ++v) data_putnum(v, i, missing_value(i - 1));
  for (int v = 1; v <= 5; ++v) data_putnum(v, 28, -7);
  data_putstrz(6, 1, std::string(244, 'q').c_str());
  ASSERT_EQ(varlab_set(2, "an int"), 0);
  ASSERT_EQ(char_set("_dta", "big", std::string(70000, 'c').c_str()), 0);
  ASSERT_EQ(char_set("i", "note1", "a note"), 0);
  ValueLabelSet *set = vlab_create("lab", 0, 0);
  ASSERT_NE(set, nullptr);
  set = vlab_insert(set, 1, 0, "one");
  ASSERT_NE(set, nullptr);
  set = vlab_insert(set, missing_value(1), 1, "dot a");
  ASSERT_NE(set, nullptr);
  snprintf(var_table.label_names[0], 33, "lab");
  var_table.sort_list[0] = 2, var_table.sort_list[1] = 1, var_table.sort_list[2] = 0;
  for (bool old : {false, true}) {
    SCOPED_TRACE(old ? "113" : "114");
    ASSERT_EQ(save("a.dta", DtaSave{.replace = true, .oldformat = old}), 0);
    ASSERT_EQ(load("a.dta"), 0);
    ASSERT_EQ(save("b.dta", DtaSave{.replace = true, .oldformat = old}), 0);
    EXPECT_EQ(masked("a.dta"), masked("b.dta"));
  }
  for (int i = 1; i <= 27; ++i)
    for (int v = 1; v <= 5; ++v) EXPECT_EQ(missing_code(data_getnum(v, i)), i - 1) << v << " " << i;
  EXPECT_EQ(strlen(char_text("_dta", "big")), 67783u);
  EXPECT_STREQ(char_text("i", "note1"), "a note");
  char lab[82];
  EXPECT_STREQ(varlab_get(2, lab), "an int");
  EXPECT_EQ(vlab_count("lab"), 2);
  EXPECT_EQ(var_table.sort_list[0], 2);
  EXPECT_EQ(var_table.sort_list[1], 1);
}

TEST_F(DtaFiles, NolabelAndOrphans) {
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  snprintf(var_table.label_names[0], 33, "used");
  ASSERT_NE(vlab_create("used", 0, 0), nullptr);
  ASSERT_NE(vlab_create("orphan", 0, 0), nullptr);
  ASSERT_EQ(save("n.dta", DtaSave{.label = false}), 0);
  ASSERT_EQ(save("u.dta"), 0);
  ASSERT_EQ(save("o.dta", DtaSave{.orphans = true}), 0);
  size_t base = ScratchDir::read(file("n.dta")).size();
  EXPECT_NE(ScratchDir::read(file("n.dta")).find("used"), std::string::npos);
  EXPECT_EQ(ScratchDir::read(file("u.dta")).size(), base + 48);
  EXPECT_EQ(ScratchDir::read(file("o.dta")).size(), base + 96);
}

TEST_F(DtaFiles, OldDoubleMissingInASortedVariableClearsTheSortList) {
  for (bool sorted : {true, false}) {
    Content c;
    c.vars = {{"x", 255, "%9.0g", "", ""}};
    if (sorted) c.sort = {1};
    c.rows = {{num(1)}, {miss()}};
    ScratchDir::write(file("o.dta"), dtafix::build(c, 107, false).bytes);
    OutputRecorder rec;
    ASSERT_EQ(load("o.dta"), 0);
    EXPECT_TRUE(is_missing(data_getnum(1, 2)));
    EXPECT_EQ(var_table.sort_list[0], 0);
    if (sorted)
      EXPECT_EQ(rec.all(),
                "Warning:  old-format data was sorted by x \n"
                "          because of changes in Nuvra, the sort information had to be cleared\n"
                "          in this case; you must reissue the sort command if you care\n");
    else
      EXPECT_EQ(rec.all(), "");
  }
}

TEST_F(DtaFiles, DottedNamesAndOldBytes) {
  Content c;
  c.vars = {{"a.b", 251, "%8.0g", "", ""}, {"a_b", 251, "%8.0g", "", ""}};
  c.rows = {{num(127), num(50)}};
  dtafix::Built b = dtafix::build(c, 106, false);
  // A raw 127 is the old missing value of a byte.
  b.bytes[b.data_at] = 127;
  ScratchDir::write(file("d.dta"), b.bytes);
  OutputRecorder rec;
  ASSERT_EQ(load("d.dta"), 0);
  EXPECT_EQ(rec.all(), "Warning:  renamed a.b to a1b\n");
  EXPECT_STREQ(var_table.names[0], "a1b");
  EXPECT_EQ(var_table.types[0], TYPE_BYTE);
  EXPECT_TRUE(is_missing(data_getnum(1, 1)));
  EXPECT_EQ(data_getnum(2, 1), 50);
  EXPECT_EQ(data_change_count, 0);

  // Found by fuzzing: a dotted name that no replacement makes valid sent
  // the search for a free name round for ever; it is kept as it is.
  c.vars = {{"%.b", 251, "%8.0g", "", ""}};
  ScratchDir::write(file("p.dta"), dtafix::build(c, 106, false).bytes);
  rec.clear();
  ASSERT_EQ(load("p.dta"), 0);
  EXPECT_EQ(rec.all(), "");
  EXPECT_STREQ(var_table.names[0], "%.b");

  c.vars = {{"x", 251, "%8.0g", "", ""}};
  c.rows = {{num(120)}, {miss()}};
  ScratchDir::write(file("w.dta"), dtafix::build(c, 110, false).bytes);
  ASSERT_EQ(load("w.dta"), 0);
  EXPECT_EQ(var_table.types[0], TYPE_INT);
  EXPECT_EQ(data_getnum(1, 1), 120);
  EXPECT_TRUE(is_missing(data_getnum(1, 2)));
}

// Selection of the file's variables by name, as the variable list gives it.
struct Pick {
  std::vector<std::string> names;
};
int pick_select(void *ctx, const DtaHeader &h, char (*names)[33], unsigned char *,
                std::vector<int> &out) {
  for (const std::string &n : static_cast<Pick *>(ctx)->names)
    for (int v = 1; v <= h.nvar; ++v)
      if (n == names[v - 1]) out.push_back(v);
  return 0;
}

TEST_F(DtaFiles, SubsetsLoadInFileOrderAndKeepTheSortKeysThatCame) {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", ""}, {"y", 252, "%8.0g", "", ""}, {"z", 5, "%5s", "zl", ""}};
  c.sort = {1, 2};
  c.chars = {{"x", "c1", "xc"}, {"z", "c2", "zc"}};
  c.rows = {{num(1), num(10), str("a")}, {num(2), num(20), str("b")}};
  c.labels = {{"zl", {{1, "one"}}}};
  ScratchDir::write(file("fxyz.dta"), dtafix::build(c, 114, true).bytes);
  struct Case {
    std::vector<std::string> pick;
    std::vector<std::string> loaded;
    std::vector<int> sort;
  } cases[] = {{{"y", "x"}, {"x", "y"}, {1, 2}},
               {{"x", "x"}, {"x"}, {1}},
               {{"y"}, {"y"}, {}},
               {{"z"}, {"z"}, {}}};
  for (const Case &k : cases) {
    Pick p{k.pick};
    DtaLoad req;
    req.subset = true, req.ctx = &p, req.select = pick_select;
    ASSERT_EQ(load("fxyz.dta", req), 0);
    ASSERT_EQ(var_table.count, (int)k.loaded.size());
    for (size_t j = 0; j < k.loaded.size(); ++j) EXPECT_EQ(var_table.names[j], k.loaded[j]);
    // The numbers of the selected fields come out of the other byte order.
    for (size_t j = 0; j < k.loaded.size(); ++j) {
      double want = k.loaded[j] == "x" ? 2 : (k.loaded[j] == "y" ? 20 : 0);
      if (want != 0) {
        EXPECT_EQ(data_getnum((int)j + 1, 2), want);
      }
    }
    for (size_t j = 0; j <= k.sort.size(); ++j)
      EXPECT_EQ(var_table.sort_list[j], j < k.sort.size() ? k.sort[j] : 0);
    EXPECT_EQ(char_text("x", "c1") != nullptr, k.loaded[0] == "x");
    EXPECT_EQ(vlab_find("zl") != nullptr, k.loaded[0] == "z");
    EXPECT_EQ(dataset.N, 2);
  }
  EXPECT_STREQ(data_getstr(1, 2, std::vector<char>(6).data()), "b");
}

// Keeps observations from..to of the file and those with x > 98.
struct Range {
  int32_t first, last;
  bool cond;
};
int range_fn(void *ctx, int32_t nobs, int32_t *first, int32_t *last, bool *cond) {
  auto *r = static_cast<Range *>(ctx);
  if (r->last > nobs) return 198;
  *first = r->first, *last = r->last, *cond = r->cond;
  return 0;
}
bool keep_fn(void *, int32_t obs) { return data_getnum(1, obs) > 98; }

TEST_F(DtaFiles, RangesAndConditions) {
  Content c;
  c.vars = {{"x", 252, "%8.0g", "", ""}};
  for (int i = 1; i <= 100; ++i) c.rows.push_back({num(i)});
  ScratchDir::write(file("f100.dta"), dtafix::build(c, 114, false).bytes);
  Range r{5, 10, false};
  DtaLoad req;
  req.ctx = &r, req.range = range_fn, req.keep = keep_fn;
  ASSERT_EQ(load("f100.dta", req), 0);
  EXPECT_EQ(dataset.N, 6);
  EXPECT_EQ(data_getnum(1, 1), 5);
  r = {1, 100, true};
  ASSERT_EQ(load("f100.dta", req), 0);
  EXPECT_EQ(dataset.N, 2);
  EXPECT_EQ(data_getnum(1, 2), 100);
  r = {95, 120, false};
  EXPECT_EQ(load("f100.dta", req), 198);
  EXPECT_EQ(dataset.N, 0);
  EXPECT_EQ(var_table.count, 0);
}

TEST_F(DtaFiles, ChangedDataAreNotLostAndMissingFilesReported) {
  ASSERT_EQ(var_add("x", TYPE_BYTE), 0);
  data_change_count = 1;
  OutputRecorder rec;
  EXPECT_EQ(dta_load(file("f.dta").c_str(), DtaLoad{}), 4);
  EXPECT_EQ(rec.all(), "no; data in memory would be lost\n");
  EXPECT_EQ(var_table.count, 1);
  rec.clear();
  EXPECT_EQ(load("nosuch.dta"), 601);
  EXPECT_NE(rec.all().find("not found"), std::string::npos);
  EXPECT_EQ(var_table.count, 1);
}

TEST_F(DtaFiles, RefusedFilesLeaveTheDataInMemory) {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "", ""}};
  c.rows = {{num(1)}};
  std::string good = dtafix::build(c, 114, false).bytes;
  struct Case {
    std::string bytes;
    int rc;
    const char *text;
  };
  std::string stamp = good;
  stamp[108] = 1;
  std::string xp = good;
  xp[2] = 2;
  const Case cases[] = {
      {std::string(1, '\x6D') + good.substr(1), 610, "not Nuvra format"},
      {std::string(1, '\x20') + good.substr(1), 610, "not Nuvra format"},
      {good.substr(0, 50), 610, "not Nuvra format"},
      {std::string(1, '\x73') + good.substr(1), 610, "from more recent version of Nuvra;"},
      {std::string(1, '\x74') + good.substr(1), 610, "from more recent version of Nuvra;"},
      {xp, 609, "xp format"},
      {stamp, 610, "not Nuvra format"},
  };
  ASSERT_EQ(var_add("keep", TYPE_BYTE), 0);
  for (const Case &k : cases) {
    ScratchDir::write(file("b.dta"), k.bytes);
    OutputRecorder rec;
    EXPECT_EQ(load("b.dta"), k.rc);
    EXPECT_NE(rec.all().find(k.text), std::string::npos) << rec.all();
    EXPECT_EQ(var_table.count, 1);
    EXPECT_STREQ(var_table.names[0], "keep");
  }
}

// Found by fuzzing: for a range of a file without variables the loader
// stepped through every observation of the file, one at a time, which for
// a billion observations took minutes.
TEST_F(DtaFiles, NoVariablesLoadTheCountAtOnce) {
  Content c;
  std::string bytes = dtafix::build(c, 114, false).bytes;
  bytes.replace(6, 4, std::string("\x05\x00\x00\x00", 4));
  ScratchDir::write(file("five.dta"), bytes);
  ASSERT_EQ(load("five.dta"), 0);
  EXPECT_EQ(var_table.count, 0);
  EXPECT_EQ(dataset.N, 5);
  bytes.replace(6, 4, std::string("\x00\x00\x00\x3A", 4));  // 973,078,528
  ScratchDir::write(file("many.dta"), bytes);
  DtaLoad part;
  part.range = [](void *, int32_t, int32_t *first, int32_t *last, bool *) {
    *first = 5;
    *last = 7;
    return 0;
  };
  ASSERT_EQ(load("many.dta", part), 0);
  EXPECT_EQ(dataset.N, 3);
}

TEST_F(DtaFiles, DamagedFilesAreCorruptAndLeaveAnEmptyDataset) {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "lab", ""}};
  c.sort = {1};
  c.chars = {{"_dta", "n", "t"}};
  c.rows = {{num(1)}, {num(2)}};
  c.labels = {{"lab", {{1, "one"}, {2, "two"}}}};
  dtafix::Built b = dtafix::build(c, 114, false);
  const std::string &g = b.bytes;
  auto with = [&](size_t at, const std::string &bytes) {
    std::string s = g;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  size_t sort_at = 109 + 1 + 33;
  const std::string cases[] = {
      g.substr(0, b.data_at + 1),                          // cut data
      with(6, std::string("\x10\x27\x00\x00", 4)),         // nobs 10,000
      with(4, std::string("\xFF\xFF", 2)),                 // nvar -1
      with(6, std::string("\xFF\xFF\xFF\xFF", 4)),         // nobs -1
      with(109, std::string("\xF9", 1)),                   // type 249
      with(109, std::string("\x00", 1)),                   // type 0
      with(sort_at, std::string("\x05\x00", 2)),           // sort by variable 5
      with(b.exp_at + 1, std::string("\x0B\x09\x01\x00", 4)),  // record of 67,851 bytes
      with(b.exp_at + 1, std::string("\x00\x10\x00\x00", 4)),  // record past the end
  };
  int n = 0;
  for (const std::string &bytes : cases) {
    SCOPED_TRACE(n++);
    ASSERT_EQ(var_add("keep", TYPE_BYTE), 0);
    ScratchDir::write(file("b.dta"), bytes);
    OutputRecorder rec;
    EXPECT_EQ(load("b.dta"), 688);
    EXPECT_NE(rec.all().find("is corrupt"), std::string::npos) << rec.all();
    EXPECT_EQ(var_table.count, 0);
    EXPECT_EQ(dataset.N, 0);
  }
  // A table head cut short at the end of the file is the section's end.
  ScratchDir::write(file("t.dta"), g + std::string("\x05\x00", 2));
  EXPECT_EQ(load("t.dta"), 0);
  EXPECT_EQ(vlab_count("lab"), 2);
}

// The value-label section is not the data: a table that disagrees with
// itself, or one cut short, costs that set (with the not-loaded line for
// the first) and the file loads with its data.
TEST_F(DtaFiles, ADamagedLabelTableCostsOnlyItsSet) {
  Content c;
  c.vars = {{"x", 251, "%8.0g", "lab", ""}};
  c.rows = {{num(1)}, {num(2)}};
  c.labels = {{"lab", {{1, "one"}, {2, "two"}}}};
  dtafix::Built b = dtafix::build(c, 114, false);
  const std::string &g = b.bytes;
  auto with = [&](size_t at, const std::string &bytes) {
    std::string s = g;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  const size_t lab = b.labels_at + 40;
  struct Case {
    const char *what;
    std::string bytes;
    bool noted;  // the not-loaded line
  };
  const Case cases[] = {
      {"L != 8 + 8n + t", with(b.labels_at, std::string("\x1F\x00\x00\x00", 4)), true},
      {"n = 65,537", with(lab, std::string("\x01\x00\x01\x00", 4)), true},
      {"offset at t", with(lab + 8 + 4, std::string("\x08\x00\x00\x00", 4)), true},
      {"unterminated text", with(g.size() - 1, std::string("x", 1)), true},
      {"L past the end", with(b.labels_at, std::string("\x21\x00\x00\x00", 4)), false},
      {"cut in the table", g.substr(0, g.size() - 1), false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    ScratchDir::write(file("b.dta"), k.bytes);
    OutputRecorder rec;
    EXPECT_EQ(load("b.dta"), 0) << rec.all();
    EXPECT_EQ(var_table.count, 1);
    EXPECT_EQ(dataset.N, 2);
    EXPECT_EQ(vlab_find("lab"), nullptr);
    EXPECT_EQ(rec.all().find("lab; value label not loaded") != std::string::npos, k.noted)
        << rec.all();
  }
}

TEST_F(DtaFiles, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  ASSERT_EQ(var_add("x", TYPE_DOUBLE), 0);
  ASSERT_EQ(save("g1.dta"), 0);
  std::string before = ScratchDir::read(file("g1.dta"));
  ASSERT_EQ(data_growobs(2000), 0);
  dataset.N = 2000;
  data_change_count = 3;
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  auto prev = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  OutputRecorder rec;
  int rc = save("g1.dta", DtaSave{.replace = true});
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, prev);
  EXPECT_EQ(rc, 699);
  // Past the size limit the write fails with EFBIG, which is no full disk:
  // the failed call and its reason are said.
  EXPECT_EQ(rec.all(), "{p 0 4}\nfile " + file("g1.dta") + "\nI/O error on write\n{p_end}\n(write: File too large)\n");
  EXPECT_EQ(ScratchDir::read(file("g1.dta")), before);
  int files = 0;
  for (auto &e : std::filesystem::directory_iterator(dir.path)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  EXPECT_EQ(data_change_count, 3);
}

}  // namespace

namespace {

// A data area of 16 MiB, for datasets of several blocks of records.
struct DtaBlocks : DtaFiles {
  uint32_t area_bytes() const override { return 16u << 20; }
  // The logical records: the used bytes of each observation in order.
  static std::string records() {
    std::string r;
    const int32_t w = data_width_used();
    for (int32_t i = 1; i <= dataset.N; ++i) r.append(reinterpret_cast<char *>(data_recordptr(i)), (size_t)w);
    return r;
  }
};

TEST_F(DtaBlocks, RecordsMoveAlikeWhereverTheyLieInTheDataArea) {
  // Records that fill the data area's width exactly go to and from the file
  // straight in blocks; records spread over the area, or narrower than its
  // width, are copied one by one.  Files and data come out the same.
  const int32_t n = 100000;  // blocks of a megabyte: several, the last one short
  ASSERT_EQ(var_add("x", TYPE_DOUBLE), 0);
  ASSERT_EQ(var_add("b", TYPE_BYTE), 0);
  ASSERT_EQ(var_add("f", TYPE_FLOAT), 0);
  ASSERT_EQ(data_growobs(n), 0);
  // A text that fills the rest of the record (as only an internal addition
  // may: a user's variable leaves a byte free).
  const int rest = dataset.width - data_width_used();
  ASSERT_GT(rest, 0);
  ASSERT_LE(rest, TYPE_STR_MAX);
  dataset.internal_add = true;
  ASSERT_EQ(var_add("s", rest), 0);
  dataset.internal_add = false;
  ASSERT_EQ(data_width_used(), dataset.width);
  dataset.N = n;
  uint64_t st = 5;
  auto next = [&st] {
    st = st * 6364136223846793005ull + 1442695040888963407ull;
    return (uint32_t)(st >> 33);
  };
  for (int32_t i = 1; i <= n; ++i) {
    memset(data_recordptr(i), 0, (size_t)dataset.width);
    data_putnum(1, i, next() % 9 ? (double)next() / 3 : missing_value((int)(next() % 27)));
    data_putnum(2, i, (double)(next() % 120) - 10);
    data_putnum(3, i, (double)next() / 1e5);
    data_putstrz(4, i, std::string(next() % (unsigned)rest, (char)('a' + i % 26)).c_str());
  }
  const std::string want = records();
  // In file order at the file's width: straight from the data area.
  ASSERT_EQ(save("straight.dta"), 0);
  // The same observations scattered over the area, the map keeping their order.
  std::vector<int32_t> spot(dataset.tmaxobs);
  for (int32_t k = 0; k < dataset.tmaxobs; ++k) spot[(size_t)k] = k;
  for (int32_t k = n - 1; k > 0; --k) std::swap(spot[(size_t)k], spot[next() % (uint32_t)(k + 1)]);
  std::vector<unsigned char> copy(dataset.base, dataset.base + (size_t)n * (size_t)dataset.width);
  for (int32_t i = 1; i <= n; ++i) {
    dataset.map[i - 1] = spot[(size_t)i - 1];
    memcpy(data_recordptr(i), copy.data() + (size_t)(i - 1) * (size_t)dataset.width, (size_t)dataset.width);
  }
  for (int32_t i = n; i < dataset.tmaxobs; ++i) dataset.map[i] = spot[(size_t)i];
  ASSERT_EQ(records(), want);
  ASSERT_EQ(save("scattered.dta"), 0);
  EXPECT_EQ(masked("straight.dta"), masked("scattered.dta"));
  // Read back straight into the area, and into records wider than the file's;
  // whole, and a range that starts and ends inside blocks.
  DtaLoad part;
  part.range = [](void *, int32_t, int32_t *first, int32_t *last, bool *) {
    *first = 30001;
    *last = 87654;
    return 0;
  };
  const size_t w = (size_t)data_width_used();
  const std::string want_part = want.substr(30000 * w, (87654 - 30000) * w);
  ASSERT_EQ(load("straight.dta"), 0);
  EXPECT_EQ(dataset.width, data_width_used());
  EXPECT_EQ(records(), want);
  ASSERT_EQ(load("straight.dta", part), 0);
  EXPECT_EQ(dataset.N, 87654 - 30000);
  EXPECT_EQ(records(), want_part);
  ASSERT_EQ(data_growwidth(10), 0);
  ASSERT_EQ(load("straight.dta"), 0);
  EXPECT_GT(dataset.width, data_width_used());
  EXPECT_EQ(records(), want);
  ASSERT_EQ(save("wide.dta"), 0);
  EXPECT_EQ(masked("straight.dta"), masked("wide.dta"));
  ASSERT_EQ(load("straight.dta", part), 0);
  EXPECT_EQ(dataset.N, 87654 - 30000);
  EXPECT_EQ(records(), want_part);
}

TEST_F(DtaBlocks, FileThatShrinksWhileReadIsCorruptAndLeavesAnEmptyDataset) {
  // The later blocks are read ahead of the records being placed; a file cut
  // in the middle of its data while the first observation is tested ends the
  // load as a short file does: 688, and an empty dataset.
  const int32_t n = 200000;  // records of 32 bytes: six blocks and a short one
  for (const char *v : {"a", "b", "c", "d"}) ASSERT_EQ(var_add(v, TYPE_DOUBLE), 0);
  ASSERT_EQ(data_growobs(n), 0);
  dataset.N = n;
  for (int32_t i = 1; i <= n; ++i)
    for (int v = 1; v <= 4; ++v) data_putnum(v, i, i * 4.0 + v);
  ASSERT_EQ(save("cut.dta"), 0);
  const std::string bytes = ScratchDir::read(file("cut.dta"));
  static std::string path;
  static off_t cut_at;
  static int tested;
  path = file("cut.dta");
  cut_at = (off_t)(bytes.size() - (size_t)n * 32 / 2);
  DtaLoad req;
  req.range = [](void *, int32_t, int32_t *, int32_t *, bool *cond) {
    *cond = true;
    return 0;
  };
  req.keep = [](void *, int32_t) {
    if (tested++ == 0) {
      EXPECT_EQ(truncate(path.c_str(), cut_at), 0);
    }
    return true;
  };
  DtaLoad subset = req;
  subset.subset = true;
  subset.select = [](void *, const DtaHeader &, char (*)[33], unsigned char *, std::vector<int> &out) {
    out = {2, 4};
    return 0;
  };
  for (const DtaLoad &r : {req, subset}) {
    SCOPED_TRACE(r.subset ? "subset" : "all variables");
    ScratchDir::write(path, bytes);
    tested = 0;
    OutputRecorder rec;
    EXPECT_EQ(load("cut.dta", r), 688);
    EXPECT_NE(rec.all().find("is corrupt"), std::string::npos) << rec.all();
    EXPECT_EQ(tested, 3 * 32768);  // the three whole blocks (of 1 MiB) before the cut
    EXPECT_EQ(var_table.count, 0);
    EXPECT_EQ(dataset.N, 0);
  }
  // Whole again, into wider records: read ahead to the end, every cell kept.
  ScratchDir::write(path, bytes);
  ASSERT_EQ(data_growwidth(8), 0);
  ASSERT_EQ(load("cut.dta"), 0);
  ASSERT_EQ(dataset.N, n);
  for (int32_t i : {1, 32768, 32769, n})
    for (int v = 1; v <= 4; ++v) EXPECT_EQ(data_getnum(v, i), i * 4.0 + v) << i;
}

}  // namespace
