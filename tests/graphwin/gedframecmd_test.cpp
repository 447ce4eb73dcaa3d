// The Graph Editor frame's update rules and actions on a live graph g1 in
// the class store: Undo and Redo worded by the programs' texts, Rename also
// while viewing, Apply New Scheme only while viewing, Deselect by the
// toolbar kind, the Object items enabled and worded only by the programs'
// context items, the Graph items by the graph's members and classes (pie
// charts, by-graphs, plot regions, legends, axes), the tools checked by the
// view's tool, and the lines each action sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "class/class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedframecmd.h"
#include "graphwin/gedstate.h"
#include "graphwin/graphwin.h"
#include "graphwin/graphwin_tools.h"
#include "w/keyqueue.h"
#include "w/menudispatch.h"
#include "w/uifake.h"

namespace {

// Each entry is "name|args", so one string comparison covers both the dialog's name and its
// arguments. The vector outlives a test, so SetUp and the row loops clear it before comparing.
std::vector<std::string> dialogs;
// Stands in for the dialog opener: it notes the call and returns 0 without opening anything. The
// third argument is dropped, so no test here checks it.
int record_dialog(const char *name, const char *args, uint32_t) {
  dialogs.push_back(std::string(name) + "|" + args);
  return 0;
}

// env holds pointers to ctx and items, so a test that changes either sees the effect at its next
// update() without touching env again. The key queue, the debug level, the dialog opener and
// dialogs are globals, which is why SetUp puts each into a known state.
struct FrameCmds : ClassStore {
  GraphContext ctx{};
  GraphContextItems items;
  GedCmdEnv env;
  void SetUp() override {
    ClassStore::SetUp();
    expect_empty = false;
    ui_fake_install(true);
    // The queue's buffer is kept from test to test: TearDown only resets the queue, so the
    // allocation is needed just when no buffer exists yet.
    if (!keyq.buffer) {
      ASSERT_FALSE(keyq_alloc(nullptr));
    }
    keyq_reset();
    ged_reset_state(&ctx);
    // This name must match the instance made by graph(): the expected lines carry it, as in
    // ".g1.UnlockAll".
    std::strcpy(ctx.name, "g1");
    // Level 0 gives the queued lines their leading \xff byte, which most expectations include. It
    // is set here because a test that stops early at level 3 would otherwise pass that level on.
    ged_debug_level = 0;
    // graph() and the object members name these classes, so they must be registered first. tthing
    // serves for members that need to be something other than a plotregion.
    for (const char *c : {"tgraph_g", "piegraph_g", "bygraph_g", "plotregion", "tthing"}) {
      cls_key k = 0;
      ASSERT_EQ(cls_new_classtype(&k, c), 0);
    }
    // The starting point is one graph, viewed and being edited; tests change only the fields their
    // case is about.
    env.ctx = &ctx;
    env.has_view = true;
    env.editing = true;
    env.graph_count = 1;
    env.items = &items;
    dialogs.clear();
    ged_set_dialog_opener(record_dialog);
  }
  void TearDown() override {
    ged_set_dialog_opener(nullptr);
    keyq_reset();
    ui_fake_remove();
    ClassStore::TearDown();
  }
  // May be called again in the same test: GraphMenuRules replaces a tgraph_g by a piegraph_g under
  // the same name. A failing ASSERT leaves only this helper, not the calling test.
  void graph(const char *cls) { ASSERT_EQ(cls_new_named(nullptr, "g1", cls, true), 0); }
  // Looks the key up anew on each call, since graph() may have put another instance under the
  // name, and follows references so that members are set on the object itself.
  cls_key g1() {
    cls_key k = cls_find_key("g1");
    (void)cls_deref(&k, nullptr, nullptr, nullptr);
    return k;
  }
  // Starts from a fresh GedCmdUi, so nothing carries over from an earlier command. It expects the
  // id to be known; the check of an unknown id therefore calls gedcmd_update directly.
  GedCmdUi update(int id) {
    GedCmdUi ui;
    EXPECT_TRUE(gedcmd_update(id, env, &ui)) << id;
    return ui;
  }
};

}  // namespace

