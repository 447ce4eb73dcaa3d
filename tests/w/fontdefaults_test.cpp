// The editors' and the Command window's fonts: the defaults when no section
// is stored, the stored Do-file Editor section read over them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/output/pane.h"
#include "platform/settings_store.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/fontdefaults.h"
#include "w/uifake.h"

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

// The font choosers of the Results and Command windows: the dialog starts at
// the window's font, a chosen font is taken (the Command window's saved
// under "Command"), a cancel changes nothing, and without a dialog (the
// terminal) nothing happens.
TEST(FontDefaults, ChoosersTakeTheChosenFontOnly) {
  char tmpl[] = "/tmp/nvfontsXXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  setenv("NUVRA_PREFS_DIR", tmpl, 1);
  ui_fake_install(true);
  font_command_load();
  FontDesc chosen = font_command;
  std::snprintf(chosen.face, sizeof chosen.face, "%s", "DejaVu Sans");
  chosen.height = -20;
  ui_fake().font_answers = {chosen, FontDesc{}};
  cmdwin_choose_font();
  EXPECT_EQ(ui_fake().calls.back().rfind("font_dialog(Liberation Sans,-13,false)", 0), 0u)
      << ui_fake().calls.back();
  EXPECT_STREQ(font_command.face, "DejaVu Sans");
  font_command_load();  // read back from the store
  EXPECT_STREQ(font_command.face, "DejaVu Sans");
  EXPECT_EQ(font_command.height, -20);
  cmdwin_choose_font();  // cancelled
  EXPECT_EQ(font_command.height, -20);
  // The Results window's chooser offers fixed-pitch faces only.
  const FontDesc before = pane_results.font;
  FontDesc mono = before;
  std::snprintf(mono.face, sizeof mono.face, "%s", "Liberation Mono");
  mono.height = -17;
  ui_fake().font_answers = {mono};
  results_choose_font();
  std::string asked;
  for (const std::string &c : ui_fake().calls)
    if (c.rfind("font_dialog(", 0) == 0) asked = c;
  EXPECT_EQ(asked.substr(asked.size() - 6), ",true)") << asked;
  EXPECT_EQ(pane_results.font.height, -17);
  results_choose_font();  // no answer: cancelled
  EXPECT_EQ(pane_results.font.height, -17);
  pane_results.font = before;
  ui_fake_remove();
  FontDesc f = font_command;
  EXPECT_FALSE(font_choose(&f, false));  // the terminal has no chooser
  unsetenv("NUVRA_PREFS_DIR");
  std::string rm = std::string("rm -rf ") + tmpl;
  (void)std::system(rm.c_str());
}
