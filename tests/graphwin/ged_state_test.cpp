// The Graph Editor's state of a live graph g1 on the fake back end: _gedi
// lines store exactly their fields (and nothing on a refusal), the kind
// tables, preferences in the settings store, the dialog's argument text,
// the event lines (silent or echoed, queued or run at once, dropped while a
// command executes) and the busy watchdog.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "class/class_fixture.h"
#include "core/scratch_dir.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedicmd.h"
#include "graphwin/gedstate.h"
#include "graphwin/graphwin.h"
#include "graphwin/graphwin_tools.h"
#include "platform/settings_store.h"
#include "support/scoped_env.h"
#include "w/keyqueue.h"
#include "w/menubar.h"
#include "w/uifake.h"

namespace {

std::vector<std::string> ran;  // immediate lines, with "echo " in front when echoed
// While true, record_run reports failure and records nothing, which lets a test see what an event
// does when its line cannot be run at once.
bool refuse_runs = false;
bool record_run(const char *line, bool echo) {
  if (refuse_runs) return false;
  ran.push_back(std::string(echo ? "echo " : "") + line);
  return true;
}

std::string dialog_name, dialog_args;
// The 7 differs from every return code the other _gedi lines give in these tests (0, 1, 101, 198,
// 199), so a 7 out of gedi() shows that the opener ran and that its result came back through
// showdialog unchanged.
int record_dialog(const char *name, const char *args, uint32_t) {
  dialog_name = name;
  dialog_args = args;
  return 7;
}

// Each test gets a graph g1 that exists both as a class instance, so that paths such as .g1.t can
// be looked up, and as a drawn graph whose context holds the editor state. The _gedi lines find it
// through _Gr_Global's current_graph. The fixture does not own ctx: it is looked up by name after
// drawing and must not be used once TearDown has closed the windows.
struct GedLive : ClassStore {
  GraphContext *ctx = nullptr;
  unsigned char saved_graphics = graphics;
  // The preferences go to a store of the test's own, never the user's.
  ScratchDir prefs_dir;
  // Optional so that the variable is set only in SetUp, when prefs_dir exists, and let go at a
  // chosen point in TearDown instead of at the end of the object's life.
  std::optional<ScopedEnv> prefs_env;
  void SetUp() override {
    ClassStore::SetUp();
    prefs_env.emplace("NUVRA_PREFS_DIR", prefs_dir / "prefs");
    expect_empty = false;
    graphics = 1;
    ui_fake_install(true);
    // The key queue and the review buffer are globals that outlive one test, so they are allocated
    // only when absent. The keyq_reset below then empties a queue that an earlier test may have
    // filled.
    if (!keyq.buffer) {
      ASSERT_FALSE(keyq_alloc(nullptr));
    }
    if (!cmd_line) {
      uint32_t used = 0;
      ASSERT_FALSE(review_init(&used));
    }
    keyq_reset();
    ran.clear();
    refuse_runs = false;
    // Both hooks go in before any _gedi line or event runs, so immediate lines end in ran and
    // dialogs in dialog_name and dialog_args instead of reaching the interpreter.
    ged_set_runner(record_run);
    ged_set_dialog_opener(record_dialog);
    ged_set_debug(0);
    // A class type has to exist before an instance of it can be made, hence the pairs of calls.
    // The string member current_graph names the graph that _gedi lines act on; a test that empties
    // it finds those lines doing nothing.
    cls_key t = 0;
    ASSERT_EQ(cls_new_classtype(&t, "ged_glob"), 0);
    ASSERT_EQ(cls_new_named(nullptr, "_Gr_Global", "ged_glob", false), 0);
    ASSERT_EQ(cls_setmember_string(cls_find_key("_Gr_Global"), "current_graph", "g1"), 0);
    cls_key g = 0;
    ASSERT_EQ(cls_new_classtype(&g, "ged_gr"), 0);
    ASSERT_EQ(cls_new_named(&g, "g1", "ged_gr", false), 0);
    // The members t and k exist only to be named: .g1.t and .g1.k resolve, while .g1.none and
    // .g1.nosuch do not and are refused with 101.
    ASSERT_EQ(cls_setmember_double(cls_find_key("g1"), "dirty", 1), 0);
    ASSERT_EQ(cls_setmember_double(cls_find_key("g1"), "t", 0), 0);
    ASSERT_EQ(cls_setmember_double(cls_find_key("g1"), "k", 0), 0);
    // The context can be found under g1 only after the graph has been opened and closed. The two
    // asserts end the set-up early, because the helpers s(), view() and frame() use ctx and its
    // window without checking them.
    ASSERT_EQ(gdi_init(6, 4, 255, 255, 255, false, true), 0);
    gdi_close();
    ctx = gph_find_by_name("g1");
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->window, nullptr);
    // Fixed by hand so that the event lines end in "600 400" whatever size the window was given.
    ctx->dev_rect[0] = ctx->dev_rect[1] = 0;
    ctx->dev_rect[2] = 600, ctx->dev_rect[3] = 400;
  }
  // The windows are closed while the fake UI is still installed, and the queue is emptied after
  // that, so nothing queued during closing reaches the next test. Clearing cmd_busy covers a test
  // that stopped between setting and resetting it.
  void TearDown() override {
    ged_set_runner(nullptr);
    ged_set_dialog_opener(nullptr);
    ged_set_debug(0);
    cmd_busy = 0;
    gph_window_close("_all");
    keyq_reset();
    ui_fake_remove();
    graphics = saved_graphics;
    prefs_env.reset();
    ClassStore::TearDown();
  }
  // Runs one line as the arguments of _gedi and gives the command's return code. The tokenizer
  // reads from text, which therefore has to live until gedi_cmd has returned.
  int gedi(const std::string &line) {
    std::string text = line;
    tok_set(text.c_str());
    return gedi_cmd();
  }
  const GraphEditState &s() const { return ctx->ged; }
  // The context keeps the window as a pointer, but on the fake back end its value is a UiId, so
  // the cast goes through uintptr_t to get the number back.
  UiId view() const { return (UiId)(uintptr_t)ctx->window; }
  // Switching to busy disables this frame, so the watchdog tests look at it and not at the view
  // inside it.
  UiId frame() const { return ui_frame()->graph_frame_of(view()); }
};

