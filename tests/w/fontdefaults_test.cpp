// The editors' and the Command window's fonts: the defaults when no section
// is stored, the stored Do-file Editor section read over them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/settings_store.h"
#include "w/fontdefaults.h"

TEST(FontDefaults, MissingSectionsGiveTheDefaultsAndStoredOnesAreRead) {
  char tmpl[] = "/tmp/nvfontsXXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  setenv("NUVRA_PREFS_DIR", tmpl, 1);
  font_editor_load();
  EXPECT_EQ(font_editor.height, -12);
  EXPECT_EQ(font_editor.weight, 400);
  EXPECT_EQ(font_editor.charset, 1);
  EXPECT_EQ(font_editor.pitch_family, 49);
  EXPECT_STREQ(font_editor.face, "Liberation Mono");
  font_command_load();
  EXPECT_EQ(font_command.height, -13);
  EXPECT_EQ(font_command.weight, 700);
  EXPECT_EQ(font_command.out_precision, 1);
  EXPECT_EQ(font_command.clip_precision, 2);
  EXPECT_EQ(font_command.quality, 1);
  EXPECT_EQ(font_command.pitch_family, 34);
  EXPECT_STREQ(font_command.face, "Liberation Sans");
  font_doedit_load();
  EXPECT_FALSE(font_doedit.exists);
  EXPECT_EQ(font_doedit.mask, 0xA0000001u);
  EXPECT_EQ(font_doedit.height, 195);
  EXPECT_EQ(font_doedit.size, 10);
  EXPECT_EQ(font_doedit.ntabs, 6);
  EXPECT_STREQ(font_doedit.face, "Liberation Mono");
  // A stored section is read over the defaults.
  ASSERT_FALSE(reg_write_setting("DoEdwind", "Exists", "Exists"));
  ASSERT_FALSE(reg_write_setting("DoEdwind", "yHeight", "240"));
  ASSERT_FALSE(reg_write_setting("DoEdwind", "Ntabs", "4"));
  font_doedit_load();
  EXPECT_TRUE(font_doedit.exists);
  EXPECT_EQ(font_doedit.height, 240);
  EXPECT_EQ(font_doedit.ntabs, 4);
  EXPECT_EQ(font_doedit.size, 10);
  font_doedit_reset_flags();
  EXPECT_FALSE(font_doedit.loaded);
  EXPECT_EQ(font_doedit.ntabs, 6);
  unsetenv("NUVRA_PREFS_DIR");
  std::string rm = std::string("rm -rf ") + tmpl;
  (void)std::system(rm.c_str());
}
