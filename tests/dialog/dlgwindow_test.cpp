// Dialog windows on the fake back end: placement and cascading, the
// layout of pages, tabs and buttons, the actions around the window, the
// loading that leaves the engine as it was, a created dialog shown with
// its values, and the methods of dialogs and pages.
#include <cstring>

#include "viewer/viewer.h"
#include "dlgwindow_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/core/cells.h"
#include "engine/interp/results.h"
#include "support/command.h"

namespace {

// The place of a dialog comes from dlg_placement, which the fixture resets, so the expected
// numbers hold for the first three dialogs of a test and depend on the order in which they open.
TEST_F(WindowTest, FirstDialogIsCentredHigherAndTheNextCascade) {
  const cls_key a = open("onepage");
  ASSERT_TRUE(a);
  const FakeWindow &w = win(window(a));
  EXPECT_EQ(w.kind, "resource");
  // Client area: 200 + 2 * 10 + 1 by 100 + 5 (tab band) + 30 (buttons) + 13 (top band).
  EXPECT_EQ(w.x, (800 - 200) / 2);
  // Counting 100 more than the page height of 100 gives y = 200, which is 50 above the 250 that
  // plain centring would give.
  EXPECT_EQ(w.y, (600 - (100 + 100)) / 2);
  EXPECT_EQ(w.cx, 221);
  EXPECT_EQ(w.cy, 148);
  EXPECT_EQ(w.text, "One page");
  const cls_key b = open("onepage", "second");
  // The second dialog is 25 right of and 25 below the first: 300 + 25 and 200 + 25.
  EXPECT_EQ(win(window(b)).x, 325);
  EXPECT_EQ(win(window(b)).y, 225);
  // The next step would pass the work area's right edge: back to its corner.
  dlg_placement.x = 700;
  // From x = 700 a window 221 wide would end beyond 800. Both coordinates return to 0, although y
  // alone still had room.
  const cls_key c = open("onepage", "third");
  EXPECT_EQ(win(window(c)).x, 0);
  EXPECT_EQ(win(window(c)).y, 0);
  EXPECT_EQ(dlg_placement.x, 0);
  EXPECT_EQ(dlgtab_count_open(), 3);
}

TEST_F(WindowTest, StoredPositionAndResetKeepThePlace) {
  cls_key a = open("onepage");
  // The new place is reported by hand, as the fake back end has no user to drag the window; the
  // test then checks that the reported numbers survive the closing.
  dlg_window_moved(window(a), 40, 50);
  press(a, DLG_ID_OK);
  // window() gives 0 both for a null key and for an object without a window, so this holds
  // whichever of the two OK leaves behind.
  EXPECT_FALSE(window(object("onepage_dlg")));
  // The values kept under the name hold the place the window had.
  a = open("onepage");
  EXPECT_EQ(win(window(a)).x, 40);
  EXPECT_EQ(win(window(a)).y, 50);
  // Reset builds the dialog anew, so the key is looked up again by name before it is used; the old
  // value of a should not be relied on after this call.
  dlg_button_dispatch(window(a), a, DLG_BTN_RESET);
  a = object("onepage_dlg");
  ASSERT_TRUE(window(a));
  EXPECT_EQ(win(window(a)).x, 40);
  EXPECT_EQ(win(window(a)).y, 50);
  EXPECT_EQ(dlg_get_num(a, "_dlg_reset"), 1);
}

TEST_F(WindowTest, OnePageHasNoTabsAndAHigherButtonBand) {
  const cls_key a = open("onepage");
  const UiId hr = window(a);
  const auto tabs = children(hr, "tab");
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_TRUE(win(tabs[0]).tabs.empty());
  EXPECT_EQ(win(tabs[0]).x, 5);
  // The numbers come to a tab control 212 wide and 110 high inside the 221 by 148 client area, the
  // button band of 33 being taken off the height.
  EXPECT_EQ(win(tabs[0]).cx, 221 - 9);
  EXPECT_EQ(win(tabs[0]).cy, 148 - 33 - 5);
  const auto pages = children(hr, "page");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(win(pages[0]).x, 8);
  EXPECT_EQ(win(pages[0]).y, 8);
  EXPECT_TRUE(win(pages[0]).visible);
  // Buttons: W = 80, row at 148 - 33 + 4; OK, Cancel, Submit from the right.
  std::map<int, UiId> by_id;
  std::vector<UiId> pictures;
  for (UiId b : children(hr, "button")) {
    // A nonzero btnid marks a picture button. Those have no entry in by_id and are checked by
    // their order instead, while the text buttons are found by control id.
    if (win(b).btnid) pictures.push_back(b);
    else by_id[win(b).ctrlid] = b;
    EXPECT_EQ(win(b).y, 119);
    EXPECT_EQ(win(b).cy, 20);
  }
  // Text buttons are placed from the right edge in steps of 85, a width of 80 and a gap of 5. For
  // a client width of 221 this gives -33, 52 and 137, so Submit ends at 217, 4 short of the edge.
  EXPECT_EQ(win(by_id[DLG_ID_OK]).x, 221 - 3 * 85 + 1);
  EXPECT_EQ(win(by_id[DLG_ID_CANCEL]).x, 221 - 2 * 85 + 1);
  EXPECT_EQ(win(by_id[DLG_ID_SUBMIT]).x, 221 - 80 - 4);
  EXPECT_EQ(win(by_id[DLG_ID_OK]).text, "OK");
  ASSERT_EQ(pictures.size(), 3u);
  // Picture buttons run from the left in steps of 25, a width of 20 and a gap of 5. The rows are
  // in the order the windows are made, since pictures is filled in that order.
  const struct {
    int btnid, x;
    const char *tip;
  } want[] = {{5, 5, "Help"}, {4, 30, "Reset"}, {6, 55, "Copy Command to Clipboard"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(win(pictures[i]).btnid, want[i].btnid);
    EXPECT_EQ(win(pictures[i]).x, want[i].x);
    EXPECT_EQ(win(pictures[i]).cx, 20);
    EXPECT_EQ(win(pictures[i]).tooltip, want[i].tip);
  }
  // The controls of the page, numbered from 100.
  const auto controls = children(pages[0], "control");
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(win(controls[0]).ctrlid, 100);
  EXPECT_EQ(win(controls[1]).ctrlid, 101);
  // The control's window carries the key of its object, which is how something that happens to the
  // window can be led back to the member e1 of the page main.
  EXPECT_EQ(win(controls[0]).data, member(member(a, "main"), "e1"));
}

TEST_F(WindowTest, TwoPagesHaveTabsIndexesAndTheTabList) {
  const cls_key a = open("twopage");
  const UiId hr = window(a);
  const auto tabs = children(hr, "tab");
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(win(tabs[0]).tabs, (std::vector<std::string>{"First", "Second"}));
  const auto pages = children(hr, "page");
  ASSERT_EQ(pages.size(), 2u);
  // With tabs the page starts at 29 instead of the 8 of a single page, which leaves room for the
  // tab strip.
  EXPECT_EQ(win(pages[0]).y, 13 + 16);
  EXPECT_TRUE(win(pages[0]).visible);
  EXPECT_FALSE(win(pages[1]).visible);
  // The tab indexes count from 0 and agree with the positions in _dlg_tablist, so a tab number can
  // be turned into a page name and back.
  EXPECT_EQ(dlg_get_num(member(a, "main"), "tabindex"), 0);
  EXPECT_EQ(dlg_get_num(member(a, "opts"), "tabindex"), 1);
  const cls_key list = member(a, "_dlg_tablist");
  ASSERT_EQ(cls_array_lastindex(list), 1);
  EXPECT_STREQ(cls_array_text_at(list, 0), "main");
  EXPECT_STREQ(cls_array_text_at(list, 1), "opts");
  // Client height: 150 + 29 + 30 + 10.
  EXPECT_EQ(win(hr).cy, 219);
  dlg_window_tab_changed(hr, 1);
  EXPECT_TRUE(win(pages[1]).visible);
  const auto second = children(pages[1], "control");
  ASSERT_EQ(second.size(), 2u);
  // Control ids start again at 100 on each page, so the second control here is 101 just as on a
  // first page. An id identifies a control only together with its page.
  EXPECT_EQ(win(second[1]).ctrlid, 101);
}

TEST_F(WindowTest, NoButtonsNoBand) {
  const cls_key a = open("nobuttons");
  const UiId hr = window(a);
  EXPECT_TRUE(children(hr, "button").empty());
  // This is 118, the 148 of the one-page dialog less the 30 for its buttons.
  EXPECT_EQ(win(hr).cy, 100 + 5 + 13);
}

TEST_F(WindowTest, NoPageOrNoPosMakesNoWindowAndTheNameLeaves) {
  // A dialog without a page is not an error to the caller: the result is 0, and the sign of it is
  // that neither the object nor the table entry remains.
  EXPECT_EQ(dlg_open("nopage", "", false, nullptr, 0, false), 0);
  EXPECT_FALSE(object("nopage_dlg"));
  EXPECT_FALSE(dlgtab_contains("nopage_dlg"));
  ASSERT_EQ(load("onepage", "short_dlg", true), 0);
  // The dialog loads properly first and loses its pos member afterwards, so it is dlg_show that
  // has to give up and clean away the name.
  ASSERT_EQ(cls_member_clear(object("short_dlg"), "pos"), 0);
  EXPECT_EQ(dlg_show("short_dlg", false, 0, false), 0);
  EXPECT_FALSE(object("short_dlg"));
  EXPECT_FALSE(dlgtab_contains("short_dlg"));
  // The count covers both halves of the test: neither path got as far as asking the back end for a
  // window.
  EXPECT_EQ(ui_fake().count("dialog_window_create"), 0);
}

TEST_F(WindowTest, ActionsRunInOrderAndASecondShowActivates) {
  const cls_key a = open("onepage");
  // Each action of this resource creates a member named ran_ plus its own name, and made() lists
  // these in order. The list is therefore a record of the run: the dialog's PREINIT actions, those
  // of the page, then the dialog's POSTINIT.
  EXPECT_EQ(made(a), (std::vector<std::string>{"PREINIT_SCRIPTED", "PREINIT_PROGRAM",
                                            "main_PREINIT_PROGRAM", "main_POSTINIT_PROGRAM",
                                            "POSTINIT_PROGRAM"}));
  EXPECT_EQ(dlg_get_num(a, "_dlg_dialog_cmd_call"), 0);
  // Opening may itself have activated the window, so the test compares with the count taken here
  // rather than with a fixed number.
  const int activations = ui_fake().count("window_activate");
  EXPECT_EQ(dlg_show("onepage_dlg", false, 0, false), 0);
  EXPECT_EQ(ui_fake().count("window_activate"), activations + 1);
  EXPECT_EQ(ui_fake().count("dialog_window_create"), 1);
}

TEST_F(WindowTest, ActionsOfACommandOpenedSynchronousDialogRunWithTheBusyFlagsClear) {
  // The flag is set as if a command were running. Since load() passes from_gui as false, the
  // synchronous dialog is accepted; the same resource loaded with from_gui true while busy gives
  // 9100.
  cmd_busy = 1;
  ASSERT_EQ(load("sync", "sync_dlg"), 0);
  ASSERT_EQ(dlg_show("sync_dlg", false, 0, false), 0);
  EXPECT_EQ(made(object("sync_dlg")), std::vector<std::string>{"idle"});
  // The flag is cleared just for the actions and must come back, or the command that opened the
  // dialog would go on as if nothing were running.
  EXPECT_EQ(cmd_busy, 1);
}

// ---- loading ----------------------------------------------------------------------------

TEST_F(WindowTest, LoadingLeavesTheEngineAsItWasOnEveryExit) {
  // One success and three failures: 601 where the resource is missing, 110 for a clash of names
  // inside the file, and 9100 for a synchronous dialog asked for from the windows while busy.
  struct {
    const char *name;
    bool from_gui;
    unsigned char busy;
    int rc;
  } cases[] = {{"onepage", false, 0, 0},
               {"nosuch", false, 0, 601},
               {"clash", false, 1, 110},
               {"sync", true, 1, 9100}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    cmd_busy = c.busy;
    char line[] = "first second third";
    // The tokenizer's position is shared state that loading a dialog also needs. One word is taken
    // first, so that a loader that failed to restore the position would show up in tok_rest()
    // below.
    tok_set(line);
    (void)tok_next(tok_chars_std);
    EXPECT_EQ(load(c.name, (std::string(c.name) + "_x").c_str(), c.from_gui), c.rc);
    EXPECT_EQ(cmd_busy, c.busy);
    EXPECT_STREQ(tok_rest(), " second third");
    EXPECT_FALSE(ui_fake().wait_cursor);
    // The name is in the table, and the object exists, exactly when loading returned 0, so a
    // failed load leaves nothing half built to be found later.
    EXPECT_EQ(dlgtab_contains((std::string(c.name) + "_x").c_str()), c.rc == 0);
    EXPECT_EQ(object(std::string(c.name) + "_x") != CLS_NULL, c.rc == 0);
  }
}

// A dialog object built again under its name (created twice, or shown
// after it was created) keeps the values set in between, and its SCRIPT
// and PROGRAM blocks hold their lines once; a clash inside one file still
// fails.
TEST_F(WindowTest, ACreatedDialogIsShownWithTheValuesSetSince) {
  std::vector<char> buf(4096);
  ASSERT_EQ(run_command_line(buf, "_dialog create onepage"), 0);
  ASSERT_TRUE(object("onepage_dlg"));
  EXPECT_FALSE(window(object("onepage_dlg")));
  ASSERT_EQ(run_command_line(buf, ".onepage_dlg.main.e1.setvalue \"kept\""), 0);
  // The second create rebuilds an object that already exists, and the show after it must still
  // find the value set in between.
  ASSERT_EQ(run_command_line(buf, "_dialog create onepage"), 0);
  ASSERT_EQ(run_command_line(buf, "_dialog show onepage"), 0);
  const cls_key a = object("onepage_dlg");
  ASSERT_TRUE(a);
  const UiId hr = window(a);
  ASSERT_TRUE(hr);
  const cls_key e1 = member(member(a, "main"), "e1");
  ASSERT_TRUE(e1);
  EXPECT_STREQ(cls_member_string(e1, "value"), "kept");
  // The value has to reach the control's window as well as the object, so both are compared.
  EXPECT_EQ(win(dlg_get_id(e1, "cwnd")).text, "kept");
  // A last index of 0 means one line. Had a rebuild appended to the old block, the index would be
  // 1 or more and the dialog would run its lines twice.
  for (const char *block : {"PREINIT", "PREINIT_SCRIPTED", "command"})
    EXPECT_EQ(cls_array_lastindex(member(a, block)), 0) << block;
  // The shown dialog's command comes from its PROGRAM.
  press(a, DLG_ID_SUBMIT);
  // Submit puts the command in the key queue, ended by a carriage return, as if it had been typed.
  EXPECT_EQ(queued(), "regress y x\r");
  EXPECT_EQ(load("clash", "clash_dlg"), 110);
  EXPECT_FALSE(object("clash_dlg"));
}

TEST_F(WindowTest, SynchronousDialogFromTheWindowsWhileBusyShowsTheBox) {
  cmd_busy = 1;
  // The refusal is told to the user in a box and the call still returns 0, unlike dlg_load, whose
  // result for this case is 9100.
  EXPECT_EQ(dlg_open("sync", "", false, nullptr, 0, false), 0);
  EXPECT_EQ(cmd_busy, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(box_text(0),
            "The dialog you have requested cannot be used while Nuvra is busy.\r\n"
            "Please try again when Nuvra has finished processing the current command.");
  EXPECT_FALSE(object("sync_dlg"));
}

TEST_F(WindowTest, AFailedBuildDropsOnlyADialogObject) {
  cls_key other;
  // An object of another class takes the name the dialog would get. The failed build must not drop
  // it, since it is not the dialog's own.
  ASSERT_EQ(cls_new_named(&other, "onepage_dlg", "d_double", false), 0);
  EXPECT_EQ(dlg_open("onepage", "", false, nullptr, 0, false), 4015);
  EXPECT_TRUE(object("onepage_dlg"));
  EXPECT_FALSE(dlgtab_contains("onepage_dlg"));
}

TEST_F(WindowTest, TemporaryNamesAreTheSmallestFree) {
  char name[16];
  // The function returns false on success and writes the name into the buffer.
  ASSERT_FALSE(dlg_temp_name(name));
  EXPECT_STREQ(name, "_dlg__0");
  cls_key k;
  ASSERT_EQ(cls_new_named(&k, "_dlg__0", "d_double", false), 0);
  ASSERT_FALSE(dlg_temp_name(name));
  EXPECT_STREQ(name, "_dlg__1");
}

TEST_F(WindowTest, EstimationDialogsByTheirResults) {
  char name[33];
  eret_clear();
  EXPECT_FALSE(dlg_predict_name(name));
  EXPECT_FALSE(dlg_mfx_name(name));
  // With no predict result the dialog is chosen from cmd, so eivreg gives cnsreg_p. Otherwise
  // predict decides: weibhet_gp and lnorma_p are mapped to other names, while myown_p is used as
  // it stands.
  const struct {
    const char *cmd, *cmd2, *predict, *dialog;
  } cases[] = {{"xttobit", "", "", "xttobit_p"},     {"eivreg", "", "", "cnsreg_p"},
               {"streg", "streg", "weibhet_gp", "streghet1_p"},
               {"streg", "streg", "lnorma_p", "streg2_p"},
               {"streg", "streg", "myown_p", "myown_p"},
               {"logit", "", "logit_p", "logit_p"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.predict);
    // Results of the previous row must not leak into this one: a leftover predict would outrank
    // the cmd of a row that sets none.
    eret_clear();
    ASSERT_EQ(eret_setstr("cmd", c.cmd), 0);
    if (c.cmd2[0]) {
      ASSERT_EQ(eret_setstr("cmd2", c.cmd2), 0);
    }
    if (c.predict[0]) {
      ASSERT_EQ(eret_setstr("predict", c.predict), 0);
    }
    ASSERT_TRUE(dlg_predict_name(name));
    EXPECT_STREQ(name, c.dialog);
  }
  // The results of the last row, logit, are still in place here, so estat and mfx have an
  // estimation to work on.
  ASSERT_TRUE(dlg_estat_name(name));
  EXPECT_STREQ(name, "estat");
  ASSERT_TRUE(dlg_mfx_name(name));
  EXPECT_STREQ(name, "mfx");
  // A stored estat_cmd replaces the general name estat.
  ASSERT_EQ(eret_setstr("estat_cmd", "logit_estat"), 0);
  ASSERT_TRUE(dlg_estat_name(name));
  EXPECT_STREQ(name, "logit_estat");
  eret_clear();
  EXPECT_FALSE(dlg_estat_name(name));
  EXPECT_EQ(dlg_open("estat", "", false, nullptr, 0, false), 301);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(box_text(0), "This operation requires that you previously performed an estimation.");
}

// ---- methods --------------------------------------------------------------------------------

TEST_F(WindowTest, MethodsOfDialogsAndPages) {
  const cls_key a = open("twopage");
  const UiId hr = window(a);
  const cls_key main = member(a, "main"), opts = member(a, "opts");
  // Given to the dialog, the title lands in the label of the page main, and the window shows it
  // too.
  EXPECT_EQ(run(a, "settitle \"New title\""), 0);
  EXPECT_STREQ(cls_member_string(main, "label"), "New title");
  EXPECT_EQ(win(hr).text, "New title");
  EXPECT_EQ(run(opts, "settitle \"Page title\""), 0);
  EXPECT_STREQ(cls_member_string(opts, "label"), "Page title");
  // The page's own title goes to the window although the page opts has not been made active yet.
  EXPECT_EQ(win(hr).text, "Page title");
  EXPECT_EQ(run(opts, "settabtitle \"Later\""), 0);
  const UiId tab = children(hr, "tab")[0];
  EXPECT_EQ(win(tab).tabs[1], "Later");
  EXPECT_EQ(run(opts, "setactive"), 0);
  EXPECT_EQ(win(tab).tab_sel, 1);
  EXPECT_TRUE(win(children(hr, "page")[1]).visible);
  EXPECT_EQ(run(a, "create LIST x"), 0);
  const cls_key x = member(a, "x");
  EXPECT_EQ(run(a, "create LIST x"), 0);
  // Creating a member that exists succeeds and keeps the object, so its key, and with it any
  // value, stays valid.
  EXPECT_EQ(member(a, "x"), x);
  EXPECT_EQ(run(a, "create FOO"), 198);
  EXPECT_EQ(errors(), "");
  // The error code is the same with and without debug; only the message depends on it.
  debug = 1;
  EXPECT_EQ(run(a, "create FOO"), 198);
  EXPECT_EQ(errors(), "dlg_create missing or improper name\n");
  debug = 0;
  rec.writes.clear();
  EXPECT_EQ(run(a, "GetSubmit"), 0);
  // The two output classes are joined so that the check does not depend on which of them carries
  // the command and which the line end.
  EXPECT_EQ(in_class(OUT_TEXT) + in_class(OUT_RESULT), "regress y x\n");
  EXPECT_EQ(run(a, "create STRING s"), 0);
  EXPECT_EQ(run(a, "GetSubmit s"), 0);
  // Stored in a member, the command has no line end, unlike the printed one.
  EXPECT_STREQ(cls_member_string(member(a, "s"), "value"), "regress y x");
  ASSERT_EQ(cls_setmember_array(a, "S"), 0);
  ASSERT_EQ(cls_array_set_string(member(a, "S"), 0, "program command"), 0);
  // The PROGRAM is replaced after GetSubmit was checked, as its new line leaves a trace instead of
  // building a command. Execute then goes through script S, whose line runs this PROGRAM.
  set_program(a, "command", {"call gaction create STRING ran_command"});
  EXPECT_EQ(run(a, "Execute \"script S\""), 0);
  EXPECT_EQ(made(a).back(), "command");
}

TEST_F(WindowTest, MethodsWithoutAWindow) {
  // The object is loaded but not shown, so a method that needs the window has none and returns
  // 111, silently unless debug is set.
  ASSERT_EQ(load("onepage", "onepage_dlg"), 0);
  const cls_key a = object("onepage_dlg");
  EXPECT_EQ(run(a, "Ok"), 111);
  EXPECT_EQ(errors(), "");
  debug = 1;
  EXPECT_EQ(run(a, "Ok"), 111);
  EXPECT_EQ(errors(), "dlg_ok handle for resource not found\n");
  debug = 0;
}

}  // namespace
