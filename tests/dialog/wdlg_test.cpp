// The programmable dialog box on the fake back end: the definition errors,
// the controls' contract with their macros, the button commands that close
// the box or leave it up, placement, and the limits that refuse instead of
// cutting.
#include <gtest/gtest.h>

#include <cstring>

#include "builtin_fixture.h"
#include "dialog/builtin/wdlg.h"
#include "w/pump.h"

namespace {

// The wdctl commands add controls to one table, and their order of definition gives the index by
// which the tests address them. Each control is tied to a global macro, which is read when the box
// opens and written when the user acts. What needs an open box goes into actions queued with
// then(), and the last of these has to close it, since exec("wdlg ...") returns only then. Closing
// also empties the table, so controls have to be defined again for another box.
class Wdlg : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    wdlg_reset();
    wdlg_set_base_units(5, 8);  // one dialog unit is one pixel
    ASSERT_EQ(exec("wdctl clear"), 0);
  }
  void TearDown() override {
    wdlg_set_base_units(0, 0);
    BuiltinTest::TearDown();
  }
  static std::string g(const char *name) {
    const char *v = macro_find(name);
    return v ? v : "<none>";
  }
  // Shows the box "T" and runs the actions at its waits; the last closes it.
  int show(const std::string &args = "\"T\" 10 10 100 50") {
    // Queued after the test's own actions, so it runs last. A test whose own action closes the box
    // calls exec directly instead.
    then([] { wdlg_close(); });
    return exec("wdlg " + args);
  }
  // r(name) as text.
  std::string r(const char *name) {
    // The result is read by way of the global rv, which each call overwrites. Copying it leaves
    // the other results in place, so x and y can be fetched one after the other.
    EXPECT_EQ(exec(std::string("global rv = r(") + name + ")"), 0);
    return g("rv");
  }
};

TEST_F(Wdlg, DefinitionErrorsAndTheirCodes) {
  struct Case {
    const char *line;
    int rc;
    // Left empty in the row where only the return code matters.
    const char *message;
  };
  // Each row fails for one reason: 198 for bad syntax, 101 for a word or option that is not
  // accepted, 111 for a number that cannot be read, and 651 for an update without a box. With
  // "left right" it is the second alignment that is refused, and parse() fails here because it is
  // given two characters.
  const Case cases[] = {
      {"wdctl", 198, "invalid syntax"},
      {"wdctl zz", 101, "zz not allowed"},
      {"wdctl check \"a\" 1 x 1 1 m", 111, "x not found"},
      {"wdctl edit 1 1 1 1 1m", 198, ""},
      {"wdctl scombo lst 1 1 1 1 m parse(ab)", 101, "parse(ab) not allowed"},
      {"wdctl check \"a\" 1 1 1 1 m up", 101, "up not allowed"},
      {"wdctl static m 1 1 1 1 left right", 101, "right not allowed"},
      {"wdctl edit 1 1 1 1 m maxlen x", 111, "x not found"},
      {"wdctl clear now", 101, "now not allowed"},
      {"wdlg", 198, "You must specify a title for the dialog"},
      {"wdlg \"T\" . . 100 x", 111, "x not found"},
      {"wdlg \"T\" . . 100 50 9", 101, "9 not allowed"},
      {"wdupdate", 651, "There is no dialog to update."},
  };
  for (const Case &c : cases) {
    // Without this, a message printed for an earlier row could satisfy the check of this one.
    rec.clear();
    EXPECT_EQ(exec(c.line), c.rc) << c.line;
    EXPECT_TRUE(contains(rec.all(), c.message)) << c.line << ": " << rec.all();
    // A refused definition must not leave a half-filled control behind. This also keeps the rows
    // independent of each other.
    EXPECT_EQ(wdlg_count(), 0) << c.line;
  }
  // A second default button; the first stays defined.
  ASSERT_EQ(exec("wdctl button \"OK\" 1 1 10 10 cmd default"), 0);
  rec.clear();
  EXPECT_EQ(exec("wdctl button \"Again\" 1 1 10 10 cmd default"), 110);
  EXPECT_TRUE(contains(rec.all(), "default already defined")) << rec.all();
  EXPECT_EQ(wdlg_count(), 1);
}