TEST_F(FrameCmds, UndoAndRedoFollowTheProgramsTexts) {
  graph("tgraph_g");
  GedCmdUi u = update(GEDCMD_UNDO);
  EXPECT_EQ(u.text, "&Undo\tCtrl-Z");
  EXPECT_FALSE(u.enabled);
  ged_set_undo(&ctx, true, "color");
  u = update(GEDCMD_UNDO);
  // The program's text goes between the word and the tab with its shortcut; the tooltip has the
  // same wording without the ampersand and the shortcut.
  EXPECT_EQ(u.text, "&Undo - color\tCtrl-Z");
  EXPECT_EQ(u.tooltip, "Undo - color");
  EXPECT_TRUE(u.enabled);
  // An empty text adds no dash, yet the command is enabled: the flag decides that, not the text.
  ged_set_redo(&ctx, true, "");
  u = update(GEDCMD_REDO);
  EXPECT_EQ(u.text, "&Redo\tCtrl-Y");
  EXPECT_EQ(u.tooltip, "Redo");
  EXPECT_TRUE(u.enabled);
  env.editing = false;
  // Undo is still set from above, so this shows that leaving editing alone is enough to grey it.
  EXPECT_FALSE(update(GEDCMD_UNDO).enabled);
  EXPECT_FALSE(gedcmd_update(12345, env, &u));
}

TEST_F(FrameCmds, EditAndObjectMenuRules) {
  graph("tgraph_g");
  const struct {
    const char *what;
    int id;
    bool editing, view;
    int graphs, toolbar_kind;
    // keep means that the item's present state is left as it is. In such a row the enabled value
    // is only a filler and is not compared.
    bool enabled, keep;
  } rows[] = {
      {"rename while editing", GEDCMD_RENAME, true, true, 1, 0, true, false},
      {"rename while viewing", GEDCMD_RENAME, false, true, 1, 0, true, false},
      {"rename without graphs", GEDCMD_RENAME, false, true, 0, 0, false, false},
      {"rename without view keeps", GEDCMD_RENAME, false, false, 1, 0, false, true},
      {"scheme while editing", GEDCMD_SCHEME, true, true, 1, 0, false, false},
      {"scheme while viewing", GEDCMD_SCHEME, false, true, 1, 0, true, false},
      {"deselect without selection", GEDCMD_DESELECT, true, true, 1, 0, false, false},
      {"deselect of an unknown kind", GEDCMD_DESELECT, true, true, 1, -1, false, false},
      {"deselect of a selection", GEDCMD_DESELECT, true, true, 1, 12, true, false},
      {"deselect while viewing", GEDCMD_DESELECT, false, true, 1, 12, false, false},
      {"unlock all while editing", GEDCMD_UNLOCKALL, true, false, 1, 0, true, false},
      {"unlock all while viewing", GEDCMD_UNLOCKALL, false, true, 1, 0, false, false},
      {"help while viewing", GEDCMD_HELP_ADVICE, false, false, 0, 0, true, false},
  };
  // All four inputs are set for each row, so the rows do not depend on their order.
  for (const auto &r : rows) {
    env.editing = r.editing;
    env.has_view = r.view;
    env.graph_count = r.graphs;
    ctx.ged.toolbar_kind = r.toolbar_kind;
    const GedCmdUi u = update(r.id);
    EXPECT_EQ(u.keep, r.keep) << r.what;
    if (!r.keep) {
      EXPECT_EQ(u.enabled, r.enabled) << r.what;
    }
  }
}