// ---- _gedi lines and the fields they store --------------------------------------

struct LineCase {
  const char *line;
  int rc;
  // Called after refused lines too, where it shows which fields kept their earlier values.
  std::function<void(const GraphEditState &)> check;
};

// The cases share one context and run in order, each starting from the fields the last one left.
// Many checks depend on that: after a refused extent sel_box[0] is still the 1 of the first case,
// and plotextent finds the sel_type "Line" of the extent before it. Adding, moving or removing a
// case can break the ones after it.
TEST_F(GedLive, LinesStoreTheirFields) {
  const LineCase cases[] = {
      {"extent \"textbox\" \".g1.t\" 1.9 2 3 4", 0,
       [](const GraphEditState &e) {
         EXPECT_STREQ(e.sel_type, "textbox");
         EXPECT_STREQ(e.sel_name, ".g1.t");
         EXPECT_EQ(e.sel_kind, 8);
         EXPECT_EQ(e.sel_active, 1);
         // 1.9 is cut to 1, not rounded to 2.
         EXPECT_EQ(e.sel_box[0], 1);
         EXPECT_EQ(e.sel_box[1], 2);
         EXPECT_EQ(e.sel_box[2], 3);
         EXPECT_EQ(e.sel_box[3], 4);
       }},
      {"extent \"textbox\" \".g1.none\" 5 5 5 5", 101,
       [](const GraphEditState &e) { EXPECT_EQ(e.sel_box[0], 1); }},
      {"extent textbox .g1.t -2.7 1e300 0 0", 101,
       [](const GraphEditState &e) { EXPECT_EQ(e.sel_box[0], 1); }},
      {"extent arrow .g1.t -2.7 3 -1e9 0", 0,
       [](const GraphEditState &e) {
         EXPECT_EQ(e.sel_kind, 10);
         // -2.7 is cut toward zero, giving -2 and not -3. -1e9 fits in 32 bits and is kept,
         // whereas the 1e300 two cases earlier is refused with 101 and leaves the whole box alone.
         EXPECT_EQ(e.sel_box[0], -2);
         EXPECT_EQ(e.sel_box[2], -1000000000);
       }},
      {"extent Line .g1.t 0 0 1 1", 0, [](const GraphEditState &e) { EXPECT_EQ(e.sel_kind, -1); }},
      {"plotextent 1 scatter 3 1 2 0.5 2 0.25 4 1.5", 0,
       [](const GraphEditState &e) {
         EXPECT_STREQ(e.sel_name, "scatter");
         EXPECT_STREQ(e.sel_type, "Line");  // left as it was
         // The line reads as one pair of variables, name, serset, the two variables, x offset and
         // scale, y offset and scale, marker size. Variables are counted from 1 in the line and
         // from 0 in the state, so "1 2" is stored as 0 and 1, and the unused second pair as -1.
         EXPECT_EQ(e.sel_kind, 2);
         EXPECT_EQ(e.sel_serset, 3);
         EXPECT_EQ(e.sel_var[0], 0);
         EXPECT_EQ(e.sel_var[1], 1);
         EXPECT_EQ(e.sel_var[2], -1);
         EXPECT_EQ(e.sel_var[3], -1);
         EXPECT_EQ(e.sel_xoff, 0.5);
         EXPECT_EQ(e.sel_xscale, 2);
         EXPECT_EQ(e.sel_yoff, 0.25);
         EXPECT_EQ(e.sel_yscale, 4);
         EXPECT_EQ(e.sel_msize, 1.5);
         // An observation number left out is stored as -1.
         EXPECT_EQ(e.sel_obs, -1);
       }},
      {"plotextent 2 frob 4 1 2 3 4 0 1 0 1 0 7", 0,
       [](const GraphEditState &e) {
         // A name that is in no kind table, here frob, is not refused but ends with kind 2. The
         // none case further down shows that 2 is really written, since the bar case before it had
         // stored 5.
         EXPECT_EQ(e.sel_kind, 2);
         EXPECT_EQ(e.sel_serset, 4);
         EXPECT_EQ(e.sel_var[2], 2);
         EXPECT_EQ(e.sel_var[3], 3);
         // Observations are counted from 1 in the line as well: 7 becomes 6.
         EXPECT_EQ(e.sel_obs, 6);
       }},
      {"plotextent 1 bar 4 1 2 0 1 0 1 0", 0, [](const GraphEditState &e) { EXPECT_EQ(e.sel_kind, 5); }},
      {"plotextent 1 none 4 1 2 0 1 0 1 0", 0, [](const GraphEditState &e) { EXPECT_EQ(e.sel_kind, 2); }},
      {"plotextent 1 bar 9 1 2 0 1 x 1 0", 198,
       [](const GraphEditState &e) { EXPECT_EQ(e.sel_serset, 4); }},
      {"plotextent 1 bar 9 1 -2147483648 0 1 0 1 0", 198,
       [](const GraphEditState &e) { EXPECT_EQ(e.sel_serset, 4); }},
      {"mlabelextent 2 5 1 2 0 1 0 1 3.5 4", 0,
       [](const GraphEditState &e) {
         EXPECT_STREQ(e.sel_name, "markerlabel");
         EXPECT_EQ(e.sel_kind, 7);
         EXPECT_EQ(e.sel_serset, 5);
         // In this form one gap is given and the last number, 4, is the variable holding the clock
         // position, stored as 3; the y gap is 0.
         EXPECT_EQ(e.sel_gapx, 3.5);
         EXPECT_EQ(e.sel_gapy, 0);
         EXPECT_EQ(e.sel_clockpos, 3);
         EXPECT_EQ(e.sel_obs, -1);
       }},
      {"mlabelextent 3 6 1 2 3 4 0 1 0 1 2 3 9", 0,
       [](const GraphEditState &e) {
         EXPECT_EQ(e.sel_var[3], 3);
         // Starting with 3 the line has two pairs of variables and both gaps, 2 and 3, in place of
         // a clock variable, which becomes -1. The closing 9 is the observation, stored as 8.
         EXPECT_EQ(e.sel_gapx, 2);
         EXPECT_EQ(e.sel_gapy, 3);
         EXPECT_EQ(e.sel_clockpos, -1);
         EXPECT_EQ(e.sel_obs, 8);
       }},
      {"mlabelextent 2 8 1 2 0 1 0 1 3.5 four", 198,
       [](const GraphEditState &e) { EXPECT_EQ(e.sel_serset, 6); }},
      {"toolbar key_rectangle .g1.k", 0,
       [](const GraphEditState &e) {
         // The key_ prefix is taken off the type and recorded as a flag. The path is kept as it is
         // in toolbar_key_view, and the object becomes that path with .view added.
         EXPECT_EQ(e.toolbar_is_key, 1);
         EXPECT_EQ(e.toolbar_is_key2, 0);
         EXPECT_STREQ(e.toolbar_key_view, ".g1.k");
         EXPECT_STREQ(e.toolbar_object, ".g1.k.view");
         EXPECT_STREQ(e.toolbar_type, "rectangle");
         EXPECT_EQ(e.toolbar_kind, 20);
         EXPECT_EQ(e.toolbar_index, -1);
       }},
      {"toolbar key_2_rectangle .g1.k 3", 0,
       [](const GraphEditState &e) {
         // The longer prefix key_2_ has to be told apart from key_, or the type would come out as
         // "2_rectangle"; it sets the second flag and clears the first.
         EXPECT_EQ(e.toolbar_is_key, 0);
         EXPECT_EQ(e.toolbar_is_key2, 1);
         EXPECT_EQ(e.toolbar_index, 3);
       }},
      {"toolbar dot .g1.t 2", 0,
       [](const GraphEditState &e) {
         // 28 is the value for dot in the second kind table; the first has 27.
         EXPECT_EQ(e.toolbar_kind, 28);
         EXPECT_EQ(e.toolbar_is_key2, 0);
         EXPECT_STREQ(e.toolbar_object, ".g1.t");
         EXPECT_EQ(e.toolbar_index, 2);
       }},
      {"toolbar none a b", 0,
       [](const GraphEditState &e) {
         // With none the words that follow are ignored without an error and the object is emptied.
         EXPECT_STREQ(e.toolbar_type, "none");
         EXPECT_STREQ(e.toolbar_object, "");
         EXPECT_EQ(e.toolbar_index, -1);
         EXPECT_EQ(e.toolbar_kind, 0);
       }},
      {"toolbar textbox .g1.t", 0, [](const GraphEditState &e) { EXPECT_EQ(e.toolbar_kind, 8); }},
      {"toolbar frob .g1.k", 101,
       [](const GraphEditState &e) {
         // The refused type leaves kind 0, while type and object still hold what the textbox line
         // before it stored.
         EXPECT_EQ(e.toolbar_kind, 0);
         EXPECT_STREQ(e.toolbar_type, "textbox");
         EXPECT_STREQ(e.toolbar_object, ".g1.t");
       }},
      {"undo 0.9 \"Undo move\"", 0,
       [](const GraphEditState &e) {
         // Flags go by the whole part of the number: 0.9 counts as 0, and the huge values of
         // either sign in the next cases count as 1 instead of overflowing.
         EXPECT_EQ(e.undo_available, 0);
         EXPECT_STREQ(e.undo_text, "Undo move");
       }},
      {"redo -1e300 Redo", 0,
       [](const GraphEditState &e) {
         EXPECT_EQ(e.redo_available, 1);
         EXPECT_STREQ(e.redo_text, "Redo");
       }},
      {"undo 1e300 U", 0, [](const GraphEditState &e) { EXPECT_EQ(e.undo_available, 1); }},
      {"ytransform log", 0, [](const GraphEditState &e) { EXPECT_EQ(e.y_transform, 2); }},
      {"pending 0", 0, [](const GraphEditState &e) { EXPECT_EQ(e.pending, 0); }},
      // The nothing-more check fails after the flag is set.
      {"pending 1 x", 101, [](const GraphEditState &e) { EXPECT_EQ(e.pending, 1); }},
      {"pending 1e300", 0, [](const GraphEditState &e) { EXPECT_EQ(e.pending, 1); }},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(gedi(c.line), c.rc);
    c.check(s());
  }
}

