// The built-in dialog classes (prototypes, superclasses, class programs,
// method resolvers), the control kinds and member getters, the control
// context over the fake back end, and the resource listing.
#include <cstring>
#include <fstream>
#include <sstream>

#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgdump.h"
#include "dialog_fixture.h"
#include "fake_dialog.h"
#include "engine/class/clscall.h"
#include "engine/class/clsnamed.h"
#include "engine/core/cells.h"
#include "engine/interp/programs.h"
#include "w/uifake.h"

namespace {

// Checks the built-in dialog classes by asking for them by name and reading back what landed in
// the class store: prototypes, superclasses, handlers, kind codes and members. The fixture's
// helpers turn a class name into a class type key, a fresh object or its list of prototype
// members, and the tests compare those. ContextTest adds a fake dialog with windows and fills a
// ctrlinfo from one known field to see which others can be reached from it. The last tests write a
// resource out as text and compare that with a stored file or a hand-built resource.
struct DialogClassTest : DialogTest {
  // The lookup's result is ignored: k starts as CLS_NULL, and the tests read CLS_NULL as "no such
  // class type".
  cls_key classtype(const char *name) {
    int type = CLS_CLASSTYPE;
    cls_key k = CLS_NULL;
    (void)cls_find_name(name, &type, nullptr, &k);
    return k;
  }
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT; after a
  // failure the caller goes on with whatever k holds.
  cls_key make(const char *classname) {
    cls_key k = CLS_NULL;
    EXPECT_EQ(cls_new_object(classname, &k), 0) << classname;
    return k;
  }
  // The names of the prototype's instance members, in order.
  std::vector<std::string> proto_names(const char *name) {
    std::vector<std::string> names;
    cls_classtype ct;
    cls_instance proto;
    // A missing class yields a marker entry instead of an empty list, so it cannot pass for a
    // class whose prototype has no members.
    if (!cls_classtype_read(classtype(name), &ct) || !cls_instance_read(ct.prototype, &proto))
      return {"(no class)"};
    for (int32_t i = 0; i < proto.ninst; ++i) {
      char buf[CLS_NAME_MAX + 1];
      (void)cls_lookup(*cls_array_slot(proto.instarr, i), nullptr, nullptr, buf);
      names.push_back(buf);
    }
    return names;
  }
};

TEST_F(DialogClassTest, PrototypesTakeOwnMembersThenInheritedOnes) {
  // dlg_builtin_class answers -1 for a built-in name and 0 for any name it does not know, so -1 is
  // success here.
  ASSERT_EQ(dlg_builtin_class("d_checkbox"), -1);
  // Vectors compare in order, so this fixes the position of "value" ahead of the two shared
  // members as well as their presence.
  EXPECT_EQ(proto_names("d_checkbox"), (std::vector<std::string>{"value", "disabled", "hidden"}));
  EXPECT_NE(classtype("d_control"), CLS_NULL);
  ASSERT_EQ(dlg_builtin_class("d_pboolean"), -1);
  // None of these was asked for by name; requesting d_pboolean alone has to bring them in.
  for (const char *n : {"d_persistent", "d_boolean", "d_property"})
    EXPECT_NE(classtype(n), CLS_NULL) << n;
  EXPECT_EQ(proto_names("d_pboolean"), (std::vector<std::string>{"value"}));
  ASSERT_EQ(dlg_builtin_class("d_position"), -1);
  EXPECT_EQ(proto_names("d_position"), (std::vector<std::string>{"xloc", "yloc"}));
  ASSERT_EQ(dlg_builtin_class("d_button"), -1);
  EXPECT_EQ(proto_names("d_button"), (std::vector<std::string>{"disabled", "hidden"}));
}

TEST_F(DialogClassTest, ASecondRequestOnlyDefinesTheClassProgramAgain) {
  ASSERT_EQ(dlg_builtin_class("d_checkbox"), -1);
  const cls_key first = classtype("d_checkbox");
  // Counted after the first request, so equality further down means the second one left no extra
  // items in the store.
  const uint32_t live = cls_live_items();
  // Only the program goes; the class type stays, which is the state the second request has to cope
  // with.
  ASSERT_TRUE(prog_drop("d_checkbox"));
  bool exists = false;
  EXPECT_EQ(prog_find_visible("d_checkbox", "", &exists), nullptr);
  EXPECT_EQ(dlg_builtin_class("d_checkbox"), -1);
  EXPECT_EQ(classtype("d_checkbox"), first);
  EXPECT_EQ(cls_live_items(), live);
  EXPECT_NE(prog_find_visible("d_checkbox", "", &exists), nullptr);
}

TEST_F(DialogClassTest, OnlyExactNamesAreBuiltIn) {
  // Near misses: changed case, a cut-off name, a longer name, the bare prefix, another prefix and
  // the empty string.
  for (const char *n : {"D_checkbox", "d_Checkbox", "d_chi", "d_checkboxes", "d_", "x_text", ""})
    EXPECT_EQ(dlg_builtin_class(n), 0) << n;
  EXPECT_EQ(dlg_builtin_class("d_text"), -1);
  // d_text is the beginning of d_textbox, so this shows that a request does not also create
  // classes whose names merely start the same way.
  EXPECT_EQ(classtype("d_textbox"), CLS_NULL);
}

TEST_F(DialogClassTest, ASuperclassThatCannotBeHadFailsWithItsName) {
  // A row holds the class name, its own members and its superclasses; the superclass here exists
  // nowhere.
  const dlg_class_row row = {"d_zz", {{"value", 0, ""}}, {"nosuchsuper"}};
  EXPECT_EQ(dlg_class_create(row), 4018);
  EXPECT_NE(errors().find("nosuchsuper class type not found"), std::string::npos) << errors();
  // The failure must leave no half-made class type behind under the new name.
  EXPECT_EQ(classtype("d_zz"), CLS_NULL);
}

TEST_F(DialogClassTest, PlainClassesAnswerOnlyNewAndDestructor) {
  for (const char *n : {"d_rsrcbtn", "d_position", "d_child_cnt", "d_property", "d_persistent"}) {
    for (const char *m : {"new", "destructor"}) {
      const cls_handler h = dlg_method_table(n, m);
      ASSERT_NE(h, nullptr) << n << " " << m;
      // Called directly, with no object set as context by this test, so these handlers must return
      // 0 without needing one.
      EXPECT_EQ(h(), 0);
    }
    // A null handler is how the table says that a class does not answer a method itself.
    EXPECT_EQ(dlg_method_table(n, "setvalue"), nullptr) << n;
  }
  // A control class answers its own methods and leaves the rest to d_control.
  EXPECT_NE(dlg_method_table("d_checkbox", "new"), nullptr);
  EXPECT_EQ(dlg_method_table("d_checkbox", "setvalue"), nullptr);
  EXPECT_EQ(dlg_method_table("grid", "new"), nullptr);
  // Dispatch reaches the handler: the class has no stored program "new".
  EXPECT_EQ(cls_run_member("new", make("d_position")), 0);
  // -1 tells a member that was not found from a handler that ran and returned 0.
  EXPECT_EQ(cls_run_member("nosuch", make("d_position")), -1);
}

// ---- kinds and getters ----------------------------------------------------------

TEST_F(DialogClassTest, EachClassHasItsKindCode) {
  // The codes are not unique: d_boolean and d_pboolean share 15, and the string and double pairs
  // share 16 and 17. Code 0 stands for everything that is not a control, pages included.
  const std::pair<const char *, int32_t> kinds[] = {
      {"d_checkbox", 1}, {"d_button", 2},   {"d_text", 3},      {"d_radio", 4},
      {"d_groupbox", 5}, {"d_edit", 6},     {"d_listbox", 7},   {"d_combobox", 8},
      {"d_color", 9},    {"d_varlist", 10}, {"d_spinner", 11},  {"d_browse", 12},
      {"d_exp", 13},     {"d_frame", 14},   {"d_boolean", 15},  {"d_pboolean", 15},
      {"d_string", 16},  {"d_pstring", 16}, {"d_double", 17},   {"d_pdouble", 17},
      {"d_textbox", 18}, {"d_dialog", 0},   {"d_resource", 0},  {"d_position", 0},
  };
  for (const auto &[name, kind] : kinds) {
    const cls_key k = make(name);
    EXPECT_EQ(dlg_ctrl_kind(k), kind) << name;
    // Pages have kind 0 like d_resource, so dlg_is_page is what tells them apart; strcmp gives 0,
    // hence true, for d_dialog alone.
    EXPECT_EQ(dlg_is_page(k), !strcmp(name, "d_dialog")) << name;
  }
  cls_key d;
  // Both queries must also accept keys that are not dialog objects: a plain number here, and a
  // class type below.
  ASSERT_EQ(cls_new_double(&d, nullptr, 1), 0);
  EXPECT_EQ(dlg_ctrl_kind(d), 0);
  EXPECT_FALSE(dlg_is_page(d));
  EXPECT_EQ(dlg_ctrl_kind(classtype("d_checkbox")), 0);
}

TEST_F(DialogClassTest, GettersTellAbsentAndOtherTypesApart) {
  const cls_key c = make("d_edit");
  ASSERT_EQ(cls_setmember_string(c, "label", "Name"), 0);
  const uint32_t id = 77;
  // Window ids are stored as the raw bytes of a uint32_t, which dlg_get_id reads back as a number.
  ASSERT_EQ(cls_setmember_blob(c, "cwnd", &id, sizeof id), 0);
  // The numeric getter gives missing both for a text member and for an absent one, so it cannot
  // tell the two apart.
  EXPECT_TRUE(is_missing(dlg_get_num(c, "label")));
  EXPECT_TRUE(is_missing(dlg_get_num(c, "nosuch")));
  EXPECT_EQ(dlg_get_num(c, "hidden"), 0);
  EXPECT_EQ(dlg_get_ptr(c, "hidden"), nullptr);
  ASSERT_NE(dlg_get_ptr(c, "cwnd"), nullptr);
  EXPECT_EQ(dlg_get_id(c, "cwnd"), 77u);
  // The dlg_cur_ getters read from the current class context, so it has to be set before them.
  ASSERT_EQ(cls_set_context(c), 0);
  // The text getter does separate the cases: "" for an absent member, null for one of another
  // type.
  EXPECT_STREQ(dlg_cur_get_str("nosuch"), "");
  EXPECT_EQ(dlg_cur_get_str("hidden"), nullptr);
  EXPECT_STREQ(dlg_cur_get_str("label"), "Name");
  EXPECT_STREQ(dlg_cur_get_str("value"), "");
  // A path resolved only in part is not found.
  EXPECT_STREQ(dlg_cur_get_str("label.more"), "");
  EXPECT_TRUE(is_missing(dlg_cur_get_num("hidden.more")));
  EXPECT_EQ(dlg_cur_get_num("disabled"), 0);
  EXPECT_NE(dlg_cur_get_ptr("cwnd"), nullptr);
  EXPECT_EQ(dlg_cur_get_ptr("label"), nullptr);
}

TEST_F(DialogClassTest, ErrorLabelNamesTheControlAndItsPage) {
  const cls_key r = make("d_resource");
  cls_key page, ctl, lone;
  ASSERT_EQ(cls_setmember_object(r, "main", "d_dialog", &page), 0);
  ASSERT_EQ(cls_setmember_string(page, "tabtitle", "Model"), 0);
  ASSERT_EQ(cls_setmember_object(page, "e1", "d_edit", &ctl), 0);
  ASSERT_EQ(cls_setmember_string(ctl, "label", "Dependent"), 0);
  ASSERT_EQ(cls_setmember_string(ctl, "error", ""), 0);
  ASSERT_EQ(cls_setmember_object(r, "e2", "d_edit", &lone), 0);
  ASSERT_EQ(cls_setmember_string(lone, "label", "Other"), 0);
  ASSERT_EQ(cls_setmember_string(lone, "error", "Weights"), 0);
  // Filled beforehand, so that an empty title later proves the function wrote to it.
  char title[170] = "x";
  // The error member is empty, so the label is used; the title comes from the page that holds the
  // control.
  EXPECT_STREQ(dlg_ctrl_errlabel(r, "main.e1", title), "Dependent");
  EXPECT_STREQ(title, "Model");
  // Here the error text wins over the label "Other", and the title is cleared because e2 sits
  // directly on the resource, not on a page.
  EXPECT_STREQ(dlg_ctrl_errlabel(r, "e2", title), "Weights");
  EXPECT_STREQ(title, "");
  EXPECT_STREQ(dlg_ctrl_errlabel(r, "main.nosuch", title), "");
  EXPECT_STREQ(title, "");
}

// ---- the control context ------------------------------------------------------------

struct ContextTest : DialogClassTest, FakeDialog {
  // The class store must be up before the fake dialog creates its objects in it; TearDown goes the
  // other way round.
  void SetUp() override {
    DialogClassTest::SetUp();
    FakeDialog::build("d_checkbox", "c1");
    ui_fake().windows[hc].ctrlid = 1005;
  }
  void TearDown() override {
    ui_fake_remove();
    DialogClassTest::TearDown();
  }
  // Keys and window ids alike go in as four raw bytes, the form in which the resolver follows
  // them.
  void blob(cls_key obj, const char *member, uint32_t v) {
    ASSERT_EQ(cls_setmember_blob(obj, member, &v, sizeof v), 0);
  }
};

TEST_F(ContextTest, AControlWindowResolvesEverything) {
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.hc = hc;
  // With 0 as second argument an incomplete result raises a message box; with 1 it stays quiet.
  ctrlinfo_resolve(&ci, 0);
  EXPECT_EQ(ci.cck, cck);
  EXPECT_EQ(ci.hp, hp);
  EXPECT_EQ(ci.dck, dck);
  EXPECT_EQ(ci.hr, hr);
  EXPECT_EQ(ci.rck, rck);
  EXPECT_EQ(ci.kind, 1);
  EXPECT_EQ(ci.ctrlid, 1005);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ContextTest, AControlWithoutWindowStaysIncomplete) {
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  // The control has no window id stored, so there is no way from it to the window, the page or the
  // resource.
  ci.cck = cck;
  ctrlinfo_resolve(&ci, 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ci.hc, 0u);
  EXPECT_EQ(ci.kind, 1);
  ctrlinfo_resolve(&ci, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, 0);
  char want[80];
  // The key is printed in hex, and each field still unknown appears as 0.
  snprintf(want, sizeof want, "cck=%x dck=0 rck=0 hc=0 hp=0 hr=0", cck);
  EXPECT_NE(boxes[0].second.find("ctrlinfo couldn't fully resolve!"), std::string::npos);
  EXPECT_NE(boxes[0].second.find(want), std::string::npos) << boxes[0].second;
}

TEST_F(ContextTest, ThereIsNoSecondPass) {
  // The resource knows its own window, but nothing leads from it down to a page, so hp and dck
  // stay empty.
  blob(rck, "_dlg_hwnd", hr);
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.rck = rck;
  ctrlinfo_resolve(&ci, 1);
  EXPECT_EQ(ci.hr, hr);
  EXPECT_EQ(ci.hp, 0u);
  EXPECT_EQ(ci.dck, CLS_NULL);
  // A page's key of its dialog is followed through key items.
  ctrlinfo_init(&ci);
  blob(dck, "_dlg_resource", rck);
  blob(dck, "_dlg_dwnd", hp);
  ci.dck = dck;
  ctrlinfo_resolve(&ci, 1);
  EXPECT_EQ(ci.rck, rck);
  EXPECT_EQ(ci.hp, hp);
  EXPECT_EQ(ci.hr, 0u);  // step 5 came before hp was known
}

// ---- the resource listing --------------------------------------------------------

TEST_F(DialogClassTest, TheListingOfEveryKindMatchesTheFile) {
  ASSERT_EQ(read("dump"), 0);
  snprintf(res->instance, sizeof res->instance, "dump_dlg");
  // Drops whatever reading the dialog printed, so the comparison starts at the listing's first
  // byte.
  rec.clear();
  dlg_dump_resource(res.get());
  const char *src = std::getenv("NUVRA_TEST_SRC");
  std::ifstream f(std::string(src ? src : ".") + "/tests/dialog/files/dump.txt",
                  std::ios::binary);
  std::stringstream want;
  want << f.rdbuf();
  // If the file cannot be opened, want stays empty and a listing with any text fails here.
  EXPECT_EQ(rec.all(), want.str());
}

TEST_F(DialogClassTest, AnUnknownKindIsNamedWithoutALineEnd) {
  dlg_page page{};
  snprintf(page.name, sizeof page.name, "p");
  // The page and the resource only point at these stack objects, and their zeroed fields supply
  // the script count of 0.
  dlg_ctrldef odd{99, nullptr};
  page.controls[0] = &odd;
  page.ncontrols = 1;
  dlg_resource r{};
  r.pages[0] = &page;
  r.npages = 1;
  dlg_dump_resource(&r);
  EXPECT_NE(rec.all().find("    numcontrols: 1\nunknown type 99!\nnumscripts: 0\n"),
            std::string::npos)
      << rec.all();
}

}  // namespace
