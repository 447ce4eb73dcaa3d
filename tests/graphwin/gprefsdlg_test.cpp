// The graph preferences sheets on the fake back end: the number fields'
// rules (whole numbers in range, reals without missing values, inch sizes
// held to 0.5 to 20), each page's controls on the settings records, the
// General page's scheme list (a name too long for the setting leaves it),
// OK writing the four values under set_w, Cancel putting everything back,
// the old sheet writing nothing, the Schemes page's colour chooser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "class/class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/session/settings.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"
#include "graphwin/gprefsdlg.h"
#include "platform/settings_store.h"
#include "support/scoped_env.h"
#include "w/uifake.h"

// Drives the preferences sheets through their page constants and control numbers, then checks the
// global settings records. The fixture points gprefs_sheet_show at scripted_sheet, so asking for a
// dialog runs the test's on_show function in place of the user and returns when it ends. A script
// finishes with gprefs_applied, gprefs_cancelled or neither, and the test then looks at what
// stayed in the records and what reached the stored settings. Several tests skip the dialog and
// call the control functions directly.
TEST(GprefsFields, Rules) {
  const struct {
    const char *text;
    // Both bounds are allowed values: with 1 to 500, the texts "1" and "500" are stored while "0"
    // and "501" are refused.
    int32_t lo, hi;
    bool stored;
    int32_t value;
  } ints[] = {
      {"500", 1, 500, true, 500},   {"501", 1, 500, false, 7},  {"0", 1, 500, false, 7},
      {"1", 1, 500, true, 1},       {" 42 ", 1, 500, true, 42}, {"4.5", 1, 500, false, 7},
      {"", 1, 500, false, 7},       {"abc", 1, 500, false, 7},  {"12x", 1, 500, false, 7},
      {"9999", 1, 9999, true, 9999}, {"10000", 1, 9999, false, 7},
      {"99999999999", 1, 9999, false, 7}, {"-3", 1, 500, false, 7},
  };
  for (const auto &c : ints) {
    // 7 marks an untouched value, so refused rows expect it back. "99999999999" does not fit in 32
    // bits and has to be refused, not wrapped into a number that might be in range.
    int32_t v = 7;
    EXPECT_EQ(gprefs_int_field(c.text, c.lo, c.hi, &v), c.stored) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  const struct {
    const char *text;
    bool real_ok, size_ok;
    double value;
  } reals[] = {
      {"2.5", true, true, 2.5},   {".", false, false, 3},   {"1e", false, false, 3},
      {"abc", false, false, 3},   {"", false, false, 3},    {"0.2", true, false, 0.2},
      {"25", true, false, 25},    {"0", true, false, 0},    {"-1", true, false, -1},
      {"0.5", true, true, 0.5},   {"20", true, true, 20},   {".a", false, false, 3},
      {"1e1", true, true, 10},
  };
  for (const auto &c : reals) {
    // Both start at 3 to show what was left alone. For "25" the real field stores 25, but the size
    // field refuses it as above 20 and s stays 3.
    double r = 3, s = 3;
    EXPECT_EQ(gprefs_real_field(c.text, &r), c.real_ok) << c.text;
    EXPECT_EQ(gprefs_size_field(c.text, &s), c.size_ok) << c.text;
    if (c.real_ok) {
      EXPECT_DOUBLE_EQ(r, c.value) << c.text;
    }
    EXPECT_DOUBLE_EQ(s, c.size_ok ? c.value : 3) << c.text;
  }
  EXPECT_EQ(gprefs_real_text(1), "1.000");
  // 0.0625 is exact in binary and lies halfway between 0.062 and 0.063; the tie goes to the even
  // digit.
  EXPECT_EQ(gprefs_real_text(0.0625), "0.062");
}

namespace {

// What the scripted sheet does while it is "open".
std::function<void()> on_show;
// These keep the arguments of the latest show. SetUp resets the count but not these two, so they
// mean something only after a sheet was shown in the same test.
bool shown_old = false, shown_apply = false;
int shows = 0;
void scripted_sheet(bool old, bool apply, UiId) {
  ++shows;
  shown_old = old;
  shown_apply = apply;
  if (on_show) on_show();
}

// The settings records and the scheme and colour values are globals that outlive a test, so SetUp
// gives them known values each time instead of relying on TearDown to restore them.
struct GprefsSheet : ClassStore {
  std::string dir;
  // Optional because the directory name is known only after mkdtemp has run; TearDown ends the
  // override before it removes the directory.
  std::optional<ScopedEnv> env;
  void SetUp() override {
    ClassStore::SetUp();
    expect_empty = false;
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/gprefsdlgXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    env.emplace("NUVRA_PREFS_DIR", dir + "/prefs");
    gexp_prefs_defaults();
    // These four are what OK stores. They are set apart from the records so that later checks,
    // such as printcolor being 0 after a cancel, have a fixed start.
    std::snprintf(scheme, sizeof scheme, "%s", "s2color");
    printcolor = copycolor = 0;
    autotabgraphs = 1;
    ui_fake_install(true);
    gprefs_sheet_show = scripted_sheet;
    on_show = nullptr;
    shows = 0;
  }
  void TearDown() override {
    gprefs_sheet_show = nullptr;
    // Drops the scheme lists even when a test ended early, and does it while the class store is
    // still up, since ClassStore::TearDown comes last.
    gprefs_general_close();
    ui_fake_remove();
    env.reset();
    std::string rm = "rm -rf " + dir;
    EXPECT_EQ(std::system(rm.c_str()), 0);
    ClassStore::TearDown();
  }
  static std::string stored(const char *name) {
    char buf[100];
    const char *r = reg_read_setting("set_w", name, nullptr, buf, sizeof buf);
    return r ? r : "<none>";
  }
  // __STYLES.scheme and __STYLES_LABEL.scheme with these entries.
  void schemes(std::initializer_list<const char *> names,
               std::initializer_list<const char *> labels) {
    cls_key t = 0;
    ASSERT_EQ(cls_new_classtype(&t, "tstyles"), 0);
    for (const char *top : {"__STYLES", "__STYLES_LABEL"}) {
      // An object that already exists is reused, so only a missing one is created.
      cls_key k = cls_find_key(top);
      if (!k) {
        ASSERT_EQ(cls_new_named(&k, top, "tstyles", true), 0);
      }
      (void)cls_deref(&k, nullptr, nullptr, nullptr);
      // The member has to be an array before its key is fetched and elements are set by index.
      ASSERT_EQ(cls_setmember_array(k, "scheme"), 0);
      cls_key a = cls_member_key(k, "scheme");
      (void)cls_deref(&a, nullptr, nullptr, nullptr);
      int32_t i = 0;
      // Names and labels are parallel arrays: label i is the text shown for name i, so both lists
      // must be given in the same order.
      for (const char *s : std::strcmp(top, "__STYLES") == 0 ? names : labels)
        ASSERT_EQ(cls_array_set_string(a, i++, s), 0);
    }
  }
};

}  // namespace

// The script applies and then returns without cancelling, which is how OK looks to the dialog
// code.
TEST_F(GprefsSheet, OkWritesTheFourValuesAndKeepsTheChanges) {
  on_show = [] {
    EXPECT_TRUE(gprefs_sheet_is_open());
    // A second request while open does nothing.
    gph_prefs_dialog(0);
    // The entry's position is the value kept: entry 2 here ends as printcolor "2", and entry 4 on
    // the clipboard page as copycolor "4".
    EXPECT_TRUE(gprefs_select(GP_PRINTER, 1041, 2, "Grayscale 1"));
    EXPECT_TRUE(gprefs_select(GP_CLIPBOARD, 1041, 4, "Grayscale 3"));
    EXPECT_TRUE(gprefs_click(GP_GENERAL, 1015, false));
    // A true result does not mean the text was accepted: 501 is over the limit of 500, and the
    // magnification stays 100.
    EXPECT_TRUE(gprefs_edit(GP_PRINTER, 1003, "501"));
    EXPECT_EQ(gexp_printer.mag, 100);
    EXPECT_TRUE(gprefs_edit(GP_PRINTER, 1003, "500"));
    EXPECT_TRUE(gprefs_edit(GP_CLIPBOARD, 1006, "9999"));
    // One above the largest resolution, so resy keeps 300 while resx takes 9999.
    EXPECT_TRUE(gprefs_edit(GP_CLIPBOARD, 1007, "10000"));
    gprefs_applied();
  };
  gph_prefs_dialog(0);
  EXPECT_EQ(shows, 1);
  EXPECT_FALSE(shown_old);
  EXPECT_FALSE(shown_apply);  // no graph window
  EXPECT_FALSE(gprefs_sheet_is_open());
  EXPECT_EQ(gexp_printer.mag, 500);
  EXPECT_EQ(gexp_wmf.resx, 9999);
  EXPECT_EQ(gexp_wmf.resy, 300);
  // The script never touched the scheme, yet it is stored: OK writes all four values, not just the
  // changed ones.
  EXPECT_EQ(stored("scheme"), "s2color");
  EXPECT_EQ(stored("printcolor"), "2");
  EXPECT_EQ(stored("copycolor"), "4");
  EXPECT_EQ(stored("autotabgraphs"), "0");
}

TEST_F(GprefsSheet, CancelAfterApplyPutsEverythingBack) {
  on_show = [] {
    EXPECT_TRUE(gprefs_select(GP_PRINTER, 1040, 0, "Liberation Serif"));
    EXPECT_TRUE(gprefs_select(GP_PRINTER, 1041, 1, "As-is"));
    EXPECT_TRUE(gprefs_edit(GP_PRINTER, 1006, "2.25"));
    EXPECT_TRUE(gprefs_click(GP_PRINTER, 1102, true));
    EXPECT_FALSE(gprefs_click(GP_PRINTER, 1101, true));  // no such button
    gprefs_applied();
    // This change comes after the apply. Cancel must therefore return to the state at opening,
    // undoing both the applied edits and this later one.
    EXPECT_TRUE(gprefs_select(GP_GENERAL, 1041, 0, "DejaVu Sans"));
    gprefs_cancelled();
  };
  gph_prefs_dialog(0);
  EXPECT_STREQ(gexp_printer.fontface, "Arial");
  EXPECT_STREQ(gexp_screen.fontface, "Arial");
  EXPECT_EQ(printcolor, 0);
  EXPECT_DOUBLE_EQ(gexp_printer.lmargin, 1.0);
  EXPECT_EQ(gexp_printer.preview, 0);
  EXPECT_EQ(stored("printcolor"), "<none>");
}

TEST_F(GprefsSheet, ClipboardRadiosChangeTheFormatWithoutApply) {
  gexp_wmf.copyasemf = 1;
  EXPECT_TRUE(gprefs_checked(GP_CLIPBOARD, 1101));
  // False here does not mean the click was ignored: the record changes at once, as the next check
  // shows. Radio 1101 stands for copyasemf 1 and 1102 for 0.
  EXPECT_FALSE(gprefs_click(GP_CLIPBOARD, 1102, true));
  EXPECT_EQ(gexp_wmf.copyasemf, 0);
  EXPECT_TRUE(gprefs_checked(GP_CLIPBOARD, 1102));
  EXPECT_FALSE(gprefs_click(GP_CLIPBOARD, 1101, true));
  EXPECT_EQ(gexp_wmf.copyasemf, 1);
  // Limits count characters, 3 being enough for "500" and 4 for "9999". Control numbers repeat
  // across pages with other meanings: 1006 is a whole-number resolution on the clipboard page but
  // a margin in inches on the printer page.
  EXPECT_EQ(gprefs_field_limit(GP_CLIPBOARD, 1003), 3);
  EXPECT_EQ(gprefs_field_limit(GP_CLIPBOARD, 1006), 4);
  EXPECT_EQ(gprefs_field_limit(GP_PRINTER, 1006), 7);
  EXPECT_EQ(gprefs_field_text(GP_PRINTER, 1007), "1.000");
  EXPECT_EQ(gprefs_field_text(GP_CLIPBOARD, 1006), "300");
}

TEST_F(GprefsSheet, GeneralSchemeList) {
  const std::string long_name(33, 'z');
  schemes({"s2color", "s1mono", long_name.c_str()}, {"s2 color", "s1 monochrome", "too long"});
  std::snprintf(scheme, sizeof scheme, "%s", "s1mono");
  // The arrays must be filled before this call, and the list then shows the labels while the
  // setting keeps the matching name.
  gprefs_general_open();
  EXPECT_EQ(gprefs_list_entries(GP_GENERAL, 1040),
            (std::vector<std::string>{"s2 color", "s1 monochrome", "too long"}));
  EXPECT_EQ(gprefs_list_selection(GP_GENERAL, 1040), 1);
  EXPECT_TRUE(gprefs_select(GP_GENERAL, 1040, 0, "s2 color"));
  EXPECT_STREQ(scheme, "s2color");
  // A name longer than the setting holds would be cut into another: kept.
  EXPECT_TRUE(gprefs_select(GP_GENERAL, 1040, 2, "too long"));
  EXPECT_STREQ(scheme, "s2color");
  // A scheme the list lacks selects entry 0.
  std::snprintf(scheme, sizeof scheme, "%s", "absent");
  // Asking for the selection does not write the setting: it still reads "absent" at the end of the
  // test.
  EXPECT_EQ(gprefs_list_selection(GP_GENERAL, 1040), 0);
  // Without the lists the selection leaves the setting.
  gprefs_general_close();
  EXPECT_TRUE(gprefs_list_entries(GP_GENERAL, 1040).empty());
  EXPECT_TRUE(gprefs_select(GP_GENERAL, 1040, 0, "s2 color"));
  EXPECT_STREQ(scheme, "absent");
}

TEST_F(GprefsSheet, OldSheetWritesNothingAndCancelRestoresTheRecords) {
  on_show = [] {
    EXPECT_TRUE(gprefs_select(OG_WINDOW, 1040, 4, "Custom 2"));
    EXPECT_TRUE(gprefs_edit(OG_WINDOW, 1001, "8.5"));
    EXPECT_TRUE(gprefs_edit(OG_WINDOW, 1002, "0"));  // kept out: the page fitting divides by it
    // 25 is above the 20 inch limit and the 0.2 below is under 0.5, so the printer height stays
    // 4.0 and the clipboard width 6.0.
    EXPECT_TRUE(gprefs_edit(OG_PRINTER, 1002, "25"));
    EXPECT_TRUE(gprefs_edit(OG_CLIPBOARD, 1001, "0.2"));
    EXPECT_TRUE(gprefs_click(OG_WINDOW, 1102, true));
    EXPECT_FALSE(gprefs_click(OG_CLIPBOARD, 1102, true));  // only 1101 is handled
  };
  // Copied before the sheet runs, because the refused height is compared with whatever the
  // defaults gave.
  const GphScreenSettings before = gexp_screen;
  EXPECT_EQ(oldgprefs_cmd(), 0);
  EXPECT_TRUE(shown_old);
  EXPECT_EQ(gexp_screen.scheme, 4);
  EXPECT_DOUBLE_EQ(gexp_screen.xsize, 8.5);
  EXPECT_DOUBLE_EQ(gexp_screen.ysize, before.ysize);
  EXPECT_DOUBLE_EQ(gexp_printer.ysize, 4.0);
  EXPECT_DOUBLE_EQ(gexp_wmf.xsize, 6.0);
  EXPECT_EQ(gexp_screen.scheme, 4);
  EXPECT_EQ(gexp_screen.dithick, 1);
  // The changes live on in the records although nothing was stored, which is where the old sheet
  // differs from the new one.
  EXPECT_EQ(stored("scheme"), "<none>");
  EXPECT_EQ(stored("autotabgraphs"), "<none>");

  // The first half left its edits in the records, so the cancel check needs fresh defaults, among
  // them screen scheme 0.
  gexp_prefs_defaults();
  on_show = [] {
    on_show = nullptr;
    EXPECT_TRUE(gprefs_select(OG_SCHEMES, 1049, 3, "Custom 1"));
    EXPECT_TRUE(gprefs_select(OG_SCHEMES, 1041, 4, "5"));
    EXPECT_TRUE(gprefs_edit(OG_SCHEMES, 1051, "250"));
    EXPECT_TRUE(gprefs_select(OG_WINDOW, 1040, 1, "White background"));
    gprefs_cancelled();
  };
  // The copy has to be taken before the sheet opens, as the script edits this very scheme's
  // thickness and symbol size.
  GphScheme kept = gph_schemes[3];
  EXPECT_EQ(oldgprefs_cmd(), 0);
  EXPECT_EQ(std::memcmp(&kept, &gph_schemes[3], sizeof kept), 0);
  EXPECT_EQ(gexp_screen.scheme, 0);
}

// While the box for using the graph file's size is ticked, the width and height fields are
// disabled; clearing it enables both.
TEST_F(GprefsSheet, SizesFollowTheGraphFileBox) {
  gexp_screen.usegphsize = 1;
  EXPECT_FALSE(gprefs_enabled(OG_WINDOW, 1001));
  EXPECT_TRUE(gprefs_checked(OG_WINDOW, 1101));
  EXPECT_TRUE(gprefs_click(OG_WINDOW, 1101, false));
  EXPECT_TRUE(gprefs_enabled(OG_WINDOW, 1001));
  EXPECT_TRUE(gprefs_enabled(OG_WINDOW, 1002));
  EXPECT_EQ(gprefs_field_text(OG_WINDOW, 1001), "6.000");
  EXPECT_EQ(gprefs_field_limit(OG_WINDOW, 1002), 7);
  EXPECT_EQ(gprefs_list_entries(OG_PRINTER, 1040).size(), 6u);
  EXPECT_EQ(gprefs_list_selection(OG_PRINTER, 1040), 2);
}

// Schemes 0 to 2 are built in and locked, 3 to 5 are the custom ones. The scheme list itself stays
// enabled, or a user could not leave a locked scheme.
TEST_F(GprefsSheet, SchemesPage) {
  const struct {
    int scheme;
    bool editable;
  } rows[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {5, true}};
  for (const auto &r : rows) {
    ASSERT_TRUE(gprefs_select(OG_SCHEMES, 1049, r.scheme, ""));
    EXPECT_EQ(gprefs_pen_scheme(), r.scheme);
    for (int id : {1021, 1030, 1040, 1048, 1050, 1057})
      EXPECT_EQ(gprefs_enabled(OG_SCHEMES, id), r.editable) << r.scheme << " " << id;
    EXPECT_TRUE(gprefs_enabled(OG_SCHEMES, 1049));
  }
  ASSERT_TRUE(gprefs_select(OG_SCHEMES, 1049, 3, "Custom 1"));
  // A colour chosen for pen 2 with OK is stored; a cancelled chooser
  // changes nothing.
  ui_fake().color_answers = {0x123456, -1};
  EXPECT_TRUE(gprefs_pick_pen_colour(0, 1023));
  // The colour is packed with its first component in the high byte: 0x123456 becomes 0x12, 0x34
  // and 0x56 in elements 0 to 2 of the pen. Element 3 holds the thickness.
  EXPECT_EQ(gprefs_pen_colour(2), 0x123456u);
  EXPECT_EQ(gph_schemes[3].pens[2][0], 0x12);
  EXPECT_EQ(gph_schemes[3].pens[2][1], 0x34);
  EXPECT_EQ(gph_schemes[3].pens[2][2], 0x56);
  EXPECT_FALSE(gprefs_pick_pen_colour(0, 1023));
  EXPECT_EQ(gprefs_pen_colour(2), 0x123456u);
  // Thickness list 1041 is pen 2's; the symbol fields in control order.
  EXPECT_TRUE(gprefs_select(OG_SCHEMES, 1041, 6, "7"));
  // Thickness is one more than the entry's position, so entry 6, shown as "7", stores 7.
  EXPECT_EQ(gph_schemes[3].pens[2][3], 7);
  EXPECT_EQ(gprefs_list_selection(OG_SCHEMES, 1041), 6);
  const struct {
    int control, index;
  } mags[] = {{1050, 0}, {1051, 7}, {1052, 1}, {1053, 2},
              {1054, 3}, {1055, 4}, {1056, 5}, {1057, 6}};
  // Control order is not array order: 1051 edits element 7, and the controls after it shift down
  // by one. Each control gets its own number, 200 to 207, so two swapped fields would show up.
  for (const auto &m : mags) {
    EXPECT_TRUE(gprefs_edit(OG_SCHEMES, m.control, std::to_string(200 + m.control - 1050).c_str()));
    EXPECT_EQ(gph_schemes[3].symmag[m.index], 200 + m.control - 1050) << m.control;
    EXPECT_EQ(gprefs_field_limit(OG_SCHEMES, m.control), 3);
  }
  // The built-in schemes' pens cannot be chosen.
  ASSERT_TRUE(gprefs_select(OG_SCHEMES, 1049, 0, ""));
  ui_fake().color_answers = {0x654321};
  EXPECT_FALSE(gprefs_pick_pen_colour(0, 1022));
  // The prepared answer is still queued, which proves the chooser was refused before it opened
  // rather than opened and ignored.
  EXPECT_EQ(ui_fake().color_answers.size(), 1u);
  ASSERT_TRUE(gprefs_select(OG_SCHEMES, 1049, 3, ""));
}

TEST_F(GprefsSheet, WithoutWindowsNothingOpens) {
  // With no function to show a sheet, both commands must return quietly and leave the records and
  // stored settings as they were.
  gprefs_sheet_show = nullptr;
  gexp_screen.scheme = 5;
  gph_prefs_dialog(0);
  EXPECT_EQ(oldgprefs_cmd(), 0);
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(gexp_screen.scheme, 5);
  EXPECT_EQ(stored("scheme"), "<none>");
}