TEST_F(GedLive, AnEmptyExtentClearsYetRepaintsTheWindow) {
  ASSERT_EQ(gedi("extent textbox .g1.t 1 2 3 4"), 0);
  // Set by hand, so that the check below can tell that the empty extent ended a drag.
  ctx->ged.drag_active = 1;
  // The extent above may have repainted as well, so only the difference counts.
  const int repaints = ui_fake().count("repaint");
  ASSERT_EQ(gedi("extent \"\" \"\" 0 0 1 1"), 0);
  EXPECT_EQ(s().sel_active, 0);
  EXPECT_EQ(s().drag_active, 0);
  // The line gave 0 0 1 1, yet the box is zeroed: with an empty type and name the numbers are not
  // stored.
  EXPECT_EQ(s().sel_box[2], 0);
  EXPECT_EQ(ui_fake().count("repaint"), repaints + 1);
}

// These fields hold 33 characters. One more makes the line fail with 101 and leaves the earlier
// selection, so a name can never be stored shortened and then match some other object.
TEST_F(GedLive, TextFieldsAreNeverCut) {
  const std::string kind33(33, 'k');
  EXPECT_EQ(gedi("extent " + kind33 + " .g1.t 1 2 3 4"), 0);
  EXPECT_EQ(std::string(s().sel_type), kind33);
  EXPECT_EQ(gedi("extent " + kind33 + "k .g1.t 5 6 7 8"), 101);
  EXPECT_EQ(s().sel_box[0], 1);
  // A key path of 34 characters does not fit its field.
  std::string path = ".g1";
  std::string member(30, 'm');
  // The long member must exist, so that the line is refused for its length and not for an unknown
  // path: 3 characters of .g1, a dot and 30 letters make 34.
  ASSERT_EQ(cls_setmember_double(cls_find_key("g1"), member.c_str(), 0), 0);
  path += "." + member;
  ASSERT_EQ(path.size(), 34u);
  EXPECT_EQ(gedi("toolbar key_rectangle " + path), 101);
  EXPECT_STREQ(s().toolbar_key_view, "");
  path.pop_back();
  EXPECT_EQ(gedi("toolbar key_rectangle " + path.substr(0, 3)), 0);
}

