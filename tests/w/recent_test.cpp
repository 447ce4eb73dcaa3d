// The recent-datasets list: moves, the 20-entry bound, names compared byte
// for byte, the do-file and program levels, the store's list with gone files
// left out, the pending name's commit after five seconds or at a prompt, and
// the use command of a chosen entry quoted so that nothing in it expands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/interp/sources.h"
#include "engine/session/mainloop.h"
#include "session/session_dir.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/cmdquote.h"
#include "w/keyq_text.h"
#include "w/keyqueue.h"
#include "w/recent.h"
#include "w/uifake.h"

namespace {

int64_t now_ms = 0;

class Recent : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    ui_fake_install(true);
    ASSERT_FALSE(keyq_alloc(nullptr));
    keyq.raw_wait = false;
    recent_datasets.items.clear();
    recent_datasets.changed = nullptr;
    saved_clock = recent_clock;
    recent_clock = [] { return now_ms; };
    now_ms = 1000;
    recent_reset_pending();
    std::snprintf(gui_base_title, sizeof gui_base_title, "%s", GUI_PRODUCT_TITLE);
    eng_batch_mode = 0;
    src_depth = 0;
  }
  void TearDown() override {
    recent_datasets.items.clear();
    recent_reset_pending();
    src_depth = 0;
    src_reader = nullptr;
    eng_batch_mode = 0;
    recent_clock = saved_clock;
    keyq_reset();
    ui_fake_remove();
    SessionDir::TearDown();
  }
  int64_t (*saved_clock)() = nullptr;
  // n files f1.dta .. fn.dta added oldest first.
  void add_files(int from, int to) {
    for (int i = from; i <= to; ++i) {
      const std::string n = "f" + std::to_string(i) + ".dta";
      write_file(n, "x");
      recent_add(recent_datasets, n.c_str(), 0);
    }
  }
  std::string top() const { return recent_datasets.items.empty() ? "" : recent_datasets.items[0]; }
};

TEST_F(Recent, MovesBoundAndNamesComparedByteForByte) {
  add_files(1, 6);
  const auto before = recent_datasets.items;
  recent_add(recent_datasets, "f6.dta", 0);
  EXPECT_EQ(recent_datasets.items, before);
  // f1 is at position 5.
  recent_add(recent_datasets, "f1.dta", 0);
  EXPECT_EQ(top(), path("f1.dta"));
  EXPECT_EQ(recent_datasets.items.size(), 6u);
  add_files(7, 21);
  ASSERT_EQ(recent_datasets.items.size(), 20u);
  EXPECT_EQ(recent_datasets.items.back(), path("f3.dta"));  // f2 was the oldest
  // Names differing in case or in a backslash are different files here.
  recent_datasets.items.clear();
  for (const char *n : {"Data.dta", "data.dta", "a\\b.dta", "a/b.dta", "\"data.dta\""})
    recent_add(recent_datasets, n, 0);
  EXPECT_EQ(recent_datasets.items,
            (std::vector<std::string>{path("data.dta"), path("a/b.dta"), path("a\\b.dta"), path("Data.dta")}));
  EXPECT_FALSE(recent_same("Data.dta", "data.dta"));
  EXPECT_TRUE(recent_same(std::string(600, 'a').c_str(), (std::string(498, 'a') + "b").c_str()));
}

TEST_F(Recent, LevelsOfDoFilesAndProgramsAndBatchMode) {
  src_depth = 1;
  recent_add(recent_datasets, "p.dta", 0);
  EXPECT_TRUE(recent_datasets.items.empty());
  recent_add(recent_datasets, "p.dta", 1);  // a program one level deep
  EXPECT_EQ(top(), path("p.dta"));
  int reader = 0;
  src_reader = reinterpret_cast<txtrd *>(&reader);
  recent_add(recent_datasets, "d.dta", 5);
  EXPECT_EQ(top(), path("p.dta"));
  recent_add(recent_datasets, "d.dta", -1);
  EXPECT_EQ(top(), path("d.dta"));
  src_reader = nullptr;
  src_depth = 0;
  eng_batch_mode = 1;
  recent_add(recent_datasets, "b.dta", -1);
  EXPECT_EQ(top(), path("d.dta"));
}

