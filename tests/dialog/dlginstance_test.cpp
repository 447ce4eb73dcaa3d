// Dialog instantiation over the fixture files: the dialog object's members
// in order, pages and controls by kind with their defaults applied, child
// dialogs' buttons, the failures that leave a user's object alone, and the
// open-dialog table with its limit and eviction.
#include <cstring>
#include <string>
#include <vector>

#include "dialog/dlgtable.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlginstance.h"
#include "dialog/objects/dlgmember.h"
#include "dialog_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/setcmd.h"

namespace {

// Tests read a fixture file into res, give it an instance name, let dlg_instantiate build class
// objects from it, and then inspect those objects by path. The dialog table and maxdb are global
// state, so both are reset before and after each test. The table holds names and is separate from
// the objects: tests enter names with dlgtab_add, and whether an entry counts as open depends on
// its object. open() makes an object that passes for a dialog on the screen without showing
// anything.
struct InstanceTest : DialogTest {
  void SetUp() override {
    DialogTest::SetUp();
    // The base fixture is set up before this and torn down after the matching call in TearDown, so
    // the table is cleared while the base state still exists.
    dlgtab_clear();
    maxdb = 50;
  }
  void TearDown() override {
    dlgtab_clear();
    maxdb = 50;
    DialogTest::TearDown();
  }
  // Reads NAME.dlg and instantiates it as instance.
  int make(const char *name, const char *instance, bool from_gui = false,
           const char *message = nullptr, bool child = false) {
    // A read error is passed on unchanged, so a nonzero result from make() can come from reading
    // or from instantiation.
    if (int rc = read(name)) return rc;
    // snprintf cuts an overlong name to the size of the array and still terminates it.
    std::snprintf(res->instance, sizeof res->instance, "%s", instance);
    if (child) res->is_child = 1;
    return dlg_instantiate(res.get(), from_gui, message);
  }
  static cls_key obj(const char *path) {
    cls_key k = cls_find_key(path);
    // cls_deref gets the address of k and can replace it with the object it refers to, so keys
    // from here can be compared with each other. A path that is not found stays CLS_NULL.
    if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    return k;
  }
  static std::string str(const char *path) {
    const cls_key k = obj(path);
    const char *s = k ? cls_get_string(k, nullptr) : nullptr;
    // Building a std::string from a null pointer is undefined, so a missing path or an absent
    // string becomes visible text instead.
    return s ? s : "<none>";
  }
  static double num(const char *path) {
    const cls_key k = obj(path);
    // A missing member and one that is not a double both give -1. This works as a marker because
    // the values expected through num() are never negative.
    return k && cls_typeof(k) == CLS_DOUBLE ? cls_get_double(k) : -1;
  }
  // The names of the object's own members in the order they were made.
  static std::vector<std::string> members(const char *path) {
    std::vector<std::string> out;
    const cls_key arr = cls_dynamic_members(obj(path));
    // The bound is inclusive: cls_array_lastindex gives the last index, not a count.
    for (int32_t i = 0; i <= cls_array_lastindex(arr); ++i) {
      // Zeroed for each entry, so a lookup that fills in nothing adds an empty name and not the
      // one before it.
      char name[CLS_NAME_MAX + 1] = {};
      int type;
      uint32_t size;
      (void)cls_lookup(cls_array_get(arr, i), &type, &size, name);
      out.emplace_back(name);
    }
    return out;
  }
  // A stand-in for a dialog on the screen.
  static void open(const char *name) {
    cls_key k;
    // A failed ASSERT in a helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(cls_new_named(&k, name, "d_resource", true), 0);
    (void)cls_deref(&k, nullptr, nullptr, nullptr);
    // This member is what marks the dialog as on the screen. Objects made without it count as
    // closed in the table tests.
    ASSERT_EQ(dlg_set_id(k, "_dlg_hwnd", 7), 0);
  }
};

TEST_F(InstanceTest, TheDialogObjectHoldsItsMembersInOrder) {
  ASSERT_EQ(make("inst", "inst_dlg", false, "hello"), 0);
  // Vector equality checks count and order together, so a member added to or moved within the
  // instantiation changes this list. Each button is followed by a _dlg_btn member that holds its
  // name, such as ok1 and then _dlg_btnok.
  const std::vector<std::string> want = {"_dlg_dialog_cmd_call",
                                         "_dlg_asynchronous",
                                         "_dlg_modal",
                                         "_dlg_isChild",
                                         "_dlg_rsrcname",
                                         "_dlg_rsrcfname",
                                         "_dlg_version",
                                         "__MESSAGE",
                                         "ok1",
                                         "_dlg_btnok",
                                         "can1",
                                         "_dlg_btncancel",
                                         "sub1",
                                         "_dlg_btnsubmit",
                                         "pos",
                                         "main",
                                         "opts",
                                         "s1",
                                         "lst",
                                         "command"};
  EXPECT_EQ(members("inst_dlg"), want);
  EXPECT_EQ(num("inst_dlg._dlg_dialog_cmd_call"), 1);
  EXPECT_EQ(num("inst_dlg._dlg_isChild"), 0);
  EXPECT_EQ(num("inst_dlg._dlg_version"), 1000);
  EXPECT_EQ(str("inst_dlg._dlg_rsrcfname"), "inst");
  EXPECT_EQ(str("inst_dlg.__MESSAGE._parent"), "inst_dlg");
  EXPECT_EQ(str("inst_dlg.__MESSAGE.value"), "hello");
  EXPECT_EQ(str("inst_dlg._dlg_btnok"), "ok1");
  EXPECT_EQ(str("inst_dlg.ok1.label"), "Go");
  EXPECT_EQ(str("inst_dlg.ok1.target"), "elsewhere");
  // The position is held behind a raw pointer to int32_t values in the order x, y, cx, cy, so
  // index 3 is the height.
  const auto *pos = static_cast<const int32_t *>(dlg_get_ptr(obj("inst_dlg"), "pos"));
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(pos[0], 5);
  EXPECT_EQ(pos[3], 200);
  // The page refers back to its dialog by key, and it also carries the dialog's name in
  // _dlg_rsrcname.
  EXPECT_EQ(dlg_get_id(obj("inst_dlg.main"), "_dlg_resource"), obj("inst_dlg"));
  EXPECT_EQ(str("inst_dlg.main.label"), "Main page");
  EXPECT_EQ(str("inst_dlg.opts.tabtitle"), "More");
  EXPECT_EQ(num("inst_dlg.main._dlg_numcontrols"), 11);
  EXPECT_EQ(str("inst_dlg.main._dlg_rsrcname"), "inst_dlg");
  // Subscripts in a path count from 1, while cls_array_lastindex counts from 0: this list has last
  // index 1 and its second line is lst[2].
  EXPECT_EQ(str("inst_dlg.lst[2]"), "beta");
  EXPECT_EQ(str("inst_dlg.command[1]"), "put \"regress\"");
}

TEST_F(InstanceTest, ControlsGetTheirMembersByKindAndTheirDefaults) {
  ASSERT_EQ(make("inst", "inst_dlg", true), 0);
  // The flag is the reverse of from_gui: 0 here, and 1 in the test above, which passes false.
  EXPECT_EQ(num("inst_dlg._dlg_dialog_cmd_call"), 0);
  const std::vector<std::string> checkbox = {
      "pos",      "_dlg_rsrcname", "label",     "error",      "groupbox", "default",   "nomemory",
      "altvalue", "tooltip",       "onclickon", "onclickoff", "msgcount", "defaultval"};
  EXPECT_EQ(members("inst_dlg.main.c1"), checkbox);
  EXPECT_EQ(str("inst_dlg.main.c1.altvalue"), "useit");
  EXPECT_EQ(str("inst_dlg.main.c1.onclickon"), "script s1");
  EXPECT_EQ(num("inst_dlg.main.c1.msgcount"), 0);
  EXPECT_EQ(num("inst_dlg.main.c1.value"), 1);  // postnew applied the default
  EXPECT_EQ(num("inst_dlg.main.c1.defaultval"), 1);
  EXPECT_EQ(str("inst_dlg.main.e1.value"), "abc");
  // No member is made for e1, while e2 has its 12. Code that reads max has to allow for its
  // absence.
  EXPECT_EQ(obj("inst_dlg.main.e1.max"), CLS_NULL);
  EXPECT_EQ(num("inst_dlg.main.e2.max"), 12);
  EXPECT_EQ(num("inst_dlg.main.e1.iStart"), 0);
  EXPECT_EQ(num("inst_dlg.main.e1.iEnd"), 0);
  // The reader's 11 for an unstated choice reaches the object unchanged.
  EXPECT_EQ(num("inst_dlg.main.l1.multiselect"), 11);
  EXPECT_EQ(num("inst_dlg.main.l2.multiselect"), 1);
  EXPECT_EQ(str("inst_dlg.main.l1.contents"), "lst");
  EXPECT_EQ(num("inst_dlg.main.x1.align"), 2);
  EXPECT_EQ(num("inst_dlg.main.r1.loc"), 1);
  EXPECT_EQ(num("inst_dlg.opts.s1.min"), 3);
  EXPECT_EQ(num("inst_dlg.opts.s1.max"), 3);
  // The default is kept as a reference, and value below holds the number it evaluates to.
  EXPECT_EQ(str("inst_dlg.opts.s1.default"), "literal 3");
  EXPECT_EQ(num("inst_dlg.opts.s1.value"), 3);
  EXPECT_EQ(str("inst_dlg.opts.col1.value"), "255 0 0");
  EXPECT_EQ(num("inst_dlg.opts.v2.varname"), 1);
  EXPECT_EQ(obj("inst_dlg.opts.v2.allowcat"), CLS_NULL);
  EXPECT_EQ(num("inst_dlg.opts.br1.save"), 1);
  EXPECT_EQ(num("inst_dlg.opts.x3.buttonwidth"), 75);
  // The caller supplies the buffer. It can serve both calls because the first result is compared
  // before the second call.
  char name[33];
  EXPECT_STREQ(cls_classname(obj("inst_dlg.main.f1"), name), "d_frame");
  EXPECT_STREQ(cls_classname(obj("inst_dlg.opts.v2"), name), "d_varlist");
}

TEST_F(InstanceTest, AChildSendsToItsParentAndKeepsOnlyTheButtonsAllowed) {
  ASSERT_EQ(read("inst"), 0);
  std::snprintf(res->instance, sizeof res->instance, "kid_dlg");
  res->is_child = 1;
  ASSERT_EQ(dlg_instantiate(res.get(), true, nullptr), 0);
  EXPECT_EQ(num("kid_dlg._dlg_isChild"), 1);
  // Being a child overrides the button's own target, which is "elsewhere" when the same file is
  // instantiated normally.
  EXPECT_EQ(str("kid_dlg.ok1.target"), "_parent");
  // Without keep_submit neither the submit button nor the member naming it is made.
  EXPECT_EQ(obj("kid_dlg.sub1"), CLS_NULL);
  EXPECT_EQ(obj("kid_dlg._dlg_btnsubmit"), CLS_NULL);

  ASSERT_EQ(read("inst"), 0);
  std::snprintf(res->instance, sizeof res->instance, "kid2_dlg");
  // keep_submit has to be set between the read and the instantiation, a step make() has no
  // parameter for.
  res->is_child = res->keep_submit = 1;
  ASSERT_EQ(dlg_instantiate(res.get(), true, nullptr), 0);
  EXPECT_EQ(str("kid2_dlg.sub1.target"), "_parent");
}

TEST_F(InstanceTest, FailuresLeaveOtherObjectsAlone) {
  // A SCRIPT and a LIST of one name.
  write_body("SCRIPT a\nBEGIN\nx\nEND\nLIST a\nBEGIN\ny\nEND\n");
  EXPECT_EQ(make("t", "t_dlg"), 110);
  // A second instantiation onto the closed object refills the SCRIPT, LIST
  // and PROGRAM it still holds from the first, with the same members.
  ASSERT_EQ(make("inst", "again_dlg"), 0);
  const std::vector<std::string> first = members("again_dlg");
  ASSERT_EQ(make("inst", "again_dlg"), 0);
  EXPECT_EQ(members("again_dlg"), first);
  for (const char *block : {"again_dlg.s1", "again_dlg.lst", "again_dlg.command"}) {
    const cls_key a = obj(block);
    ASSERT_TRUE(a) << block;
    // The lists are refilled and not appended to. Appending would move the last index of lst from
    // 1 to 3, and those of the one-line blocks from 0 to 1.
    EXPECT_EQ(cls_array_lastindex(a), std::string(block) == "again_dlg.lst" ? 1 : 0) << block;
  }
  // A control record of an unknown kind.
  ASSERT_EQ(read("inst"), 0);
  std::snprintf(res->instance, sizeof res->instance, "bad_dlg");
  // Changed in the record after a successful read, so the unknown kind is met by the instantiation
  // and not by the reader.
  res->pages[0]->controls[0]->kind = 99;
  EXPECT_EQ(dlg_instantiate(res.get(), false, nullptr), 9999);
  // The real kind goes back before the next make() reuses res.
  res->pages[0]->controls[0]->kind = DLG_CHECKBOX;
  // A member of a button's name of another class, or no instance.
  cls_key k;
  ASSERT_EQ(cls_new_named(&k, "mem_dlg", "d_resource", true), 0);
  (void)cls_deref(&k, nullptr, nullptr, nullptr);
  ASSERT_EQ(cls_setmember_object(k, "ok1", "d_dialog", nullptr), 0);
  EXPECT_EQ(make("inst", "mem_dlg"), 4015);
  ASSERT_EQ(cls_drop("mem_dlg", false), 0);
  ASSERT_EQ(cls_new_named(&k, "mem_dlg", "d_resource", true), 0);
  (void)cls_deref(&k, nullptr, nullptr, nullptr);
  // The two codes tell the cases apart: 4015 for an instance of another class, 4018 for a value
  // that is no instance. The same pair applies to the top-level names below.
  ASSERT_EQ(cls_setmember_double(k, "ok1", 3), 0);
  EXPECT_EQ(make("inst", "mem_dlg"), 4018);
  // A user's object of the instance name that is no dialog is not touched.
  ASSERT_EQ(cls_new_named(&k, "user_dlg", "d_dialog", true), 0);
  EXPECT_EQ(make("inst", "user_dlg"), 4015);
  // Still empty, so the class was checked before the first member was added.
  EXPECT_TRUE(members("user_dlg").empty());
  ASSERT_EQ(cls_new_double(&k, "num_dlg", 4), 0);
  EXPECT_EQ(make("inst", "num_dlg"), 4018);
  EXPECT_EQ(num("num_dlg"), 4);
}

TEST_F(InstanceTest, ADialogOnTheScreenIsLeftAsItIs) {
  open("up_dlg");
  debug = 1;
  // An open dialog is not an error for the caller: the result is 0 although nothing was built.
  EXPECT_EQ(make("inst", "up_dlg"), 0);
  EXPECT_NE(errors().find("Dialog up_dlg is already on the screen; no action taken"),
            std::string::npos);
  // The member from open() is still the only one, so the call stopped before changing the object.
  EXPECT_EQ(members("up_dlg"), std::vector<std::string>{"_dlg_hwnd"});
}

TEST_F(InstanceTest, TheTableRefusesASixthOpenDialogAndEvictsClosedOnes) {
  // Lowered so that five names fill the table.
  maxdb = 5;
  const char *names[] = {"a1", "a2", "a3", "a4", "a5"};
  for (const char *n : names) {
    open(n);
    dlgtab_add(n);
  }
  EXPECT_EQ(make("inst", "six_dlg"), 1000);
  EXPECT_NE(rec.all().find("too many dialogs; see help"), std::string::npos);
  // The code is the same for both callers, but the report moves: command callers get it in the
  // output, GUI callers in a message box.
  EXPECT_EQ(make("inst", "six_dlg", true), 1000);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].second.find("Too many dialogs are already up."), std::string::npos);
  EXPECT_NE(boxes[0].second.find("See help maxdb for more information."), std::string::npos);
  // A name already in the table is not refused.
  EXPECT_EQ(make("inst", "a3"), 0);
  // With every entry open a new name is not entered.
  dlgtab_add("b1");
  EXPECT_FALSE(dlgtab_contains("b1"));
  // One box from the GUI refusal above and one from this failed entry.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].second.find("dialog error 1057."), std::string::npos);
  EXPECT_EQ(dlgtab_count_names(), 5);

  // Two closed: the first closed one is dropped, the new name comes last.
  dlgtab_clear();
  // The drops succeed after dlgtab_clear, so clearing the table leaves the objects in place. They
  // must go before the names can be made again.
  for (const char *n : names) ASSERT_EQ(cls_drop(n, false), 0);
  for (int i = 0; i < 5; ++i) {
    // a2 and a4 get no _dlg_hwnd, which leaves three of the five open.
    if (i == 1 || i == 3)
      ASSERT_EQ(cls_new_named(nullptr, names[i], "d_resource", true), 0);
    else
      open(names[i]);
    dlgtab_add(names[i]);
  }
  EXPECT_EQ(dlgtab_count_open(), 3);
  dlgtab_add("new_dlg");
  EXPECT_EQ(dlgtab_count_names(), 5);
  // Eviction drops the object as well as the table entry. Only the first closed dialog goes; a4 is
  // closed too but stays, and the later names move up.
  EXPECT_EQ(cls_find_key("a2"), CLS_NULL);
  EXPECT_NE(cls_find_key("a4"), CLS_NULL);
  const char *after[] = {"a1", "a3", "a4", "a5", "new_dlg"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(dlgtab_name(i), after[i]);
  // An entry whose object is gone makes room when none is closed.
  ASSERT_EQ(cls_drop("a4", false), 0);
  // With a4 open again, new_dlg is the one entry that can give way: it was entered by name only
  // and never had an object.
  open("a4");
  dlgtab_add("last_dlg");
  EXPECT_TRUE(dlgtab_contains("last_dlg"));
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(dlgtab_contains("new_dlg"));
  EXPECT_EQ(dlgtab_count_names(), 5);
  dlgtab_cancel_all();
  EXPECT_EQ(dlgtab_count_names(), 0);
}

TEST_F(InstanceTest, MaxdbWaitsForAnEmptyTable) {
  ASSERT_EQ(make("inst", "one_dlg"), 0);
  dlgtab_add("one_dlg");
  tok_set("maxdb 10");
  // Refused because the table has an entry, even though one_dlg was only instantiated and never
  // marked as on the screen.
  EXPECT_EQ(set_cmd(), 110);
  EXPECT_NE(errors().find("all dialogs must be cleared before using -set maxdb-; type -discard-"),
            std::string::npos);
  EXPECT_EQ(maxdb, 50);
  dlgtab_cancel_all();
  tok_set("maxdb 10");
  EXPECT_EQ(set_cmd(), 0);
  EXPECT_EQ(maxdb, 10);
}

}  // namespace