TEST_F(FrameCmds, ObjectItemsComeFromTheProgramsMenu) {
  graph("tgraph_g");
  const int object_ids[] = {GEDCMD_HIDE,  GEDCMD_DELETE,   GEDCMD_LOCK,      GEDCMD_LOCKPOS,
                            GEDCMD_PROPS, GEDCMD_OBSPROPS, GEDCMD_TICKPROPS, GEDCMD_ADDTICK};
  for (int id : object_ids) {
    // With no context items, each command is grey and falls back to the text of its own
    // definition.
    const GedCmdUi u = update(id);
    EXPECT_FALSE(u.enabled) << id;
    EXPECT_EQ(u.text, gedcmd_def(id)->text) << id;
  }
  // The second action of the programs' menu (index 1) is Delete.
  ASSERT_TRUE(graphwin_add_item(&items, 1, "Remove", "CMD", "gr_xdel"));
  GedCmdUi u = update(GEDCMD_DELETE);
  EXPECT_TRUE(u.enabled);
  EXPECT_EQ(u.text, "Remove");
  EXPECT_FALSE(update(GEDCMD_HIDE).enabled);
  env.editing = false;
  EXPECT_FALSE(update(GEDCMD_DELETE).enabled);
  // Run: the item goes to the view (the host), only while editing.
  std::vector<int> ran;
  GedCmdHost host;
  host.host = &ran;
  host.run_item = [](void *h, int id) { static_cast<std::vector<int> *>(h)->push_back(id); };
  // True although nothing reaches the host while viewing: the result does not tell whether the
  // action ran. The same holds for Hide below, which has no context item.
  EXPECT_TRUE(gedcmd_run(GEDCMD_DELETE, env, host));
  env.editing = true;
  EXPECT_TRUE(gedcmd_run(GEDCMD_DELETE, env, host));
  EXPECT_TRUE(gedcmd_run(GEDCMD_HIDE, env, host));
  // Only the middle call got through. The host receives the item's own item_id, not GEDCMD_DELETE,
  // and the item sits at position 0 of the list although its action index is 1.
  EXPECT_EQ(ran, std::vector<int>{items.items[0].item_id});
}

TEST_F(FrameCmds, GraphMenuRules) {
  // Each case: the graph's class, what g1 holds, and the items enabled.
  graph("tgraph_g");
  struct Row {
    const char *what;
    int id;
    bool enabled;
  };
  // Reads env and the class store when called, so the same helper serves after each change to g1.
  auto check = [&](const std::vector<Row> &rows) {
    for (const Row &r : rows) EXPECT_EQ(update(r.id).enabled, r.enabled) << r.what;
  };
  check({{"titles", GEDCMD_TITLES, true},
         {"aspect of a plain graph", GEDCMD_ASPECT, true},
         {"by/combine without _dialog", GEDCMD_BYCOMBINE, false},
         {"plot region without member", GEDCMD_PLOTREGION, false},
         {"legend without member", GEDCMD_LEGEND, false},
         {"x axis without member", GEDCMD_XAXIS, false}});
  ASSERT_EQ(cls_setmember_string(g1(), "_dialog", "bygraph"), 0);
  ASSERT_EQ(cls_setmember_object(g1(), "plotregion1", "plotregion", nullptr), 0);
  ASSERT_EQ(cls_setmember_object(g1(), "xaxis1", "tthing", nullptr), 0);
  cls_key legend = 0, view = 0;
  // The legend exists here, but its draw_view.istrue is 0, so the menu item must stay grey;
  // presence alone is not enough, as it is for the x axis.
  ASSERT_EQ(cls_setmember_object(g1(), "legend", "tthing", &legend), 0);
  ASSERT_EQ(cls_setmember_object(legend, "draw_view", "tthing", &view), 0);
  ASSERT_EQ(cls_setmember_double(view, "istrue", 0), 0);
  check({{"by/combine of a by-graph dialog", GEDCMD_BYCOMBINE, true},
         {"plot region of class plotregion", GEDCMD_PLOTREGION, true},
         {"reference lines likewise", GEDCMD_REFLINES, true},
         {"legend not drawn", GEDCMD_LEGEND, false},
         {"x axis", GEDCMD_XAXIS, true},
         {"y axis missing", GEDCMD_YAXIS, false}});
  // The new g1 needs its own plotregion1, this time of class tthing, to show that the member's
  // class counts and not just its name.
  graph("piegraph_g");
  ASSERT_EQ(cls_setmember_object(g1(), "plotregion1", "tthing", nullptr), 0);
  check({{"aspect of a pie", GEDCMD_ASPECT, false},
         {"plot region of another class", GEDCMD_PLOTREGION, false}});
  // A by-graph's first graph is read by the path .graphs[1], which the
  // interpreter evaluates: the on-screen tests check it.
  // Stopped, every Graph item is grey; without a view Aspect and By go grey
  // and the others keep their state.
  env.editing = false;
  check({{"titles stopped", GEDCMD_TITLES, false}, {"x axis stopped", GEDCMD_XAXIS, false}});
  env.editing = true;
  env.has_view = false;
  EXPECT_FALSE(update(GEDCMD_ASPECT).keep);
  EXPECT_FALSE(update(GEDCMD_BYCOMBINE).enabled);
  EXPECT_TRUE(update(GEDCMD_LEGEND).keep);
}