// The two tables give different numbers for some names (dot is 27 and 28) and do not know the same
// names (grid is only in the second). -1 means unknown, and 0 stands for none or an empty name.
// The whole name must match, case included: line is 1, while Line and lines are unknown.
TEST_F(GedLive, KindTables) {
  struct Kind {
    const char *name;
    int a, b;
  };
  const Kind kinds[] = {{"dot", 27, 28},      {"grideditor", -1, 27}, {"sunflower", -1, 2},
                        {"none", 0, 0},       {"", 0, 0},             {"Line", -1, -1},
                        {"line", 1, 1},       {"rline", -1, 4},       {"grid", -1, 15},
                        {"rconnected", -1, 19}, {"dotregion", 26, 26}, {"lines", -1, -1}};
  for (const Kind &k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(ged_object_kind_a(k.name), k.a);
    EXPECT_EQ(ged_object_kind_b(k.name), k.b);
  }
  EXPECT_EQ(ged_object_kind_a(nullptr), 0);
}

TEST_F(GedLive, ResetPutsEveryFieldBack) {
  ASSERT_EQ(gedi("extent textbox .g1.t 1 2 3 4"), 0);
  ASSERT_EQ(gedi("mode 3"), 0);
  ASSERT_EQ(gedi("toolbar key_rectangle .g1.k 2"), 0);
  ASSERT_EQ(gedi("undo 1 U"), 0);
  // Reset does not simply zero the state. The tool mode and the x transform go back to 1, and
  // variables and the toolbar index to -1, since 0 is a valid variable number.
  ged_reset_state(ctx);
  EXPECT_EQ(s().tool_mode, 1);
  EXPECT_EQ(s().sel_active, 0);
  EXPECT_EQ(s().sel_var[0], -1);
  EXPECT_EQ(s().toolbar_index, -1);
  EXPECT_EQ(s().toolbar_is_key, 0);
  EXPECT_STREQ(s().toolbar_key_view, "");
  EXPECT_STREQ(s().sel_name, "");
  EXPECT_EQ(s().undo_available, 0);
  EXPECT_EQ(s().x_transform, 1);
  EXPECT_FALSE(ged_has_selection(nullptr));
  // A null context must be accepted; the test passes if the call returns.
  ged_reset_state(nullptr);
}

