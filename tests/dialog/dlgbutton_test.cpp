// The dialog's buttons on the fake back end: where OK delivers its command
// for each target and guixeqcmd, the whole command or nothing into a full
// key queue, Cancel and Submit over the object's values, the close box,
// Reset, Help and Copy, the discard forms, and child dialogs with their
// links, names, exit strings and actions.
#include <cstring>

#include "viewer/viewer.h"
#include "dlgwindow_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/core/cells.h"
#include "engine/output/output.h"

namespace {

// Every row changes the target of ok1 on a freshly opened dialog, presses OK and checks all three
// places a command can land. A target that is not recognised, such as "frob" or "nuvra extra",
// delivers nowhere, yet the window still closes. With guixeqcmd off the target no longer matters:
// each row queues the same global line.
TEST_F(WindowTest, OkDeliversToItsTarget) {
  const std::string cmd = "regress y x";
  // The command sits in compound quotes, so the queued line reads global S_GUICMD `"regress y x"'.
  const std::string global = "global S_GUICMD `\"" + cmd + "\"'";
  struct {
    const char *target;
    bool guixeqcmd;
    std::string queue, cmdwin, clipboard;
  } cases[] = {
      {"nuvra", true, cmd + "\r", "", ""},
      {"nuvra hidden", true, "\xff" + cmd + "\r", "", ""},
      {"cmdwin", true, "", cmd, ""},
      {"clipboard", true, "", "", cmd},
      {"nuvra extra", true, "", "", ""},
      {"frob", true, "", "", ""},
      {"nuvra", false, global + "\r", "", ""},
      {"nuvra hidden", false, global + "\r", "", ""},
      {"cmdwin", false, global + "\r", "", ""},
      {"clipboard", false, global + "\r", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.guixeqcmd ? "" : ", guixeqcmd off"));
    // The queue, the recorded command window and the clipboard outlive an iteration. Text left by
    // the previous row would otherwise fail the rows that expect an empty place.
    keyq_reset();
    cmdwin.clear();
    ui_fake().clipboard.clear();
    guixeqcmd = c.guixeqcmd;
    const cls_key a = open("onepage");
    ASSERT_EQ(dlg_set_str(member(a, "ok1"), "target", c.target), 0);
    // Typed after opening, so that finding it again below shows that the edited object was kept
    // and not built anew.
    ASSERT_EQ(dlg_set_str(member(member(a, "main"), "e1"), "value", "typed"), 0);
    // The id is taken while the dialog is open, because the kept object has no _dlg_hwnd
    // afterwards to read it from.
    const UiId hr = window(a);
    press(a, DLG_ID_OK);
    EXPECT_EQ(queued(), c.queue);
    EXPECT_EQ(cmdwin, c.cmdwin);
    EXPECT_EQ(ui_fake().clipboard, c.clipboard);
    EXPECT_FALSE(alive(hr));
    // The values stay under the name; the window's members do not.
    const cls_key kept = object("onepage_dlg");
    ASSERT_TRUE(kept);
    EXPECT_STREQ(cls_member_string(member(member(kept, "main"), "e1"), "value"), "typed");
    EXPECT_FALSE(cls_member_key(kept, "_dlg_hwnd"));
    (void)cls_drop("onepage_dlg", false);
    // The next row opens the same name. With the object dropped and the table emptied, it starts
    // without the value typed here.
    dlgtab_clear();
  }
}

// Nothing has been entered in e1, so the require in the command program fails. OK then stops
// before delivery: the window stays, _dlg_CLSTODO is empty and no key is queued.
TEST_F(WindowTest, AFailingProgramLeavesTheDialogOpen) {
  const cls_key a = open("onepage");
  set_program(a, "command", {"require main.e1"});
  press(a, DLG_ID_OK);
  EXPECT_TRUE(alive(window(a)));
  EXPECT_STREQ(cls_member_string(a, "_dlg_CLSTODO"), "");
  EXPECT_EQ(queued(), "");
}