TEST_F(Recent, TheStoreKeepsQuotedEntriesAndDropsGoneFiles) {
  add_files(1, 3);
  recent_add(recent_datasets, "http://example.org/x.dta", 0);
  ASSERT_EQ(remove(path("f2.dta").c_str()), 0);
  recent_save(recent_datasets, "Recent_Files");
  EXPECT_EQ(stored("Recent_Files", "0"), "\"http://example.org/x.dta\"");
  EXPECT_EQ(stored("Recent_Files", "1"), "\"" + path("f3.dta") + "\"");
  EXPECT_EQ(stored("Recent_Files", "2"), "\"" + path("f1.dta") + "\"");
  EXPECT_EQ(stored("Recent_Files", "3"), "");
  EXPECT_EQ(stored("Recent_Files", "19"), "");
  ASSERT_EQ(remove(path("f1.dta").c_str()), 0);
  RecentMenu next;
  recent_fillmenu(next, "Recent_Files");
  EXPECT_EQ(next.items, (std::vector<std::string>{"http://example.org/x.dta", path("f3.dta")}));
}

TEST_F(Recent, PendingNamesAreTakenAfterFiveSecondsOrAtAPrompt) {
  write_file("a.dta", "x");
  write_file("b.dta", "x");
  recent_setpending("a.dta");
  now_ms += 2000;
  recent_setpending("b.dta");
  recent_commit(false);
  EXPECT_TRUE(recent_datasets.items.empty());
  now_ms += 3000;
  recent_commit(false);
  EXPECT_EQ(recent_datasets.items, std::vector<std::string>{path("b.dta")});
  EXPECT_EQ(ui_fake().title, std::string(GUI_PRODUCT_TITLE) + " - " + path("b.dta"));
  // At an interactive prompt at once; cleared data take the name away.
  recent_setpending("a.dta");
  recent_commit(true);
  EXPECT_EQ(top(), path("a.dta"));
  recent_setpending("");
  recent_commit(true);
  EXPECT_EQ(ui_fake().title, GUI_PRODUCT_TITLE);
  // Used inside a do-file: the title shows it, the list does not take it.
  src_depth = 1;
  recent_setpending("b.dta");
  src_depth = 0;
  recent_commit(true);
  EXPECT_EQ(top(), path("a.dta"));
  EXPECT_EQ(ui_fake().title, std::string(GUI_PRODUCT_TITLE) + " - " + path("b.dta"));
  // The same file used at the prompt afterwards enters.
  recent_setpending("b.dta");
  recent_commit(true);
  EXPECT_EQ(top(), path("b.dta"));
}

TEST_F(Recent, ChosenEntriesTypeAUseCommandThatExpandsNothing) {
  struct Case {
    const char *path;
    const char *queued;  // "" when refused
  };
  const Case cases[] = {
      {"/d/auto.dta", "use \"/d/auto.dta\"\r"},
      {"/d/a$b.dta", "use `\"/d/a\\$b.dta\"'\r"},
      {"/d/a`x'.dta", "use `\"/d/a\\`x'.dta\"'\r"},
      {"/d/say \"hi\".dta", "use `\"/d/say \"hi\".dta\"'\r"},
      {"/d/a\\b.dta", "use `\"/d/a\\b.dta\"'\r"},
      {"/d/x\"'y.dta", ""},
      {"/d/x\\$y.dta", ""},
      {"/d/tab\there.dta", ""},
  };
  for (const Case &c : cases) {
    keyq_reset();
    const bool ok = recent_use(c.path);
    EXPECT_EQ(ok, c.queued[0] != 0) << c.path;
    EXPECT_EQ(queued(), c.queued) << c.path;
  }
  // A path of 497 characters makes a command of 503, one of 498 is
  // refused; nothing is cut.
  keyq_reset();
  const size_t boxes = ui_fake().boxes.size();
  EXPECT_TRUE(recent_use(("/" + std::string(493, 'a') + ".dt").c_str()));
  keyq_reset();
  EXPECT_FALSE(recent_use(("/" + std::string(494, 'a') + ".dt").c_str()));
  EXPECT_EQ(queued(), "");
  EXPECT_EQ(ui_fake().boxes.size(), boxes + 1);
}

}  // namespace