// With no current graph even unknown subcommands and bad arguments give 0, so a script is not
// stopped by a graph that is gone. The debug line needs no graph and is still checked: 5 is
// refused, 3 is stored, and no number at all means 0.
TEST_F(GedLive, WithoutTheCurrentGraphEveryLineSucceeds) {
  ASSERT_EQ(cls_setmember_string(cls_find_key("_Gr_Global"), "current_graph", ""), 0);
  for (const char *line : {"frob", "mode 0", "extent a b c", "cursor spin", "browser frob"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(gedi(line), 0);
  }
  EXPECT_EQ(gedi("debug 5"), 101);
  EXPECT_EQ(gedi("debug 3"), 0);
  EXPECT_EQ(ged_debug_level, 3);
  EXPECT_EQ(gedi("debug"), 0);
  EXPECT_EQ(ged_debug_level, 0);
}

// At file level because the handler below captures nothing and so has no other place to write to.
std::vector<int> frame_commands;
const GraphWinOps COMMANDS{.frame_command = [](UiId, int id) { frame_commands.push_back(id); }};

// The frame gets its command only after the whole line has been accepted, so each refused line
// must leave the list empty. Starting and stopping the editor send the same number, as do setting
// and clearing the toolbar.
TEST_F(GedLive, RequestsReachTheFrameOnlyWhenTheLineIsGood) {
  graphwin_set_ops(&COMMANDS);
  frame_commands.clear();
  struct Request {
    const char *line;
    int rc;
    std::vector<int> commands;
  };
  const Request requests[] = {
      {"toolbar frob .g1.k", 101, {}},
      {"toolbar textbox .g1.nosuch", 101, {}},
      {"toolbar textbox .g1.t", 0, {32917}},
      {"toolbar none", 0, {32917}},
      {"show", 0, {32916}},
      {"show x", 101, {}},
      {"pointonobject 1 2", 0, {32960}},
      {"pointonobject 1", 101, {}},
      {"starteditor", 0, {32942}},
      {"stopeditor", 0, {32942}},
  };
  for (const Request &r : requests) {
    SCOPED_TRACE(r.line);
    frame_commands.clear();
    EXPECT_EQ(gedi(r.line), r.rc);
    EXPECT_EQ(frame_commands, r.commands);
  }
  // Stopping asks nothing about the graph's changes.
  EXPECT_FALSE(gph_is_dirty(ctx));
  // The fixture does not take these handlers out, so the test does it at its end.
  graphwin_set_ops(nullptr);
}

// ---- preferences and dialogs --------------------------------------------------------

TEST_F(GedLive, PreferencesLiveUnderTheirGroup) {
  ASSERT_EQ(gedi("pref grp nm abc"), 0);
  // Longer than the longest value stored below, so reading back cannot be what shortens it.
  char buf[600];
  EXPECT_STREQ(reg_read_setting("gedi_grp", "nm", "", buf, sizeof buf), "abc");
  ASSERT_EQ(gedi("prefclear grp nm"), 0);
  EXPECT_STREQ(reg_read_setting("gedi_grp", "nm", "", buf, sizeof buf), "");
  // With the "gedi_" in front this group is 97 characters long. Group, name and value each have a
  // limit, and going over it returns 1 and stores nothing; for values the limit lies between 498
  // characters, kept whole, and 499, refused.
  const std::string g92(92, 'g');
  EXPECT_EQ(gedi("pref " + g92 + " nm x"), 1);
  EXPECT_STREQ(reg_read_setting(("gedi_" + g92).c_str(), "nm", "", buf, sizeof buf), "");
  EXPECT_EQ(gedi("pref grp " + std::string(97, 'n') + " x"), 1);
  EXPECT_EQ(gedi("pref grp v " + std::string(499, 'v')), 1);
  EXPECT_EQ(gedi("pref grp v " + std::string(498, 'v')), 0);
  EXPECT_EQ(std::string(reg_read_setting("gedi_grp", "v", "", buf, sizeof buf)).size(), 498u);
}

TEST_F(GedLive, DialogArgumentsStopBefore5400Characters) {
  // Sixty words of 99 letters come to about 6000 characters with their spaces, well over the
  // limit. Stopping at whole words gives 5 for .g1.t plus 53 times 100, or 5305, and one more word
  // would make 5405. The bounds below allow any stop within 100 characters of 5399.
  std::string line = "showdialog gr_ed_textbox .g1.t";
  for (int i = 0; i < 60; ++i) line += " " + std::string(99, (char)('a' + i % 26));
  EXPECT_EQ(gedi(line), 7);
  EXPECT_EQ(dialog_name, "gr_ed_textbox");
  EXPECT_LE(dialog_args.size(), 5399u);
  EXPECT_GT(dialog_args.size(), 5399u - 100);
  EXPECT_EQ(dialog_args.substr(0, 6), ".g1.t ");
  // Emptied so that the last check proves the opener was not called for either refused line.
  dialog_name.clear();
  EXPECT_EQ(gedi("showdialog " + std::string(33, 'd') + " .g1.t"), 101);
  EXPECT_EQ(gedi("showdialog gr_ed_x .g1.nosuch"), 101);
  EXPECT_EQ(dialog_name, "");
}

// ---- events ----------------------------------------------------------------------------

TEST_F(GedLive, EventLines) {
  // True as the last argument runs the line at once: it lands in ran, nothing is queued, and the
  // graph is marked as pending.
  EXPECT_TRUE(ged_send_left_click(ctx, {10, 20}, true));
  EXPECT_EQ(ran, (std::vector<std::string>{".g1.LeftClick 10 20 600 400 "}));
  EXPECT_EQ(s().pending, 1);
  EXPECT_EQ(keyq_take_all(), "");
  // At debug level 0 a queued line starts with this byte, which makes it silent, and ends with a
  // carriage return.
  const std::string mark = "\xff";
  struct Event {
    std::function<bool()> send;
    std::string queued;
  };
  // The texts are compared exactly, down to the space that ends LeftClick but not ButtonUp.
  // Selecting "." in the browser stands for the graph itself and sends an empty path, and the
  // dialog line is a command of its own that does not start with .g1.
  const Event events[] = {
      {[&] { return ged_send_button_up(ctx, {3, 4}, false); }, ".g1.ButtonUp 3 4 600 400"},
      {[&] { return ged_send_left_click(ctx, {5, 6}, false); }, ".g1.LeftClick 5 6 600 400 "},
      {[&] { return ged_browser_select(ctx, ".", false); }, ".g1.BrowserSelect "},
      {[&] { return ged_browser_select(ctx, ".g1.t", false); }, ".g1.BrowserSelect .g1.t"},
      {[&] { return ged_send_double_click(ctx); }, ".g1.DoubleClick"},
      {[&] { return ged_send_right_click(ctx, {1, 2}); }, ".g1.RightClick 1 2 600 400"},
      {[&] { return ged_dimensions(ctx, 640, 480, false); }, ".g1.Dimensions 640 480"},
      {[&] { return ged_mode_change(ctx, false); }, ".g1.ModeChange"},
      {[&] { return ged_send_browser_open(ctx); }, ".g1.BrowserOpen"},
      {[&] { return ged_clear_selection_event(ctx, false); }, ".g1.ClearSelection"},
      {[&] { return ged_open_dialog(ctx, ".g1.t", false); }, "gr_ed_db .g1.t"},
      {[&] { return ged_open_editor(ctx, false); }, ""},
  };
  for (const Event &e : events) {
    SCOPED_TRACE(e.queued);
    ran.clear();
    EXPECT_TRUE(e.send());
    // An empty text marks OpenEditor, which at debug level 0 is run at once even though the caller
    // asked for the queue.
    if (e.queued.empty()) {
      EXPECT_EQ(ran, (std::vector<std::string>{".g1.OpenEditor"}));
      continue;
    }
    EXPECT_EQ(keyq_take_all(), mark + e.queued + "\r");
  }
  // A line beyond its buffer is not sent at all.
  EXPECT_FALSE(ged_browser_select(ctx, std::string(600, 'x').c_str(), false));
  EXPECT_EQ(keyq_take_all(), "");
  for (auto f : {ged_send_double_click, ged_send_browser_open}) EXPECT_FALSE(f(nullptr));
  EXPECT_FALSE(ged_send_left_click(nullptr, {0, 0}, true));
}

// Up to level 2 lines are silent: queued ones carry the mark byte and immediate ones run without
// echo. Above it the mark goes, the echo comes on and the immediate line is also entered in the
// review buffer.
TEST_F(GedLive, EchoAboveLevelTwoWithReviewEntries) {
  for (int level : {0, 2, 3, 4}) {
    SCOPED_TRACE(level);
    ged_set_debug(level);
    ran.clear();
    ASSERT_TRUE(ged_send_button_up(ctx, {1, 1}, false));
    const std::string q = keyq_take_all();
    EXPECT_EQ(q[0] == '\xff', level <= 2);
    // The level doubles as the x coordinate, so every round sends a different line and a review
    // entry left by the round before cannot match.
    ASSERT_TRUE(ged_send_left_click(ctx, {level, 1}, true));
    const std::string line = ".g1.LeftClick " + std::to_string(level) + " 1 600 400 ";
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], (level > 2 ? "echo " : "") + line);
    char last[100];
    const bool in_review = review_get(0, last, sizeof last) && line == last;
    EXPECT_EQ(in_review, level > 2);
  }
}