TEST_F(WindowTest, AFullKeyQueueTakesNothing) {
  const cls_key a = open("onepage");
  // Only five places stay free. The command needs 12 with its \r, and 13 with the \xff that "nuvra
  // hidden" puts in front, so neither fits and not even the first five characters may go in.
  const std::string filler(keyq_room() - 5, 'x');
  keyq_push_string(filler.c_str());
  const std::string before = queued();
  for (const char *target : {"nuvra", "nuvra hidden"}) {
    SCOPED_TRACE(target);
    // Each target must raise exactly one box of its own, so the box of the previous target is
    // removed first.
    boxes.clear();
    ASSERT_EQ(dlg_set_str(member(a, "ok1"), "target", target), 0);
    // Calling the handler directly exposes its return code, which press does not show here.
    EXPECT_EQ(process_btn(a, DLG_BTN_OK), 9023);
    EXPECT_EQ(queued(), before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(box_text(0),
              "Nuvra is busy and cannot perform the action you requested.\r\n"
              "Wait until Nuvra has completed the current command\r\n"
              "and make sure all \"more\" conditions have been cleared.");
  }
  // The same refusal through the window's own path: a command that could not be queued must not
  // close the dialog, so the user can press OK again.
  press(a, DLG_ID_OK);
  EXPECT_TRUE(alive(window(a)));
}

TEST_F(WindowTest, CancelRestoresTheValuesOfShowOrOfTheLastSubmit) {
  cls_key a = open("onepage");
  const auto value = [](cls_key dk) {
    return std::string(cls_member_string(member(member(dk, "main"), "e1"), "value"));
  };
  // Submit delivers the command, leaves the window open and moves the point that Cancel returns
  // to. Cancel therefore undoes "second" but gives "first", not the empty value the dialog opened
  // with.
  ASSERT_EQ(dlg_set_str(member(member(a, "main"), "e1"), "value", "first"), 0);
  press(a, DLG_ID_SUBMIT);
  EXPECT_TRUE(alive(window(a)));
  EXPECT_EQ(queued(), "regress y x\r");
  ASSERT_EQ(dlg_set_str(member(member(a, "main"), "e1"), "value", "second"), 0);
  press(a, DLG_ID_CANCEL);
  EXPECT_EQ(value(object("onepage_dlg")), "first");
  // Cancel alone: back to the show-time values, persistent members kept.
  a = open("onepage");
  // Both members are made after the dialog is shown. Cancel removes the DOUBLE, while the PDOUBLE
  // survives together with the 5 assigned to it.
  ASSERT_EQ(run(a, "create PDOUBLE kept"), 0);
  ASSERT_EQ(run(a, "create DOUBLE lost"), 0);
  ASSERT_EQ(dlg_set_num(member(a, "kept"), "value", 5), 0);
  ASSERT_EQ(dlg_set_str(member(member(a, "main"), "e1"), "value", "third"), 0);
  press(a, DLG_ID_CANCEL);
  // The object is looked up by name again after Cancel, so the checks read whatever now stands
  // under onepage_dlg.
  a = object("onepage_dlg");
  EXPECT_EQ(value(a), "first");
  EXPECT_EQ(dlg_get_num(member(a, "kept"), "value"), 5);
  EXPECT_FALSE(member(a, "lost"));
  EXPECT_FALSE(object("_dlg__0"));
}

TEST_F(WindowTest, TheCloseBox) {
  // Cancel when there is one.
  cls_key a = open("onepage");
  // The queue tells which button the close box stood for: empty after Cancel, the command with its
  // \r after OK.
  dlg_window_close_box(window(a));
  EXPECT_FALSE(window(object("onepage_dlg")));
  EXPECT_EQ(queued(), "");
  // OK without a Cancel.
  a = open("okonly");
  dlg_window_close_box(window(a));
  EXPECT_FALSE(window(object("okonly_dlg")));
  EXPECT_EQ(queued(), "regress y x\r");
  // Neither: a plain cancel.
  a = open("nobuttons");
  const UiId hr = window(a);
  dlg_window_close_box(hr);
  EXPECT_FALSE(alive(hr));
}

TEST_F(WindowTest, ResetRebuildsInPlaceKeepingPersistentValues) {
  cls_key a = open("onepage");
  const UiId old = window(a);
  // A copy, not a reference, since the old window is gone by the time its position is compared.
  const FakeWindow before = win(old);
  ASSERT_EQ(run(a, "create PSTRING note"), 0);
  ASSERT_EQ(dlg_set_str(member(a, "note"), "value", "kept"), 0);
  ASSERT_EQ(dlg_set_str(member(member(a, "main"), "e1"), "value", "gone"), 0);
  // Reset, Help and Copy arrive as DLG_ID_OTHER with the control's own id, unlike OK, Cancel and
  // Submit, which have command ids of their own.
  dlg_window_command(old, DLG_ID_OTHER, dlg_get_id(member(a, "res1"), "cwnd"));
  // Reset rebuilds the object, so the key is fetched anew before any member is read. The PSTRING
  // keeps its text, while e1 falls back to its empty start value.
  a = object("onepage_dlg");
  ASSERT_TRUE(a);
  EXPECT_FALSE(alive(old));
  ASSERT_TRUE(alive(window(a)));
  EXPECT_EQ(win(window(a)).x, before.x);
  EXPECT_EQ(win(window(a)).y, before.y);
  EXPECT_STREQ(cls_member_string(member(a, "note"), "value"), "kept");
  EXPECT_STREQ(cls_member_string(member(member(a, "main"), "e1"), "value"), "");
  EXPECT_TRUE(dlgtab_contains("onepage_dlg"));
}

TEST_F(WindowTest, ResetOfASynchronousDialogWhileBusy) {
  const cls_key a = open("sync");
  const UiId hr = window(a);
  // The flag is global and is raised only around the dispatch. Lowering it before the checks
  // matters because a failing ASSERT leaves the test at once.
  cmd_busy = 1;
  dlg_button_dispatch(hr, a, DLG_BTN_RESET);
  cmd_busy = 0;
  EXPECT_TRUE(alive(hr));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(box_text(0),
            "This dialog cannot be (R) reset while Nuvra is busy.\r\n"
            "Please try again when Nuvra has finished processing the current command.");
}

TEST_F(WindowTest, HelpAndCopy) {
  const cls_key a = open("onepage");
  // The Help button's topic reaches a new Viewer: without a help file for
  // it there, the Viewer offers a keyword search for it.
  ui_fake().boxes.clear();
  dlg_window_command(window(a), DLG_ID_OTHER, dlg_get_id(member(a, "hlp1"), "cwnd"));
  ASSERT_FALSE(ui_fake().boxes.empty());
  EXPECT_EQ(ui_fake().boxes.back().caption, "Search?");
  EXPECT_NE(ui_fake().boxes.back().text.find("A help file for \"regress\" was not found."),
            std::string::npos);
  dlg_window_command(window(a), DLG_ID_OTHER, dlg_get_id(member(a, "cpy1"), "cwnd"));
  // Copy places the bare command on the clipboard, without the \r that the key queue gets.
  EXPECT_EQ(ui_fake().clipboard, "regress y x");
  EXPECT_TRUE(alive(window(a)));
}

// With a name, discard takes down that one dialog and its object, and a second try gives 111
// because the name is gone. Without a name it takes down what is left. Unlike Cancel, it keeps no
// object under the dialog's name.
TEST_F(WindowTest, DiscardCancelsEveryDialogOrDestroysOne) {
  const cls_key a = open("onepage");
  const UiId ha = window(a), hb = window(open("twopage"));
  char line[] = "discard twopage_dlg";
  tok_set(line);
  (void)tok_next(tok_chars_std);
  tok_set(line);
  ASSERT_EQ(dialog_cmd(), 0);
  EXPECT_FALSE(alive(hb));
  EXPECT_FALSE(object("twopage_dlg"));
  EXPECT_TRUE(alive(ha));
  char again[] = "discard twopage_dlg";
  tok_set(again);
  EXPECT_EQ(dialog_cmd(), 111);
  char all[] = "discard";
  tok_set(all);
  ASSERT_EQ(dialog_cmd(), 0);
  EXPECT_FALSE(alive(ha));
  EXPECT_FALSE(object("onepage_dlg"));
  EXPECT_EQ(dlgtab_count_names(), 0);
}

// ---- child dialogs ---------------------------------------------------------------------------

TEST_F(WindowTest, ChildrenAreNumberedInTheirFamily) {
  const cls_key p = open("p");
  // Without AS the link member takes the name kid; the child object itself is named from the
  // family name and a counter, here p_c1.
  ASSERT_EQ(run(p, "create CHILD kid"), 0);
  // The options after the comma turn off two defaults of a child: nomodal clears _dlg_modal, and
  // allowsubmit keeps the Submit button, which p_c1 loses.
  ASSERT_EQ(run(p, "create CHILD kid AS k2, nomodal allowsubmit"), 0);
  const cls_key c1 = object("p_c1"), c2 = object("p_c2");
  ASSERT_TRUE(c1);
  ASSERT_TRUE(c2);
  // A link is followed by name: kid in the parent leads to p_c1, and PARENT in the child leads
  // back to p_dlg.
  EXPECT_STREQ(cls_member_string(member(p, "kid"), "_dlg_rsrcname"), "p_c1");
  EXPECT_STREQ(cls_member_string(member(p, "k2"), "_dlg_rsrcname"), "p_c2");
  EXPECT_EQ(dlg_get_num(c1, "_dlg_isChild"), 1);
  EXPECT_STREQ(cls_member_string(c1, "_parent"), "p_dlg");
  EXPECT_STREQ(cls_member_string(member(c1, "PARENT"), "_dlg_rsrcname"), "p_dlg");
  EXPECT_STREQ(cls_member_string(c1, "_dlg_baseParent"), "p");
  EXPECT_EQ(dlg_get_num(c1, "_dlg_modal"), 1);
  EXPECT_EQ(dlg_get_num(c2, "_dlg_modal"), 0);
  // The target of the child's buttons becomes _parent, which sends its command to the parent
  // instead of the key queue.
  EXPECT_STREQ(cls_member_string(member(c1, "ok1"), "target"), "_parent");
  EXPECT_FALSE(cls_member_key(c1, "_dlg_btnsubmit"));
  EXPECT_FALSE(cls_member_key(c1, "_dlg_btncopy"));
  EXPECT_TRUE(cls_member_key(c2, "_dlg_btnsubmit"));
  EXPECT_STREQ(cls_member_string(member(c2, "sub1"), "target"), "_parent");
  // A grandchild counts on in the family of the first dialog.
  ASSERT_EQ(run(c1, "create CHILD kid AS g"), 0);
  // The name is p_c3 and not p_c1_c1, since the counter belongs to the first dialog. _parent still
  // names the direct opener, p_c1.
  EXPECT_TRUE(object("p_c3"));
  EXPECT_STREQ(cls_member_string(object("p_c3"), "_parent"), "p_c1");
  // The same member again reuses its child.
  ASSERT_EQ(run(p, "create CHILD kid"), 0);
  // Reusing kid leaves the count at 3, so no number is spent on a repeated create.
  EXPECT_EQ(dlg_get_num(member(p, "_dlg_childCount"), "value"), 3);
  EXPECT_FALSE(object("p_c4"));
}

TEST_F(WindowTest, TheChildsCommandGoesToItsParent) {
  const cls_key p = open("p");
  ASSERT_EQ(run(p, "create STRING res"), 0);
  ASSERT_EQ(run(p, "create CHILD kid"), 0);
  const cls_key link = member(p, "kid");
  // The exit string names the parent's member that receives the child's command, and the OK action
  // runs in the parent, which is why flag appears in p.
  ASSERT_EQ(run(link, "setExitString res"), 0);
  ASSERT_EQ(run(link, "setOkAction \"create STRING flag\""), 0);
  const cls_key c1 = object("p_c1");
  set_program(c1, "command", {"put \"kid command\""});
  // OK on the parent while the child is open.
  press(p, DLG_ID_OK);
  // An open child blocks the parent's OK, and the box quotes the child's title so the user can
  // find it.
  EXPECT_TRUE(alive(window(p)));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(box_text(0),
            "The \"Child title\" dialog requires your attention.\r\n"
            "Either press \"Go\" on that dialog or close it before proceeding.");
  press(c1, DLG_ID_OK);
  EXPECT_STREQ(cls_member_string(member(p, "res"), "value"), "kid command");
  EXPECT_TRUE(member(p, "flag"));
  // Neither the refused OK of the parent nor the child's own OK has put anything in the key queue.
  EXPECT_EQ(queued(), "");
}

TEST_F(WindowTest, AnExitStringNamingNothing) {
  const cls_key p = open("p");
  ASSERT_EQ(run(p, "create CHILD kid"), 0);
  // Setting the exit string succeeds even though the parent has no such member; the name is looked
  // up only when the child's OK delivers.
  ASSERT_EQ(run(member(p, "kid"), "setExitString nothere"), 0);
  press(object("p_c1"), DLG_ID_OK);
  EXPECT_EQ(errors(), "nothere does not exist in parent\n");
}

TEST_F(WindowTest, ChildRefusals) {
  const cls_key p = open("p");
  ASSERT_EQ(run(p, "create DOUBLE m"), 0);
  EXPECT_EQ(run(p, "create CHILD kid AS m"), 4009);
  EXPECT_EQ(errors(), "dialog error: m already used by a different object type\n");
  // errors() joins everything recorded so far, so the first message has to go before the next one
  // can be compared whole.
  rec.writes.clear();
  ASSERT_EQ(run(p, "create CHILD kid"), 0);
  const cls_key link = member(p, "kid");
  EXPECT_EQ(run(link, "callthru"), 111);
  EXPECT_EQ(errors(), "child dialog callthru call not specified\n");
  // The title can be set only while the child has a window. After Cancel the link member is still
  // there to be called, but the same request gives 111.
  EXPECT_EQ(run(link, "settitle \"Fine\""), 0);
  EXPECT_EQ(win(window(object("p_c1"))).text, "Fine");
  press(object("p_c1"), DLG_ID_CANCEL);
  EXPECT_EQ(run(link, "settitle \"Later\""), 111);
}

TEST_F(WindowTest, ClosingTheParentClosesItsChildrenFirst) {
  const cls_key p = open("p");
  ASSERT_EQ(run(p, "create CHILD kid, nomodal"), 0);
  const UiId child = window(object("p_c1"));
  // Makes sure the child really was open, as the check after Cancel would otherwise pass without
  // showing anything.
  ASSERT_TRUE(alive(child));
  press(p, DLG_ID_CANCEL);
  EXPECT_FALSE(alive(child));
  EXPECT_FALSE(alive(window(p)));
}

TEST_F(WindowTest, AChildNameTooLongIsRefusedBeforeAnythingIsMade) {
  const cls_key p = open("abcdefghijklmnopqrstuvwxyz0123", "long");
  ASSERT_TRUE(p);
  // The family name has 30 characters and "_c1" makes it 33, which is refused as a name. The check
  // comes before any change, so there is no link member and the counter stays at 0.
  EXPECT_EQ(run(p, "create CHILD kid"), 198);
  EXPECT_EQ(errors(), "abcdefghijklmnopqrstuvwxyz0123_c1 invalid name\n");
  EXPECT_FALSE(member(p, "kid"));
  EXPECT_EQ(dlg_get_num(member(p, "_dlg_childCount"), "value"), 0);
}

}  // namespace
