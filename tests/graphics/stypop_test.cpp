// The style-file lists with the system folders set to test folders: BASE
// comes before PERSONAL on the ado path, a file only in BASE may not be
// rewritten, a p# file without a sequence keeps the default for all
// fifteen, and a scan without an ado path fails and leaves no object.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "class/class_fixture.h"
#include "engine/class/clspath.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "graphics/core/stypop.h"
#include "net/sysdir.h"
#include "support/command.h"
#include "support/files.h"

namespace {

// Each test writes small style files into temporary folders that stand for BASE and PERSONAL, runs
// a lookup directly or by the stypop command, and reads the lists back from the class store or the
// r() results. The system folders and the S_ADO path are settings that outlive a test, so SetUp
// saves the folder names before changing them, and TearDown restores them, empties the path and
// deletes the tree.
struct StyleLists : ClassStore {
  std::string root, base, personal;
  std::string saved_base, saved_personal;
  std::vector<char> line;

  void SetUp() override {
    ClassStore::SetUp();
    expect_empty = false;
    // The template must be a writable array, because mkdtemp puts the real name into it.
    char tmpl[] = "/tmp/nv_stypop_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    // The closing slash matters: file names are appended to these paths directly.
    base = root + "/base/";
    personal = root + "/personal/";
    // The order counts, as mkdir makes one level at a time and style/ lies inside base.
    for (const std::string &d : {base, personal, base + "style/"}) mkdir(d.c_str(), 0755);
    saved_base = sysdir_get("BASE");
    saved_personal = sysdir_get("PERSONAL");
    ASSERT_FALSE(sysdir_set("BASE", base.c_str()));
    ASSERT_FALSE(sysdir_set("PERSONAL", personal.c_str()));
    ASSERT_EQ(macro_set("S_ADO", "BASE;PERSONAL"), 0);
    cls_key type;
    ASSERT_EQ(cls_new_classtype(&type, "null"), 0);
  }
  void TearDown() override {
    (void)sysdir_set("BASE", saved_base.c_str());
    (void)sysdir_set("PERSONAL", saved_personal.c_str());
    (void)macro_set("S_ADO", "");
    (void)std::system(("rm -rf " + root).c_str());
    ClassStore::TearDown();
  }
  std::vector<std::string> texts(const char *path) {
    std::vector<std::string> v;
    const cls_key a = cls_find_key(path);
    // The last index is inclusive, so an array of two texts is read at 0 and 1.
    for (int32_t i = 0; i <= cls_array_lastindex(a); ++i) v.emplace_back(cls_array_text_at(a, i));
    return v;
  }
  // The search remembers what it found and the next call reads that, so no other search may come
  // between the two.
  double rnum(const char *name) {
    (void)res_find(RES_R, name);
    return res_found_num();
  }
  std::string rstr(const char *name) {
    char buf[600];
    (void)res_find(RES_R, name);
    return res_found_text(buf, sizeof buf);
  }
};

TEST_F(StyleLists, TheFirstFolderOfTheAdoPathWins) {
  test_write_file(base + "color-red.style", "sequence 2\nlabel \"Base red\"\n");
  test_write_file(personal + "color-red.style", "sequence 1\nlabel \"Own red\"\n");
  test_write_file(personal + "color-blue.style", "sequence 1\n");
  ASSERT_EQ(gstyle_lookup("__STYLES", "color"), 0);
  // Blue has sequence 1 and the red of BASE has 2. Had the red of PERSONAL won, both would be 1
  // and byte order would still put blue first, so it is the label below that proves which file was
  // read.
  EXPECT_EQ(texts("__STYLES.color"), (std::vector<std::string>{"blue", "red"}));
  // Blue's file gives no label, so its name with a capital letter serves instead.
  EXPECT_EQ(texts("__STYLES_LABEL.color"), (std::vector<std::string>{"Blue", "Base red"}));
}

TEST_F(StyleLists, FifteenStylesWithoutASequenceKeepTheDefault) {
  test_write_file(base + "style/color-p#.style", "label x\n");
  // This sequence is the largest 32-bit integer and equals the default, so zz ties with the
  // fifteen names from the p# file.
  test_write_file(base + "color-zz.style", "sequence 2147483647\n");
  ASSERT_EQ(gstyle_lookup("__STYLES", "color"), 0);
  const std::vector<std::string> names = texts("__STYLES.color");
  ASSERT_EQ(names.size(), 16u);
  // All share the largest sequence: byte order decides.
  EXPECT_EQ(names.front(), "p1");
  // Names compare byte by byte, not as numbers, so p10 comes before p2.
  EXPECT_EQ(names[1], "p10");
  EXPECT_EQ(names.back(), "zz");
}

TEST_F(StyleLists, AFileOnlyInBaseMayNotBeRewritten) {
  test_write_file(base + "style/color-red.style", "sequence 1\n");
  ASSERT_EQ(run_command_line(line, "stypop stylefile color red"), 0);
  EXPECT_EQ(rnum("exists"), 1);
  EXPECT_EQ(rnum("updateable"), 0);
  EXPECT_EQ(rstr("filename"), base + "style/color-red.style");
  // A file in PERSONAL may be rewritten, unlike the one found under BASE.
  test_write_file(personal + "color-own.style", "sequence 1\n");
  ASSERT_EQ(run_command_line(line, "stypop stylefile color own"), 0);
  EXPECT_EQ(rnum("exists"), 1);
  EXPECT_EQ(rnum("updateable"), 1);
}

TEST_F(StyleLists, AMissingPersonalFolderIsMadeForANewFile) {
  (void)std::system(("rm -rf " + personal).c_str());
  // Asking about the file makes the folder but not the file: exists is 0, while updateable is 1
  // and filename tells where it would go.
  ASSERT_EQ(run_command_line(line, "stypop stylefile color new"), 0);
  EXPECT_EQ(rnum("exists"), 0);
  EXPECT_EQ(rnum("updateable"), 1);
  EXPECT_EQ(rstr("filename"), personal + "color-new.style");
  struct stat st;
  EXPECT_EQ(stat(personal.c_str(), &st), 0);
}

TEST_F(StyleLists, NoAdoPathFailsAndLeavesNoObject) {
  test_write_file(base + "color-red.style", "sequence 1\n");
  ASSERT_EQ(macro_set("S_ADO", ""), 0);
  EXPECT_EQ(gstyle_lookup("__STYLES", "color"), 1);
  // The failed scan must leave neither the list of names nor the list of labels.
  EXPECT_EQ(cls_find_key("__STYLES"), CLS_NULL);
  EXPECT_EQ(cls_find_key("__STYLES_LABEL"), CLS_NULL);
}

TEST_F(StyleLists, AnObjectThatIsNoInstanceIsLeftAlone) {
  test_write_file(base + "color-red.style", "sequence 1\n");
  cls_key five;
  ASSERT_EQ(cls_new_double(&five, "__STYLES", 5), 0);
  // The name is already taken by a double. The lookup still returns 0, and the value keeps its
  // type instead of being replaced.
  EXPECT_EQ(gstyle_lookup("__STYLES", "color"), 0);
  EXPECT_EQ(cls_typeof(cls_find_key("__STYLES")), CLS_DOUBLE);
  // A name of 34 characters is refused with 1.
  EXPECT_EQ(gstyle_lookup_ext("__X", "color", std::string(34, 'x').c_str()), 1);
}

TEST_F(StyleLists, ABreakStopsTheScanWithCodeOne) {
  test_write_file(base + "color-red.style", "sequence 1\n");
  // The break is pending before the command starts, so the scan meets it and returns 1 with no
  // partial list.
  break_pending = 1;
  EXPECT_EQ(run_command_line(line, "stypop populate __STYLES color"), 1);
  // The flag is cleared by hand so that the same command can then run to its end.
  break_pending = 0;
  EXPECT_EQ(cls_find_key("__STYLES"), CLS_NULL);
  EXPECT_EQ(run_command_line(line, "stypop populate __STYLES color"), 0);
  EXPECT_EQ(texts("__STYLES.color"), (std::vector<std::string>{"red"}));
}

TEST(StyleLabelName, LongNamesKeepTwentySixCharacters) {
  // The buffer fits the longest result exactly: 26 characters kept, 6 for _LABEL and the closing
  // null make 33.
  char out[33];
  gstyle_label_name(out, "abcdefghijklmnopqrstuvwxyz1234");
  EXPECT_STREQ(out, "abcdefghijklmnopqrstuvwxyz_LABEL");
  gstyle_label_name(out, "__STYLES");
  EXPECT_STREQ(out, "__STYLES_LABEL");
}

}  // namespace