TEST_F(GedLive, OpeningTheEditorQueuesAtAnyLevelButZero) {
  // At level 1 the line is queued and the refusing runner is never asked, so no message appears.
  // At level 0 the line has to run at once, the refusal shows, and the user gets one box with the
  // wait cursor off again.
  ged_set_debug(1);
  refuse_runs = true;
  EXPECT_TRUE(ged_open_editor(ctx, false));
  EXPECT_EQ(keyq_take_all(), "\xff.g1.OpenEditor\r");
  EXPECT_EQ(ui_fake().count("message_box"), 0);
  ged_set_debug(0);
  EXPECT_FALSE(ged_open_editor(ctx, false));
  ASSERT_EQ(ui_fake().boxes.size(), 1u);
  EXPECT_EQ(ui_fake().boxes[0].kind, 0);
  EXPECT_EQ(ui_fake().boxes[0].text.substr(0, 48),
            "The Graph Editor cannot be started at this time ");
  EXPECT_FALSE(ui_fake().wait_cursor);
}

TEST_F(GedLive, AnImmediateEventWhileACommandExecutesIsDropped) {
  // Taking out the test's runner brings back the built-in way of running a line, which looks at
  // cmd_busy. The event is then dropped and not queued for later.
  ged_set_runner(nullptr);
  cmd_busy = 1;
  EXPECT_FALSE(ged_send_left_click(ctx, {1, 2}, true));
  EXPECT_EQ(keyq_take_all(), "");
  cmd_busy = 0;
}

