// Front-end entries and the Review history: the ring's entries, the queued
// bytes of a submitted command, the refusal of run_command_now while a line
// executes, and the bytes review_init takes.
#include "engine/interp/frontend.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/memory.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/pipeline.h"
#include "engine/session/settings.h"
#include "support/recorder.h"
#include "w/keyqueue.h"
#include "w/pump.h"

namespace {

class Frontend : public ::testing::Test {
 protected:
  void SetUp() override {
    uint32_t used = 0;
    ASSERT_FALSE(review_init(&used));
    EXPECT_EQ(used, 330433u);
  }
  void TearDown() override { review_free(); }
};

TEST_F(Frontend, ReviewEntriesNewestFirst) {
  char buf[64];
  EXPECT_TRUE(review_get(0, buf, sizeof buf));
  EXPECT_STREQ(buf, " ");
  review_add("ab", 1);
  EXPECT_TRUE(review_get(0, buf, sizeof buf));
  EXPECT_STREQ(buf, "ab");
  EXPECT_TRUE(review_get(1, buf, sizeof buf));
  EXPECT_STREQ(buf, " ");
  EXPECT_FALSE(review_get(2, buf, sizeof buf));
  EXPECT_STREQ(buf, "");
  // A short destination takes len - 1 characters.
  review_add("summarize", 1);
  char small[4];
  EXPECT_TRUE(review_get(0, small, sizeof small));
  EXPECT_STREQ(small, "sum");
  EXPECT_TRUE(review_get_line(1));
  EXPECT_STREQ(cmd_line, "ab");
}

TEST_F(Frontend, ReviewRingWrapsOverOldEntries) {
  const std::string big((size_t)line_capacity / 3, 'x');
  for (char c : std::string("abcde")) review_add((std::string(1, c) + big).c_str(), 1);
  std::string got((size_t)line_bufsize, '\0');
  ASSERT_TRUE(review_get(0, got.data(), got.size()));
  EXPECT_EQ(std::string(got.c_str()), "e" + big);
  ASSERT_TRUE(review_get(1, got.data(), got.size()));
  EXPECT_EQ(std::string(got.c_str()), "d" + big);
  // Only about three such entries fit; the oldest are gone, and what is
  // left of a half-overwritten one is never handed out as an entry.
  for (int n = 2; n < 6; ++n)
    if (review_get(n, got.data(), got.size())) {
      EXPECT_EQ(std::string(got.c_str()), "c" + big) << n;
    }
}

TEST_F(Frontend, SubmitQueuesSilentMarkTextAndEnter) {
  ASSERT_FALSE(keyq_alloc(nullptr));
  submit_command("summarize", false);
  std::string bytes;
  while (keyq_not_empty()) bytes += (char)keyq_get_key();
  EXPECT_EQ(bytes, "\xff" "summarize\r");
  submit_command("di", true);
  bytes.clear();
  while (keyq_not_empty()) bytes += (char)keyq_get_key();
  EXPECT_EQ(bytes, "di\r");
  keyq_free();
}

TEST_F(Frontend, RunCommandNowRefusedWhileBusy) {
  OutputRecorder rec;
  cmd_busy = 1;
  int rc = -1;
  EXPECT_FALSE(run_command_now("xmluse", &rc, true));
  cmd_busy = 0;
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(rec.all(), "");
  command_now_active = true;
  EXPECT_FALSE(run_command_now("xmluse", &rc, false));
  command_now_active = false;
}

TEST_F(Frontend, RunCommandNowRunsWithPollingOffAndRestores) {
  OutputRecorder rec;
  std::snprintf(cmd_line, 16, "typed");
  const int32_t rate = pollrate, time = polltime;
  int rc = 0;
  EXPECT_TRUE(run_command_now("`x' nosuch", &rc, true));
  EXPECT_EQ(rc, 199);
  // Not expanded: the reference reaches the dispatcher as written.
  EXPECT_NE(rec.all().find("unrecognized command:  `"), std::string::npos);
  EXPECT_NE(rec.all().find("`x' nosuch\n"), std::string::npos);  // the echo
  EXPECT_STREQ(cmd_line, "typed");
  EXPECT_EQ(pollrate, rate);
  EXPECT_EQ(polltime, time);
  EXPECT_FALSE(command_now_active);
  char buf[16];
  EXPECT_TRUE(review_get(0, buf, sizeof buf));
  EXPECT_STREQ(buf, " ");  // nothing added to the history
}

}  // namespace