TEST_F(Wdlg, TheThreeHundredAndFirstControlIsRefused) {
  // Fills the table exactly to its limit. Several controls may share one macro, so m serves for
  // all of them.
  for (int i = 0; i < WDLG_MAX_CONTROLS; ++i) ASSERT_EQ(exec("wdctl static m 1 1 1 1"), 0);
  rec.clear();
  EXPECT_EQ(exec("wdctl edit 1 1 1 1 m"), 1000);
  EXPECT_TRUE(contains(rec.all(), "too many dialog controls")) << rec.all();
  EXPECT_EQ(wdlg_count(), WDLG_MAX_CONTROLS);
  // The last slot still holds a static, so the refused edit did not overwrite it.
  EXPECT_EQ(wdlg_table(WDLG_MAX_CONTROLS - 1).kind, WDLG_STATIC);
}

TEST_F(Wdlg, WhileShownDefinitionsAndASecondBoxAreRefused) {
  ASSERT_EQ(exec("wdctl edit 1 1 50 10 e"), 0);
  // Starting at -1 shows whether the action ran at all, since both codes are compared only after
  // the box has closed.
  int rc_ctl = -1, rc_dlg = -1;
  then([&] {
    rec.clear();
    rc_ctl = exec("wdctl edit 1 1 1 1 m");
    rc_dlg = exec("wdlg \"U\" . . 10 10");
    EXPECT_TRUE(contains(rec.all(), "You cannot define dialog controls while a dialog is on the screen"));
    EXPECT_TRUE(contains(rec.all(), "There is already a dialog on the screen"));
    EXPECT_EQ(modal_loop_level, 2);
  });
  EXPECT_EQ(show(), 0);
  EXPECT_EQ(rc_ctl, 198);
  EXPECT_EQ(rc_dlg, 198);
  // The level was 2 inside the action, so closing the box has to undo all of the nesting, not just
  // one step.
  EXPECT_EQ(modal_loop_level, 0);
  EXPECT_EQ(wdlg_count(), 0);  // the table is empty once the box closed
  EXPECT_EQ(exec("wdupdate"), 651);
}

TEST_F(Wdlg, ChecksAndRadioGroupsFollowTheirMacros) {
  // Values that are not 0 or 1 are brought into line when the box opens: 0.5 leaves the check box
  // off and becomes 0, while the word yes switches it on and becomes 1.
  ASSERT_EQ(macro_set("c1", "0.5"), 0);
  ASSERT_EQ(macro_set("c2", "yes"), 0);
  // Of the first group's macros only the one of its last button has a value, and that value is out
  // of range on purpose.
  ASSERT_EQ(macro_set("r3", "7"), 0);
  ASSERT_EQ(exec("wdctl check \"One\" 1 1 40 10 c1"), 0);    // 0
  ASSERT_EQ(exec("wdctl check \"Two\" 1 12 40 10 c2"), 0);   // 1
  ASSERT_EQ(exec("wdctl radbegin \"a\" 1 24 40 10 r1"), 0);  // 2
  ASSERT_EQ(exec("wdctl radio \"b\" 1 36 40 10 r2"), 0);     // 3
  ASSERT_EQ(exec("wdctl radend \"c\" 1 48 40 10 r3"), 0);    // 4
  ASSERT_EQ(exec("wdctl radbegin \"x\" 50 24 40 10 s1"), 0); // 5
  ASSERT_EQ(exec("wdctl radend \"y\" 50 36 40 10 s2"), 0);   // 6
  then([&] {
    EXPECT_FALSE(wdlg_state_of(0).checked);
    EXPECT_TRUE(wdlg_state_of(1).checked);
    EXPECT_EQ(g("c1"), "0");
    EXPECT_EQ(g("c2"), "1");
    // 7 for a group of 3 checks the third and is written back as 3.
    EXPECT_FALSE(wdlg_state_of(2).checked);
    EXPECT_TRUE(wdlg_state_of(4).checked);
    EXPECT_EQ(g("r3"), "3");
    // An empty macro checks the first and writes 1.
    EXPECT_TRUE(wdlg_state_of(5).checked);
    EXPECT_EQ(g("s2"), "1");
    // A click reverses the check box and writes its macro at once, so the change is visible while
    // the box is still up.
    wdlg_click(0);
    EXPECT_EQ(g("c1"), "1");
    wdlg_click(1);
    EXPECT_EQ(g("c2"), "0");
    EXPECT_FALSE(wdlg_state_of(1).checked);
    // Control 3 is the second button of its group, counted from radbegin at control 2, so the
    // number written to its macro is 2, not the control's index.
    wdlg_click(3);
    EXPECT_EQ(g("r2"), "2");
    EXPECT_TRUE(wdlg_state_of(3).checked);
    // Checking one button has to clear the one that was checked before, here the third.
    EXPECT_FALSE(wdlg_state_of(4).checked);
    EXPECT_TRUE(wdlg_state_of(5).checked);  // the other group is untouched
  });
  EXPECT_EQ(show(), 0);
}

