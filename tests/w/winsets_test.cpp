// Window-settings sets and saved Viewer topics over a scratch settings
// folder with hand-written set files: the set list, the new-set dialog's
// refusals, saving over and deleting a set with every key it owns, loading
// a set and the Normal state, and the topics' records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scratch_dir.h"
#include "platform/settings_store.h"
#include "support/scoped_env.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"
#include "w/uifake.h"
#include "w/winsets.h"

namespace {

// Section names in a store file write their backslash doubled.
class WinSets : public ::testing::Test {
 protected:
  ScratchDir dir;
  ScopedEnv env{"NUVRA_PREFS_DIR", dir / "prefs"};
  void SetUp() override {
    std::filesystem::create_directories(dir / "prefs/MultipleWinPrefs");
    reg_set_active("");
    ui_fake_install(true);
    winset_frame = WinSetFrame();
  }
  void TearDown() override {
    winset_frame = WinSetFrame();
    reg_set_active("");
    ui_fake_remove();
  }
  void root(const std::string &text) { ScratchDir::write(dir / "prefs/Nuvra10.ini", text); }
  void set_file(const std::string &name, const std::string &text) {
    ScratchDir::write(dir / ("prefs/MultipleWinPrefs/" + name + ".ini"), text);
  }
  bool has_set_file(const std::string &name) {
    return ScratchDir::exists(dir / ("prefs/MultipleWinPrefs/" + name + ".ini"));
  }
  std::string root_text() { return ScratchDir::read(dir / "prefs/Nuvra10.ini"); }
};

// The frame's part of a save: its layout under the current name.
void save_layout(bool) {
  const RegRootScope root;
  const std::string key = "DockingPaneLayouts\\" + winset_layout_name();
  (void)reg_write_setting(key.c_str(), "state", "QUFB");
}

TEST_F(WinSets, TheListSkipsTheReservedLayouts) {
  root("[DockingPaneLayouts\\\\NormalLayout]\nstate=x\n[DockingPaneLayouts\\\\Work]\nstate=x\n"
       "[DockingPaneLayouts\\\\DefaultLayout]\nstate=x\n[DockingPaneLayouts\\\\compactlayout]\nstate=x\n"
       "[DockingPaneLayouts\\\\_GraphEditorLayout]\nstate=x\n[DockingPaneLayouts\\\\_GraphEditorLayout2]\n"
       "state=x\n[DockingPaneLayouts\\\\Home]\nstate=x\n[DockingPaneLayouts\\\\Home\\\\deeper]\nx=1\n");
  EXPECT_EQ(winpref_list_sets(), (std::vector<std::string>{"Work", "Home"}));
  char slots[2 * 33];
  EXPECT_EQ(winpref_list_sets(nullptr, 50), 2);
  EXPECT_EQ(winpref_list_sets(slots, 2), 2);
  EXPECT_STREQ(slots + 33, "Home");
  // A set in force does not hide the list: layouts live in the default file.
  reg_set_active("Work");
  EXPECT_EQ(winpref_list_sets().size(), 2u);
}

TEST_F(WinSets, NewSetRefusesReservedAndUsedNamesAndAsksAgain) {
  root("[DockingPaneLayouts\\\\Work]\nstate=x\n");
  static std::vector<std::string> answers;
  const std::string name32(32, 'n');
  answers = {"NormalLayout", "work", name32};
  winset_frame.ask_name = [](std::string *name) {
    if (answers.empty()) return false;
    *name = answers.front();
    answers.erase(answers.begin());
    return true;
  };
  winset_frame.save_state = save_layout;
  winset_new();
  const auto &boxes = ui_fake().boxes;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Name is reserved.\r\nChoose another name.");
  EXPECT_EQ(boxes[1].text, "Name already in use\r\nDelete existing name or choose another name.");
  EXPECT_EQ(boxes[0].kind, 0);
  EXPECT_EQ(winpref_list_sets(), (std::vector<std::string>{"Work", name32}));
  EXPECT_TRUE(has_set_file(name32));  // the window preferences, under the whole name
  EXPECT_STREQ(reg_active_set(), "");
  EXPECT_STREQ(winset_current(), "");
  // Cancel ends it with nothing saved.
  answers.clear();
  winset_new();
  EXPECT_EQ(winpref_list_sets().size(), 2u);
}

TEST_F(WinSets, DeletingRemovesEveryKeyOfTheSet) {
  const std::string keys =
      "[DockingPaneLayouts\\\\Work]\nstate=x\n[Work-Bar0]\na=1\n[Work-Bar1]\na=1\n[Work-Bar2]\na=1\n"
      "[Work-Controls]\na=1\n[Work-DockBar0]\na=1\n[Work-DockBar1]\na=1\n[Work-Options]\na=1\n"
      "[Work-Summary]\na=1\n";
  for (bool with_prefs : {true, false}) {
    root(keys + "[Other-Bar0]\na=1\n[DockingPaneLayouts\\\\Other]\nstate=x\n");
    if (with_prefs) set_file("Work", "[Overall]\nPrefsave=1\n");
    ui_fake().box_answers = {1, 0};  // No, then Yes
    winset_delete_asked("Work");
    EXPECT_EQ(ui_fake().boxes.back().text, "Delete 'Work' window settings?");
    EXPECT_EQ(ui_fake().boxes.back().kind, 3);
    EXPECT_EQ(winpref_list_sets().size(), 2u);  // No keeps it
    winset_delete_asked("Work");
    EXPECT_EQ(winpref_list_sets(), std::vector<std::string>{"Other"});
    EXPECT_FALSE(has_set_file("Work"));
    const std::string left = root_text();
    EXPECT_EQ(left.find("Work"), std::string::npos) << left;
    EXPECT_NE(left.find("[Other-Bar0]"), std::string::npos);
  }
}

TEST_F(WinSets, SavingOverASetDeletesItFirst) {
  root("[DockingPaneLayouts\\\\Work]\nstate=old\n[Work-Bar0]\na=1\n");
  set_file("Work", "[Stale]\nvalue=1\n");
  winset_frame.save_state = save_layout;
  ASSERT_TRUE(winset_save("Work"));
  EXPECT_EQ(ScratchDir::read(dir / "prefs/MultipleWinPrefs/Work.ini").find("Stale"),
            std::string::npos);
  EXPECT_EQ(root_text().find("Work-Bar0"), std::string::npos);
  EXPECT_NE(root_text().find("state=QUFB"), std::string::npos);
  // From the Save submenu: the item's text names the set.
  menubar_build();
  menu_hooks.pref_sets = [] { return winpref_list_sets(); };
  UiId save_menu = 0;
  const UiId prefs = menu_by_tag("nvPrefs");
  const UiId manage = menu_node(prefs)->items[3].submenu;
  save_menu = menu_node(manage)->items[1].submenu;
  menu_on_popup(save_menu);
  set_file("Work", "[Stale]\nvalue=2\n");
  dispatch_menu_command(0, 7050, 0);
  EXPECT_EQ(ScratchDir::read(dir / "prefs/MultipleWinPrefs/Work.ini").find("Stale"),
            std::string::npos);
  menu_hooks.pref_sets = nullptr;
  // Names over 32 characters are refused.
  EXPECT_FALSE(winset_save(std::string(33, 'w')));
  EXPECT_FALSE(winset_load(std::string(33, 'w')));
}

TEST_F(WinSets, LoadingASetAndThenTheNormalStateGivesEachItsPlacements) {
  root("[Windows]\nNuvraWin=5,6,7,8\n");
  set_file("Work", "[Windows]\nNuvraWin=1,2,3,4\n");
  static std::vector<std::string> seen;
  seen.clear();
  winset_frame.load_state = [] {
    char buf[64];
    seen.push_back(winset_layout_name() + ":" +
                   reg_read_setting("Windows", "NuvraWin", "", buf, sizeof buf));
  };
  ASSERT_TRUE(winset_load("Work"));
  dispatch_menu_command(0, 158, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Work:1,2,3,4", "NormalLayout:5,6,7,8"}));
}

TEST_F(WinSets, SavedTopicsKeepTheirRecords) {
  const std::string long_topic(300, 't');
  const std::vector<ViewerTopic> topics = {{3, "help regress"}, {7, long_topic}};
  viewer_write_saved_topics(topics);
  const std::vector<ViewerTopic> back = viewer_read_saved_topics();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].id, 3);
  EXPECT_EQ(back[0].topic, "help regress");
  EXPECT_EQ(back[1].id, 7);
  EXPECT_EQ(back[1].topic, long_topic.substr(0, 255));
  std::string t;
  EXPECT_TRUE(viewer_find_saved_topic(7, back, &t));
  EXPECT_FALSE(viewer_find_saved_topic(4, back, &t));
  // Written again, the old records go.
  viewer_write_saved_topics({{1, "help d"}});
  EXPECT_EQ(viewer_read_saved_topics().size(), 1u);
  // Hand-written: other names are ignored, the number stops at a non-digit.
  root("[SavedTopics]\ntopic12x=help a\nother=help b\ntopic=help c\nTopic5=help e\n");
  const std::vector<ViewerTopic> hand = viewer_read_saved_topics();
  ASSERT_EQ(hand.size(), 3u);
  EXPECT_EQ(hand[0].id, 12);
  EXPECT_EQ(hand[1].id, 0);
  EXPECT_EQ(hand[2].id, 5);
  // With a set in force they go to that set's file.
  reg_set_active("Work");
  viewer_write_saved_topics({{2, "help set"}});
  reg_set_active("");
  EXPECT_NE(ScratchDir::read(dir / "prefs/MultipleWinPrefs/Work.ini").find("help set"),
            std::string::npos);
  EXPECT_EQ(root_text().find("help set"), std::string::npos);
}

}  // namespace
