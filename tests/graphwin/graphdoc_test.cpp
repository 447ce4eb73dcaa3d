// The graph document on the fake back end with a live graph g1 in the
// class store: Save writes to the file its drawing command named without a
// dialog (and asks without that file); "Save changes?" answered No clears
// the dirty mark and the title's star, Cancel keeps the window, Yes saves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "class/class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphctx.h"
#include "graphwin/graphwin.h"
#include "graphwin/graphwin_tools.h"
#include "w/keyqueue.h"
#include "w/uifake.h"

namespace {

std::string title;
const GraphWinOps TITLES{
    .blit = nullptr,
    .set_title = [](UiId, const char *t, bool) { title = t; },
};


struct GraphDoc : ClassStore {
  GraphContext ctx{};
  std::string dir;
  void SetUp() override {
    ClassStore::SetUp();
    expect_empty = false;
    char tmpl[] = "/tmp/graphdocXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ui_fake_install(true);
    if (!keyq.buffer) {
      ASSERT_FALSE(keyq_alloc(nullptr));
    }
    keyq_reset();
    graphwin_set_ops(&TITLES);
    cls_key g1 = 0;
    ASSERT_EQ(cls_new_classtype(&g1, "tgraph_g"), 0);
    ASSERT_EQ(cls_new_named(&g1, "g1", "tgraph_g", false), 0);
    ASSERT_EQ(cls_setmember_double(cls_find_key("g1"), "dirty", 1), 0);
    ASSERT_EQ(cls_setmember_string(cls_find_key("g1"), "filename", "\"fig1\""), 0);
    std::strcpy(ctx.name, "g1");
    std::snprintf(ctx.start_dir, sizeof ctx.start_dir, "%s", dir.c_str());
    ctx.drawn = 1;
    ctx.window = (void *)(uintptr_t)40;
  }
  void TearDown() override {
    std::remove((dir + "/fig1.gph").c_str());
    rmdir(dir.c_str());
    keyq_reset();
    graphwin_set_ops(nullptr);
    ui_fake_remove();
    ClassStore::TearDown();
  }
  void make_fig1() {
    FILE *f = std::fopen((dir + "/fig1.gph").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
};

TEST_F(GraphDoc, SaveTakesTheNamedFileWithoutADialog) {
  make_fig1();
  EXPECT_TRUE(graphwin_save(&ctx, false));
  EXPECT_TRUE(ui_fake().file_requests.empty());
  EXPECT_EQ(keyq_take_all(), "graph save g1 \"" + dir + "/fig1.gph\", replace\r");
  EXPECT_EQ(std::string(ctx.file_name), dir + "/fig1.gph");
  EXPECT_EQ(title, "fig1.gph (g1)*");
}

TEST_F(GraphDoc, SaveAsksWithoutThatFileAndKeepsThePathWhenCancelled) {
  EXPECT_FALSE(graphwin_save(&ctx, false));
  EXPECT_EQ(ui_fake().file_requests.size(), 1u);
  EXPECT_EQ(keyq_take_all(), "");
  EXPECT_EQ(std::string(ctx.file_name), "");
}

TEST_F(GraphDoc, SaveChangesNoCancelYes) {
  make_fig1();
  ui_fake().exit_answers = {2};
  EXPECT_FALSE(graphwin_save_modified(&ctx));
  EXPECT_TRUE(gph_is_dirty(&ctx));
  ASSERT_EQ(ui_fake().calls.empty(), false);
  // The question is a Yes / No / Cancel box owned by the graph's view.
  const std::string text =
      "You have not saved changes you have made.\nDo you want to save changes before leaving edit mode?";
  EXPECT_EQ(ui_fake().calls.back(), "yes_no_cancel_box(40," + text + ",Save changes?)");
  EXPECT_EQ(ui_fake().count("exit_save_dialog"), 0);
  // The Graph Editor's frame asks under the graph's name in a box of its own.
  ui_fake().exit_answers = {2};
  EXPECT_FALSE(graphwin_save_modified(&ctx, "Save changes to g1?", 77));
  EXPECT_EQ(ui_fake().calls.back(), "yes_no_cancel_box(77," + text + ",Save changes to g1?)");
  ui_fake().exit_answers = {7};
  EXPECT_TRUE(graphwin_save_modified(&ctx));
  EXPECT_FALSE(gph_is_dirty(&ctx));
  EXPECT_EQ(title, "g1");
  EXPECT_EQ(keyq_take_all(), "");
  // A clean graph closes without asking.
  const size_t asked = ui_fake().calls.size();
  EXPECT_TRUE(graphwin_save_modified(&ctx));
  EXPECT_EQ(ui_fake().calls.size(), asked);
  gph_set_dirty(&ctx, true);
  ui_fake().exit_answers = {6};
  EXPECT_TRUE(graphwin_save_modified(&ctx));
  EXPECT_EQ(keyq_take_all(), "graph save g1 \"" + dir + "/fig1.gph\", replace\r");
}

}  // namespace