TEST_F(Wdlg, CombosSplitTheirListsAndMFormsCollectPicks) {
  // The two spaces enclose an empty item, so this list gives four entries. A separator at the very
  // end, as in the next list, adds none.
  ASSERT_EQ(macro_set("l1", "a b  c"), 0);
  ASSERT_EQ(macro_set("l2", "a,b,"), 0);
  ASSERT_EQ(macro_set("l3", "x y"), 0);
  // A list far longer than any edit: read whole.
  std::string big;
  // Every item ends in a space, the last one too, and the count expected below is still 2000.
  for (int i = 0; i < 2000; ++i) big += "item" + std::to_string(i) + " ";
  ASSERT_EQ(macro_set("l4", big.c_str()), 0);
  ASSERT_EQ(exec("wdctl scombo l1 1 1 40 10 v1"), 0);
  // The first name is the macro with the list and the last the one that receives the choice.
  // parse(,) splits at commas instead of spaces.
  ASSERT_EQ(exec("wdctl ssimple l2 1 12 40 40 v2 parse(,)"), 0);
  ASSERT_EQ(exec("wdctl mcombo l3 1 60 40 10 v3"), 0);
  ASSERT_EQ(exec("wdctl msimple l4 1 72 40 40 v4"), 0);
  then([&] {
    EXPECT_EQ(wdlg_state_of(0).items, (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(wdlg_state_of(1).items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(wdlg_state_of(3).items.size(), 2000u);
    // The m forms append each pick with a space in front, so an empty v3 becomes " x" and then " x
    // y".
    wdlg_combo_pick(2, "x");
    wdlg_combo_pick(2, "y");
    EXPECT_EQ(g("v3"), " x y");
    // The s forms replace the value instead: after b and then c only c is left. Typed text
    // replaces it in the same way.
    wdlg_combo_pick(0, "b");
    wdlg_combo_pick(0, "c");
    EXPECT_EQ(g("v1"), "c");
    wdlg_text_changed(0, "typed");
    EXPECT_EQ(g("v1"), "typed");
  });
  EXPECT_EQ(show(), 0);
}

TEST_F(Wdlg, EditsStaticsAndLabels) {
  ASSERT_EQ(macro_set("e1", "start"), 0);
  ASSERT_EQ(macro_set("st", "shown"), 0);
  // Longer than an edit can show, to test the cut made when the box opens.
  ASSERT_EQ(macro_set("long", std::string(6000, 'z').c_str()), 0);
  ASSERT_EQ(exec("wdctl edit 1 1 40 10 e1"), 0);
  ASSERT_EQ(exec("wdctl static st 1 12 40 10 center"), 0);
  // In a label a doubled ampersand stands for one, and a single one, as in the next button, is
  // dropped from the stored text.
  ASSERT_EQ(exec("wdctl button \"Save && exit\" 1 24 40 10 b1"), 0);
  ASSERT_EQ(exec("wdctl button \"&OK\" 1 36 40 10 b2"), 0);
  ASSERT_EQ(exec("wdctl edit 1 48 40 10 long"), 0);
  ASSERT_EQ(exec("wdctl edit 1 60 40 10 pw maxlen 4 password"), 0);
  EXPECT_STREQ(wdlg_table(2).text, "Save & exit");
  EXPECT_STREQ(wdlg_table(3).text, "OK");
  // The password option changes the kind of the control, while maxlen is kept in param.
  EXPECT_EQ(wdlg_table(5).kind, WDLG_PASSWORD);
  EXPECT_EQ(wdlg_table(5).param, 4);
  then([&] {
    EXPECT_EQ(wdlg_state_of(0).text, "start");
    EXPECT_EQ(wdlg_state_of(1).text, "shown");
    // An edit without maxlen shows at most 5,399 characters.
    EXPECT_EQ(wdlg_state_of(4).text.size(), (size_t)WDLG_TEXT_MAX);
    wdlg_text_changed(0, "n");
    EXPECT_EQ(g("e1"), "n");
    wdlg_text_changed(0, "new");
    EXPECT_EQ(g("e1"), "new");
    // maxlen 4 cuts the text before it reaches the macro, so only "secr" is stored.
    wdlg_text_changed(5, "secret");
    EXPECT_EQ(g("pw"), "secr");
    // wdupdate refreshes every control from its macro.
    ASSERT_EQ(macro_set("e1", "again"), 0);
    // A failed ASSERT leaves only this lambda, not the test; the closing action from show() still
    // runs, so the box does not stay open.
    ASSERT_EQ(macro_set("st", "later"), 0);
    EXPECT_EQ(wdupdate(false), 0);
    EXPECT_EQ(wdlg_state_of(0).text, "again");
    EXPECT_EQ(wdlg_state_of(1).text, "later");
    // The focus order leaves the static out.
    EXPECT_EQ(wdlg_focus_order(), (std::vector<int>{0, 2, 3, 4, 5}));
  });
  EXPECT_EQ(show(), 0);
}

TEST_F(Wdlg, ButtonCommandsCloseOnlyWithTheCodesOfClosing) {
  // A button names a macro, and the text in that macro is the command it runs. Code 198 has to
  // leave the box up; 3001 closes it and becomes the result of wdlg.
  ASSERT_EQ(macro_set("bad", "error 198"), 0);
  ASSERT_EQ(macro_set("quit", "error 3001"), 0);
  // The command sets v, the macro of the edit defined last, so the test can see that control pick
  // up the new value.
  ASSERT_EQ(macro_set("setit", "global v changed"), 0);
  ASSERT_EQ(exec("wdctl button \"Bad\" 1 1 40 10 bad"), 0);
  ASSERT_EQ(exec("wdctl button \"Set\" 1 12 40 10 setit"), 0);
  ASSERT_EQ(exec("wdctl button \"Quit\" 1 24 40 10 quit"), 0);
  ASSERT_EQ(exec("wdctl edit 1 36 40 10 v"), 0);
  bool still_up = false;
  then([&] {
    wdlg_click(0);
    // Kept for a check after the box has closed; it would be false if the failing command had
    // closed it.
    still_up = wdlg_shown();
    wdlg_click(1);
    // After a button's command every control is read again.
    EXPECT_EQ(wdlg_state_of(3).text, "changed");
    // This click ends the box, so no closing action is queued and exec is called directly instead
    // of show().
    wdlg_click(2);
  });
  EXPECT_EQ(exec("wdlg \"T\" . . 100 50"), 3001);
  EXPECT_TRUE(still_up);
  EXPECT_FALSE(wdlg_shown());
  EXPECT_EQ(wdlg_count(), 0);
}

TEST_F(Wdlg, AButtonCommandTooLongForACommandLineIsRefused) {
  // The word display, the space and the two quotes add 10 characters to line_capacity, so the
  // command is too long by its text alone.
  const std::string cmd = "display \"" + std::string((size_t)line_capacity, 'x') + "\"";
  ASSERT_EQ(macro_set("huge", cmd.c_str()), 0);
  ASSERT_EQ(exec("wdctl button \"Huge\" 1 1 40 10 huge"), 0);
  bool up = false;
  then([&] {
    rec.clear();
    wdlg_click(0);
    up = wdlg_shown();
    EXPECT_TRUE(contains(rec.all(), "command too long")) << rec.all();
  });
  // The refusal does not close the box, yet its code is kept: wdlg returns 1004 although the box
  // was closed in the ordinary way afterwards.
  EXPECT_EQ(show(), 1004);
  EXPECT_TRUE(up);
}

TEST_F(Wdlg, KeysFollowTheFocusOrderAndPressTheSpecialButtons) {
  ASSERT_EQ(macro_set("okc", "global pressed ok"), 0);
  ASSERT_EQ(macro_set("esc", "global pressed esc"), 0);
  ASSERT_EQ(macro_set("hlp", "global pressed help"), 0);
  ASSERT_EQ(exec("wdctl edit 1 1 40 10 e"), 0);                        // 0
  ASSERT_EQ(exec("wdctl check \"c\" 1 12 40 10 c"), 0);                // 1
  ASSERT_EQ(exec("wdctl button \"OK\" 1 24 40 10 okc default"), 0);    // 2
  ASSERT_EQ(exec("wdctl button \"Esc\" 1 36 40 10 esc escape"), 0);    // 3
  ASSERT_EQ(exec("wdctl button \"Help\" 1 48 40 10 hlp help"), 0);     // 4
  then([&] {
    EXPECT_EQ(wdlg_focus_pos(), 0);
    // The first argument is the control that receives the key. True means the key was used up,
    // false that it goes on to the control.
    EXPECT_TRUE(wdlg_key(0, WDLG_KEY_TAB));
    EXPECT_EQ(wdlg_focus_pos(), 1);
    // From position 1 four steps lead through 2, 3 and 4 to 0. The control argument stays 1
    // throughout, so Tab moves on from the current focus position, not from that argument.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(wdlg_key(1, WDLG_KEY_TAB));
    EXPECT_EQ(wdlg_focus_pos(), 0);  // wrapped
    // Enter in an edit runs the default button's command, though the focus is not on that button.
    EXPECT_TRUE(wdlg_key(0, WDLG_KEY_ENTER));
    EXPECT_EQ(g("pressed"), "ok");
    EXPECT_TRUE(wdlg_key(0, WDLG_KEY_ESC));  // swallowed by an edit
    EXPECT_EQ(g("pressed"), "esc");
    EXPECT_FALSE(wdlg_key(1, WDLG_KEY_F1));  // passed on by a check box
    EXPECT_EQ(g("pressed"), "help");
    EXPECT_FALSE(wdlg_key(1, WDLG_KEY_ENTER));
  });
  EXPECT_EQ(show(), 0);
}

TEST_F(Wdlg, ABoxOfStaticsHasNoFocusToMove) {
  ASSERT_EQ(exec("wdctl static a 1 1 40 10"), 0);
  ASSERT_EQ(exec("wdctl static b 1 12 40 10 blackframe"), 0);
  then([&] {
    EXPECT_TRUE(wdlg_focus_order().empty());
    // Tab is still used up when there is nowhere to go, and the position stays 0 even though the
    // focus order has no entry 0.
    EXPECT_TRUE(wdlg_key(0, WDLG_KEY_TAB));
    wdlg_bring_forward();
    EXPECT_EQ(wdlg_focus_pos(), 0);
  });
  EXPECT_EQ(show(), 0);
}

TEST_F(Wdlg, PlacementFirstCentredThenWhereTheBoxWasMoved) {
  // The first box since the program started: the main window is 800 x 600.
  then([] {});
  then([] { wdlg_close(); });
  ASSERT_EQ(exec("wdlg \"T\" . . 100 50"), 0);
  // One dialog unit is one pixel here, so the centred box is at (800 - 100) / 2 = 350 and (600 -
  // 50) / 2 = 275.
  EXPECT_EQ(r("x"), "350");
  EXPECT_EQ(r("y"), "275");
  // Reports a move by the user. The new place is returned in r(x) and r(y) and is kept for later
  // boxes that are given dots as their position.
  then([] { wdlg_moved(123, 45); });
  then([] { wdlg_close(); });
  ASSERT_EQ(exec("wdlg \"T\" . . 100 50"), 0);
  EXPECT_EQ(r("x"), "123");
  EXPECT_EQ(r("y"), "45");
  // This box is never moved, so the position it returns can only be the one remembered from the
  // box before.
  then([] { wdlg_close(); });
  ASSERT_EQ(exec("wdlg \"T\" . . 100 50"), 0);
  EXPECT_EQ(r("x"), "123");
  EXPECT_EQ(r("y"), "45");
  // The main window's menus and the Command window come back.
  EXPECT_GE(ui_fake().count("show_pane"), 2);
}

TEST_F(Wdlg, BatchModeIgnoresEveryWindowCommand) {
  eng_batch_mode = 1;
  // The first line is one that fails with 101 outside batch mode. Here it must give 0, so batch
  // mode is tested before the arguments are read.
  for (const char *line : {"wdctl zz", "wdlg \"T\" . . 100 50", "wdupdate",
                           "window control check \"a\" 1 1 1 1 m", "window dialog \"T\" . . 1 1"}) {
    rec.clear();
    EXPECT_EQ(exec(line), 0) << line;
    EXPECT_TRUE(contains(rec.all(), "request ignored because of batch mode")) << line;
  }
  // Reset by hand because the flag is global. The loop uses EXPECT, not ASSERT, so a failure
  // cannot skip this line.
  eng_batch_mode = 0;
}

}  // namespace