TEST_F(GedLive, AnExtentAsksForTheRightMenuOnlyWhileEditing) {
  ASSERT_EQ(gedi("extent textbox .g1.t 1 2 3 4"), 0);
  EXPECT_EQ(keyq_take_all(), "");
  // The hook answers whether a graph is being edited. Only when it says yes does an accepted
  // extent, even one that clears the selection, queue the request for a new right-button menu.
  menu_hooks.graph_editing = [] { return true; };
  ctx->ged.drag_active = 1;
  ASSERT_EQ(gedi("extent \"\" \"\" 1 2 3 4"), 0);
  menu_hooks.graph_editing = nullptr;
  EXPECT_EQ(keyq_take_all(), "\xff.g1.SetRightMenu\r");
  EXPECT_EQ(s().drag_active, 0);
  // A refused extent asks nothing.
  menu_hooks.graph_editing = [] { return true; };
  EXPECT_EQ(gedi("extent textbox .g1.t 1 2 3"), 101);
  menu_hooks.graph_editing = nullptr;
  EXPECT_EQ(keyq_take_all(), "");
}

// ---- busy --------------------------------------------------------------------------------

TEST_F(GedLive, BusyWatchdog) {
  // The frame must be real, or the enabled checks below would be made on a window that does not
  // exist.
  ASSERT_NE(frame(), 0u);
  ASSERT_EQ(gedi("cursor busy"), 0);
  EXPECT_EQ(s().busy, 1);
  EXPECT_FALSE(ui_fake().windows[frame()].enabled);
  EXPECT_EQ(ui_fake().count("timer_start"), 1);
  EXPECT_TRUE(ui_fake().wait_cursor);
  EXPECT_EQ(s().busy_ticks, 1);  // the tick at once
  // Ticks while a command executes start the count again.
  cmd_busy = 1;
  // The count goes from 1 back to 0, so a long command is not taken for a hang. Three idle ticks
  // then bring it to 3 with the state still busy, and the fourth gives up: it ends busy, enables
  // the frame, stops the timer and shows the error box.
  ged_busy_tick(ctx);
  EXPECT_EQ(s().busy_ticks, 0);
  cmd_busy = 0;
  ged_busy_tick(ctx);
  ged_busy_tick(ctx);
  ged_busy_tick(ctx);
  EXPECT_EQ(s().busy, 1);
  EXPECT_TRUE(ui_fake().boxes.empty());
  ged_busy_tick(ctx);
  EXPECT_EQ(s().busy, 0);
  EXPECT_TRUE(ui_fake().windows[frame()].enabled);
  EXPECT_FALSE(ui_fake().wait_cursor);
  ASSERT_EQ(ui_fake().boxes.size(), 1u);
  EXPECT_EQ(ui_fake().boxes[0].kind, 0);
  const std::string &text = ui_fake().boxes[0].text;
  // Only the text before the first carriage return is compared.
  EXPECT_EQ(text.substr(0, text.find('\r')), "An internal error has occured (error #w1210).");
  EXPECT_EQ(ui_fake().count("timer_stop"), 1);
  // Idle ticks of a state that is not busy count nothing.
  ged_busy_tick(ctx);
  EXPECT_EQ(s().busy_ticks, 0);
}

TEST_F(GedLive, BusyTwiceRestartsTheTimerAndStandardEnables) {
  ASSERT_EQ(gedi("cursor busy"), 0);
  ged_busy_tick(ctx);
  // Words after busy are ignored. The running timer is stopped before the new one starts, which is
  // why there are two starts and one stop, and the count begins again at 1 from the immediate
  // tick.
  ASSERT_EQ(gedi("cursor busy extra words"), 0);
  EXPECT_EQ(ui_fake().count("timer_start"), 2);
  EXPECT_EQ(ui_fake().count("timer_stop"), 1);
  EXPECT_EQ(s().busy_ticks, 1);
  // Disabled at the second switch on, yet enabled before the first.
  ASSERT_EQ(gedi("cursor standard"), 0);
  EXPECT_EQ(s().busy, 0);
  EXPECT_TRUE(ui_fake().windows[frame()].enabled);
  EXPECT_FALSE(ui_fake().wait_cursor);
  EXPECT_EQ(s().busy_timer, 0u);
  // An unknown cursor word is an error while a graph is current; without one the same line gives
  // 0.
  EXPECT_EQ(gedi("cursor spin"), 199);
}

}  // namespace
