// The graph window's logic without a toolkit: progressive display blits
// every 100th primitive of a windowed, back-buffered graph and never for
// output without a window; document titles, extensions, page points; the
// context menu and the items of the class programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"
#include "graphwin/graphwin.h"
#include "graphwin/graphwin_tools.h"
#include "w/keyqueue.h"
#include "w/winpos.h"

namespace {

// Checks the graph window's logic with tables of function pointers standing in for the toolkit:
// one counts blits, another logs the calls that reach a frame. Graph contexts carry small made-up
// view numbers in their window pointer, so the tests can see which view was addressed. The
// installed table, the graphics flag and the progress counter are shared by the whole process, so
// tests set them first and put the table back to null afterwards. The title, menu, coordinate and
// file name helpers are checked mostly from rows of cases.
int blits = 0;
UiId last_view = 0;
std::string last_title;
const GraphWinOps COUNTING{
    .blit = [](GraphContext *, UiId view) {
      ++blits;
      last_view = view;
    },
    .set_title = [](UiId, const char *t, bool) { last_title = t; },
};

// The caches are shared by all tests in the program, so they are freed once after the last test
// and not in a fixture.
struct FontCaches : ::testing::Environment {
  void TearDown() override { gdi_raster_shutdown(); }
};
// Registration happens while globals are initialised, before the tests run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto *font_caches = ::testing::AddGlobalTestEnvironment(new FontCaches);

class Progressive : public ::testing::Test {
 protected:
  // Saved when the fixture is built, before SetUp forces the flag to 1; TearDown puts it back.
  unsigned char saved_graphics = graphics;
  GraphContext a{}, b{};
  void SetUp() override {
    graphics = 1;
    blits = 0;
    graphwin_set_ops(&COUNTING);
    // A count left by an earlier test would move the point at which the hundredth call falls.
    graphwin_progress_reset();
    for (GraphContext *c : {&a, &b}) {
      c->backbuffer_ok = 1;
      // Different numbers for the two graphs let last_view tell whose window was painted.
      c->window = (void *)(uintptr_t)(c == &a ? 7 : 8);
    }
  }
  void TearDown() override {
    graphwin_set_ops(nullptr);
    graphics = saved_graphics;
  }
  void flush(GraphContext *c, int n) {
    for (int i = 0; i < n; ++i) flush_graph_display(c);
  }
};

// Of 250 calls, the 100th and 200th blit and 50 remain. 49 calls for the second graph bring the
// shared count to 99, and one more blits that graph's view and returns the count to 0.
TEST_F(Progressive, EveryHundredthCallBlitsAndTheCounterRunsAcrossGraphs) {
  flush(&a, 250);
  EXPECT_EQ(blits, 2);
  EXPECT_EQ(graphwin_progress(), 50);
  EXPECT_EQ(last_view, 7u);
  flush(&b, 49);
  EXPECT_EQ(blits, 2);
  flush(&b, 1);
  EXPECT_EQ(blits, 3);
  EXPECT_EQ(last_view, 8u);
  EXPECT_EQ(graphwin_progress(), 0);
}

TEST_F(Progressive, NothingMovesWithoutDisplayWindowOrBackBuffer) {
  // Starting from 30 shows that a blocked call neither advances the counter nor clears it.
  flush(&a, 30);
  struct Case {
    const char *what;
    void (*make)(GraphContext *c);
  } cases[] = {
      {"graphics off", [](GraphContext *) { graphics = 0; }},
      {"no window", [](GraphContext *c) { c->window = nullptr; }},
      {"off-screen window", [](GraphContext *c) { c->window = c; }},
      {"no back buffer", [](GraphContext *c) { c->backbuffer_ok = 0; }},
      {"no front end", [](GraphContext *) { graphwin_set_ops(nullptr); }},
      {"printing", [](GraphContext *c) { c->printing = 1; }},
      {"metafile", [](GraphContext *c) { c->metafile = 1; }},
  };
  for (const Case &k : cases) {
    // Each case spoils its own copy, so one case's change to the context does not carry into the
    // next. A window pointer equal to the context's own address marks an off-screen graph.
    GraphContext c = a;
    k.make(&c);
    flush(&c, 250);
    // A direct blit skips the counter but must be stopped by the same missing window, buffer or
    // front end. The printing and metafile rows test only the counted path.
    if (!c.printing && !c.metafile) gph_window_blit(&c);
    EXPECT_EQ(blits, 0) << k.what;
    EXPECT_EQ(graphwin_progress(), 30) << k.what;
    // Some cases change the global flag or the table instead of the context, so both are set again
    // before the next row.
    graphics = 1;
    graphwin_set_ops(&COUNTING);
  }
}

// A graph drawn through gdi, then replayed to a printer page and to a
// metafile: neither output shows progress.
TEST_F(Progressive, PrintAndMetafileReplaysNeverFlush) {
  // The directory is made only if the program does not have one yet.
  if (!tmp_dir()[0]) {
    ASSERT_TRUE(tmp_init_dir());
  }
  gph_schemes_init();
  gexp_prefs_defaults();
  winpos_set(WIN_GPHBRO, 1, 10, 20, 800, 600);
  GraphContext *c = gph_ctx_new();
  gdev_set(c->own_device.fn, c->own_device.user, c);
  gph_ctx_load_prefs(c);
  gdev_begin(c);
  (void)gph_page_begin(c, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
  // 300 lines are enough for three blits if a replay counted its primitives, so the zero checked
  // below means something.
  for (int i = 0; i < 300; ++i) (void)gph_line(c, 100 * i, 0, 100 * i, 32000);
  (void)gph_page_end(c);
  (void)gdev_end(c);
  void *offscreen = c->window;
  // The graph gets an ordinary window for the replays. With the off-screen one the blits would be
  // held back for that reason, and the test would prove nothing about printing.
  c->window = (void *)(uintptr_t)9;
  // Cleared after the drawing so that only the two replays can add to the counts.
  graphwin_progress_reset();
  blits = 0;
  GdiRaster *page = gdi_raster_new(200, 200);
  gph_replay(c, gdi_raster_dc(page), true, false);
  gph_replay(c, gdi_raster_dc(page), false, true);
  EXPECT_EQ(blits, 0);
  EXPECT_EQ(graphwin_progress(), 0);
  gdi_raster_free(page);
  // The made-up view number is taken out again before the close, which should see the window the
  // context really had.
  c->window = offscreen;
  gph_window_close(nullptr);
}

// The directory is dropped from the file name and the graph's name follows in brackets; without a
// file the name stands alone. The star comes last and marks unsaved changes.
TEST(GraphTitle, FileNameGraphNameAndStar) {
  struct {
    const char *file, *title;
    bool dirty;
    const char *want;
  } cases[] = {
      {"", "Graph2", true, "Graph2*"},
      {"/work/fig1.gph", "g1", true, "fig1.gph (g1)*"},
      {"/work/fig1.gph", "g1", false, "fig1.gph (g1)"},
      {"fig1.gph", "Graph", false, "fig1.gph (Graph)"},
  };
  for (const auto &k : cases) EXPECT_EQ(graphwin_title(k.file, k.title, k.dirty), k.want) << k.want;
}

// A dot counts only inside the last path component, after at least one character and before
// something other than a blank. In "a.b/fig" the dot belongs to the directory.
TEST(GraphTitle, HasExtension) {
  struct {
    const char *name;
    bool want;
  } cases[] = {{".gph", false}, {"fig.", false}, {"a.b/fig", false},
               {"fig. ", false}, {"fig.gph", true}, {"dir/fig.gph", true}, {"fig", false}};
  for (const auto &k : cases) EXPECT_EQ(graphwin_has_extension(k.name), k.want) << k.name;
}

// The page runs to 32000 units. In the first row half of the height 900 is 450; half of the width
// 400 is 200, and the expected 400 is twice that, which fits the whole part of 900/400 and not the
// exact 2.25. With a side of 0 the point comes back unchanged.
TEST(GraphToWindow, ScalesByTheSidesRatioAndLeavesAPageWithoutArea) {
  struct {
    int32_t w, h, x, y, wx, wy;
  } cases[] = {
      {400, 900, 16000, 16000, 400, 450},
      {900, 400, 16000, 16000, 450, 400},
      {500, 500, 32000, 0, 500, 0},
      {0, 900, 123, 456, 123, 456},
      {400, 0, 123, 456, 123, 456},
  };
  for (const auto &k : cases) {
    int32_t x = k.x, y = k.y;
    graph_to_window(k.w, k.h, &x, &y);
    EXPECT_EQ(x, k.wx) << k.w << "x" << k.h;
    EXPECT_EQ(y, k.wy) << k.w << "x" << k.h;
  }
}

// Flattens a menu into one string so that order, texts and ids are compared together; an entry
// with id 0 is a separator and prints as "-".
std::string texts(const std::vector<GraphMenuEntry> &m) {
  std::string s;
  for (const GraphMenuEntry &e : m) s += (e.id ? e.text + "=" + std::to_string(e.id) : "-") + ";";
  return s;
}

TEST(GraphContextMenu, BaseMenuStoppedAndStarted) {
  EXPECT_EQ(texts(graphwin_base_menu(false)),
            "&Save Graph...=47;&Copy Graph=146;-;Start Graph Editor=32942;-;"
            "P&references...=63744;-;&Print...=148;");
  GraphContextItems items;
  EXPECT_EQ(texts(graphwin_context_menu(true, items)), "Start Graph Editor=32942;");
  ASSERT_TRUE(graphwin_add_item(&items, 5, "Properties", "CMD", "x"));
  ASSERT_TRUE(graphwin_add_item(&items, 12, "Other", "CMD", "y"));
  // Ids follow the order of adding, not the index passed in: indexes 5 and 12 become 10000 and
  // 10001. The separator appears only when there are items to set apart.
  EXPECT_EQ(texts(graphwin_context_menu(true, items)),
            "Start Graph Editor=32942;-;Properties=10000;Other=10001;");
}

TEST(GraphContextMenu, ItemIdsObjectCommandsAndTheLastRoutedId) {
  GraphContextItems items;
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(graphwin_add_item(&items, i, "t", "CMD", ""));
  EXPECT_EQ(items.items.front().item_id, 10000);
  EXPECT_EQ(items.items.back().item_id, 10010);
  // The index passed in picks the menu command, and the numbers do not rise with it: index 0 gives
  // 33087 and index 9 gives 33086. From 10 on there is none, shown as -1.
  EXPECT_EQ(items.items[0].menu_command, 33087);
  EXPECT_EQ(items.items[9].menu_command, 33086);
  EXPECT_EQ(items.items[10].menu_command, -1);
  graphwin_clear_items(&items);
  ASSERT_TRUE(graphwin_add_item(&items, 12, "t", "CMD", ""));
  // Clearing restarts the ids at 10000, while index 12 still has no menu command even as the first
  // item.
  EXPECT_EQ(items.items[0].item_id, 10000);
  EXPECT_EQ(items.items[0].menu_command, -1);
  // 101 items use 10000 to 10100; a 102nd would carry an id no menu routes.
  graphwin_clear_items(&items);
  for (int i = 0; i < 101; ++i) ASSERT_TRUE(graphwin_add_item(&items, 20, "t", "CMD", ""));
  // The refused item must leave the list as it was, with 101 entries and 10100 as the last id.
  EXPECT_FALSE(graphwin_add_item(&items, 20, "t", "CMD", ""));
  EXPECT_EQ(items.items.size(), 101u);
  EXPECT_EQ(items.items.back().item_id, 10100);
}


TEST(GraphContextMenu, ChosenItemQueuesItsCommandSilently) {
  if (!keyq.buffer) {
    ASSERT_FALSE(keyq_alloc(nullptr));
  }
  // The key queue is shared, so input left by another test would turn up in the text taken below.
  keyq_reset();
  GraphContextItems items;
  ASSERT_TRUE(graphwin_add_item(&items, 20, "One", "CMD", "display 1"));
  ASSERT_TRUE(graphwin_add_item(&items, 21, "Two", "CMD", "display 2"));
  // Id 10001 minus the base 10000 is position 1, the second item. Running an item also empties the
  // list, so a menu's ids are good for one choice.
  graphwin_run_item(&items, 10001);
  EXPECT_TRUE(items.items.empty());
  // The prefix is a string of its own because a hex escape takes in every hex digit after it, and
  // the "d" of "display" would become part of the number.
  EXPECT_EQ(keyq_take_all(), std::string("\xff") + "display 2\r");
  // Kind "cmd" in lower case runs nothing; the list is emptied all the same.
  ASSERT_TRUE(graphwin_add_item(&items, 20, "One", "cmd", "display 1"));
  graphwin_run_item(&items, 10000);
  EXPECT_TRUE(items.items.empty());
  EXPECT_FALSE(keyq_not_empty());
}


}  // namespace

namespace {

// The file is left empty because these tests depend on its existence and type, not on its
// contents.
class GraphDocument : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/graphwin_docXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    FILE *f = std::fopen((dir + "/fig1.gph").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  void TearDown() override {
    std::remove((dir + "/fig1.gph").c_str());
    // rmdir removes only an empty directory, so the file has to go first.
    rmdir(dir.c_str());
  }
};

// Blanks and quotes around the name are dropped and .gph is added if there is no extension. The
// result is empty unless the file exists, and a relative name also needs the stored directory.
TEST_F(GraphDocument, DefaultFileFromTheDrawingCommandsName) {
  const std::string fig = dir + "/fig1.gph";
  struct {
    const char *member;
    bool with_dir;
    std::string want;
  } cases[] = {
      {"fig1", true, fig},
      {" \"fig1\" ", true, fig},
      {"fig1.gph", true, fig},
      {"fig2", true, ""},       // no such file: Save asks
      {"", true, ""},           // no name
      {"fig1", false, ""},      // no working directory was stored
      {fig.c_str(), true, fig}, // absolute
  };
  for (const auto &k : cases)
    EXPECT_EQ(graphwin_default_file(k.member, k.with_dir ? dir.c_str() : ""), k.want) << k.member;
  // A directory of that name is no graph file.
  ASSERT_EQ(mkdir((dir + "/sub.gph").c_str(), 0700), 0);
  EXPECT_EQ(graphwin_default_file("sub", dir.c_str()), "");
  // Removed here because TearDown knows only about fig1.gph, and its rmdir would fail with this
  // directory still inside.
  rmdir((dir + "/sub.gph").c_str());
}

// A space needs only plain quotes. A dollar sign gets a backslash, and the path then goes into the
// quotes that open with a backtick and close with an apostrophe.
TEST(GraphOpen, TheUseLineQuotesThePath) {
  struct {
    const char *path;
    bool ok;
    const char *want;
  } cases[] = {
      {"/d/my fig.gph", true, "graph use \"/d/my fig.gph\", replace"},
      {"/d/a$b.gph", true, "graph use `\"/d/a\\$b.gph\"', replace"},
  };
  for (const auto &k : cases) {
    std::string line;
    EXPECT_EQ(graphwin_open_line(k.path, &line), k.ok) << k.path;
    if (k.ok) {
      EXPECT_EQ(line, k.want) << k.path;
    }
  }
}

}  // namespace

namespace {

std::vector<std::string> reached;
// Each entry starts with the view number, so comparing the log checks the target, the order and
// the arguments at once.
const GraphWinOps RECORDING{
    .blit = nullptr,
    .set_title = nullptr,
    .frame_command = [](UiId v, int id) { reached.push_back(std::to_string(v) + " cmd " + std::to_string(id)); },
    .clear_items = [](UiId v) { reached.push_back(std::to_string(v) + " clear"); },
    .add_item = [](UiId v, int index, const char *text, const char *kind, const char *command) {
      reached.push_back(std::to_string(v) + " add " + std::to_string(index) + " " + text + " " + kind +
                        " " + command);
    },
    .show_menu = [](UiId v) { reached.push_back(std::to_string(v) + " menu"); },
};

// The order of the calls matters, since the expected log lists the seven results in the same
// sequence.
void every_service(GraphContext *c) {
  gui_graph_toggle_editor(c);
  gui_graph_redraw_now(c);
  gui_graph_show_object_toolbar(c);
  gui_graph_pick_handle(c);
  gui_graph_clear_context_items(c);
  gui_graph_add_context_item(c, 3, "Unlock", "CMD", ".g1.unlock");
  gui_graph_show_context_menu(c);
}

TEST(GraphServices, ReachTheFrameOfABoundWindowAndNothingElse) {
  graphwin_set_ops(&RECORDING);
  reached.clear();
  GraphContext c{};
  c.window = (void *)(uintptr_t)12;
  every_service(&c);
  const std::vector<std::string> want = {"12 cmd 32942", "12 cmd 32916", "12 cmd 32917",
                                         "12 cmd 32960", "12 clear",
                                         "12 add 3 Unlock CMD .g1.unlock", "12 menu"};
  EXPECT_EQ(reached, want);
  // Closed (no window), off-screen, or no context at all: nothing.
  reached.clear();
  c.window = nullptr;
  every_service(&c);
  // The context's own address as its window means off-screen, so no frame may be reached even
  // though the pointer is not null.
  c.window = &c;
  every_service(&c);
  every_service(nullptr);
  EXPECT_TRUE(reached.empty());
  // Filled with x so that the empty string checked below must have been written by the call. The
  // context is still off-screen here, and the caller's buffer is returned rather than null.
  char buf[8] = "xxxxxxx";
  EXPECT_EQ(gui_browser_object_path(&c, "title", buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "");
  graphwin_set_ops(nullptr);
}

}  // namespace