TEST_F(FrameCmds, GraphMenuActionsSelectThenOpen) {
  graph("tgraph_g");
  // The graph's _dialog supplies the end of the dialog name: "twoway" gives gr_ed_twoway. The plot
  // region uses its own member, dialog, in the same way.
  ASSERT_EQ(cls_setmember_string(g1(), "_dialog", "twoway"), 0);
  cls_key pr = 0;
  ASSERT_EQ(cls_setmember_object(g1(), "plotregion1", "plotregion", &pr), 0);
  ASSERT_EQ(cls_setmember_string(pr, "dialog", "plotregion"), 0);
  const struct {
    int id;
    const char *object, *dialog;
  } rows[] = {
      {GEDCMD_TITLES, "g1", "gr_ed_twoway|g1 MODE(title)"},
      {GEDCMD_SIZE, "g1", "gr_ed_twoway|g1 MODE(size)"},
      {GEDCMD_ASPECT, "g1", "gr_ed_twoway|g1 MODE(aspect)"},
      {GEDCMD_REGION, "g1", "gr_ed_twoway|g1 MODE(region)"},
      {GEDCMD_BYCOMBINE, "g1", "gr_ed_twoway|g1 MODE(organization)"},
      {GEDCMD_PLOTREGION, "g1.plotregion1", "gr_ed_plotregion|g1.plotregion1"},
      {GEDCMD_REFLINES, "g1.plotregion1", "gr_ed_plotregion|g1.plotregion1 MODE(refline)"},
      {GEDCMD_LEGEND, "g1.legend", "gr_ed_legend|g1.legend"},
      {GEDCMD_XAXIS, "g1.xaxis1", "gr_ed_axis|g1.xaxis1"},
      {GEDCMD_YAXIS, "g1.yaxis1", "gr_ed_axis|g1.yaxis1"},
  };
  for (const auto &r : rows) {
    dialogs.clear();
    // g1 has no legend or axis members here, yet those rows still select and open: gedcmd_run does
    // not apply the greying rules of gedcmd_update. An empty host is enough, as these actions need
    // no callback.
    ASSERT_TRUE(gedcmd_run(r.id, env, GedCmdHost{}));
    EXPECT_STREQ(ctx.ged.browser_object, r.object) << r.id;
    // Taking the queue also empties it, so each row compares just its own line.
    EXPECT_EQ(keyq_take_all(), std::string("\xff.g1.BrowserSelect ") + r.object + "\r") << r.id;
    EXPECT_EQ(dialogs, std::vector<std::string>{r.dialog}) << r.id;
  }
}

TEST_F(FrameCmds, EditActionsAndTools) {
  graph("tgraph_g");
  const std::string silent = "\xff";
  const struct {
    int id;
    std::string queued, dialog;
  } rows[] = {
      {GEDCMD_UNDO, silent + "gr_undo\r", ""},
      {GEDCMD_REDO, silent + "gr_redo\r", ""},
      {GEDCMD_UNLOCKALL, silent + ".g1.UnlockAll\r", ""},
      {GEDCMD_DESELECT, silent + ".g1.ClearSelection\r", ""},
      {GEDCMD_RENAME, "", "gr_ed_rename|g1"},
      {GEDCMD_SCHEME, "", "gr_ed_scheme|g1"},
  };
  for (const auto &r : rows) {
    dialogs.clear();
    ASSERT_TRUE(gedcmd_run(r.id, env, GedCmdHost{}));
    EXPECT_EQ(keyq_take_all(), r.queued) << r.id;
    EXPECT_EQ(dialogs, r.dialog.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.dialog})
        << r.id;
  }
  // Add Line twice returns to the pointer, with a ModeChange each time.
  std::vector<int> tools;
  GedCmdHost host;
  host.host = &tools;
  host.tool_set = [](void *h, int tool) { static_cast<std::vector<int> *>(h)->push_back(tool); };
  ASSERT_TRUE(gedcmd_run(GEDCMD_ADDLINE, env, host));
  EXPECT_EQ(ctx.ged.tool_mode, GED_TOOL_LINE);
  EXPECT_TRUE(update(GEDCMD_ADDLINE).checked);
  EXPECT_FALSE(update(GEDCMD_POINTER).checked);
  ASSERT_TRUE(gedcmd_run(GEDCMD_ADDLINE, env, host));
  EXPECT_EQ(ctx.ged.tool_mode, GED_TOOL_POINTER);
  EXPECT_EQ(keyq_take_all(), silent + ".g1.ModeChange\r" + silent + ".g1.ModeChange\r");
  // The pointer is already the tool, so tool_set is not called a third time, but ModeChange is
  // still sent.
  ASSERT_TRUE(gedcmd_run(GEDCMD_POINTER, env, host));
  EXPECT_EQ(tools, (std::vector<int>{GED_TOOL_LINE, GED_TOOL_POINTER}));
  EXPECT_EQ(keyq_take_all(), silent + ".g1.ModeChange\r");
  EXPECT_TRUE(update(GEDCMD_POINTER).checked);
  // Echoed at level 3.
  ged_debug_level = 3;
  // At this level the same line is queued without the leading \xff byte.
  ASSERT_TRUE(gedcmd_run(GEDCMD_UNDO, env, host));
  EXPECT_EQ(keyq_take_all(), "gr_undo\r");
  ged_debug_level = 0;
  // Viewing: the tools are grey and unchecked.
  env.editing = false;
  EXPECT_FALSE(update(GEDCMD_POINTER).enabled);
  EXPECT_FALSE(update(GEDCMD_POINTER).checked);
  // The browser item's wording follows the pane.
  env.editing = true;
  env.browser_closed = true;
  GedCmdUi b = update(GEDCMD_BROWSER);
  EXPECT_EQ(b.text, "&Show Object Browser");
  EXPECT_FALSE(b.checked);
  env.browser_closed = false;
  b = update(GEDCMD_BROWSER);
  EXPECT_EQ(b.text, "&Hide Object Browser");
  EXPECT_EQ(b.tooltip, "Hide Object Browser");
  EXPECT_TRUE(b.checked);
}

namespace {
std::vector<int> sent;
}  // namespace

TEST_F(FrameCmds, HelpItemsGoToTheMainFrameEditingOrNot) {
  graph("tgraph_g");
  // The hook is global, so it is saved here and put back before the final comparison.
  const auto kept = dispatch_hooks.frame_command;
  dispatch_hooks.frame_command = [](int id) {
    sent.push_back(id);
    return true;
  };
  sent.clear();
  const int items[] = {GEDCMD_HELP_EDITOR, GEDCMD_HELP_ADVICE, GEDCMD_HELP_CONTENTS,
                       GEDCMD_HELP_SEARCH, GEDCMD_HELP_COMMAND};
  // The second round has neither editing nor a view, and the help items must still be enabled and
  // forwarded.
  for (bool editing : {true, false}) {
    env.editing = editing;
    env.has_view = editing;
    for (int id : items) {
      EXPECT_TRUE(update(id).enabled) << id;
      EXPECT_TRUE(gedcmd_run(id, env, GedCmdHost{})) << id;
    }
  }
  dispatch_hooks.frame_command = kept;
  // Five numbers per round, in the order of items, and the same in both rounds.
  EXPECT_EQ(sent, (std::vector<int>{33111, 119, 120, 121, 122, 33111, 119, 120, 121, 122}));
}
