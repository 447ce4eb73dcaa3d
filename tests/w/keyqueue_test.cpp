// Key queue: capacity, byte values, wrap-around and the ways a wait ends.
#include <csignal>
#include <string>

#include "console_fixture.h"

using KeyQueueTest = ConsoleTest;

static std::string drain_queue() {
  std::string s;
  while (keyq_not_empty()) s += (char)keyq_get_key();
  return s;
}

TEST_F(KeyQueueTest, FullQueueBeepsAndKeepsWhatIsQueued) {
  ASSERT_EQ(keyq.capacity, KEYQ_LINE_MAX + 1);
  for (uint32_t i = 0; i < keyq.capacity - 1; ++i) keyq_push_key('a' + i % 26);
  const uint32_t w = keyq.write_index, r = keyq.read_index;
  const unsigned long beeps = term_beep_count;
  keyq_push_key('!');
  EXPECT_EQ(term_beep_count, beeps + 1);
  EXPECT_EQ(keyq.write_index, w);
  EXPECT_EQ(keyq.read_index, r);
  std::string got = drain_queue();
  ASSERT_EQ(got.size(), (size_t)keyq.capacity - 1);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], (char)('a' + i % 26)) << i;
}

TEST_F(KeyQueueTest, StringPastTheFreeSpaceQueuesWhatFitsWithOneBeep) {
  std::string fill(keyq.capacity - 4, 'x');
  keyq_push_string(fill.c_str());
  const unsigned long beeps = term_beep_count;
  keyq_push_string("abcdef");
  EXPECT_EQ(term_beep_count, beeps + 1);
  EXPECT_EQ(drain_queue(), fill + "abc");
}

TEST_F(KeyQueueTest, ValuesAreStoredAsTheirLowByte) {
  keyq_push_key(0x141);
  keyq_push_key(255);
  keyq_push_key(0);
  EXPECT_EQ(keyq_get_key(), 0x41);
  EXPECT_EQ(keyq_get_key(), 255);
  EXPECT_EQ(keyq_get_key(), 0);
  EXPECT_FALSE(keyq_not_empty());
}

TEST_F(KeyQueueTest, IndexesWrapToSlotZero) {
  for (uint32_t i = 0; i < keyq.capacity; ++i) {
    keyq_push_key((int)(i & 0x7F));
    ASSERT_EQ(keyq_get_key(), i & 0x7F);
  }
  EXPECT_EQ(keyq.read_index, 0u);
  keyq_push_key('z');
  EXPECT_EQ(keyq.buffer[0], 'z');
  EXPECT_EQ(keyq_get_key(), 'z');
}

static int raise_break(int) {
  raise(SIGINT);
  return 0;
}

TEST_F(KeyQueueTest, BreakDuringAnEmptyWaitReturns7AndTakesNothing) {
  idle_callback = raise_break;
  EXPECT_EQ(keyq_get_key(), KEYQ_BREAK);
  EXPECT_EQ(break_pending, 1);
  EXPECT_FALSE(keyq_not_empty());
  EXPECT_FALSE(keyq.waiting);
}

TEST_F(KeyQueueTest, BreakEndsTheAttentionWaitToo) {
  // The attention wait runs no idle work; the signal arrives from outside.
  raise(SIGINT);
  EXPECT_EQ(keyq_get_key_attention("Done"), KEYQ_BREAK);
  EXPECT_FALSE(keyq_not_empty());
}

static int push_command(int) {
  keyq_push_string("summarize\r");
  return 0;
}

TEST_F(KeyQueueTest, StringPushedDuringARawWaitEndsItAndStaysQueued) {
  idle_callback = push_command;
  EXPECT_EQ(keyq_get_rawkey(), KEYQ_STRING);
  EXPECT_FALSE(keyq.raw_wait);
  EXPECT_FALSE(keyq.string_pending);
  idle_callback = nullptr;
  EXPECT_EQ(drain_queue(), "summarize\r");
}

// The toolbar's Clear --more-- Condition and the --more-- link end the raw
// wait with a blank and take nothing queued; outside a raw wait they leave
// nothing behind for the next line.
TEST_F(KeyQueueTest, EndingTheRawWaitGivesABlankAndLeavesTheQueue) {
  keyq_end_raw_wait();
  EXPECT_FALSE(keyq.string_pending);
  keyq_push_key('k');
  idle_callback = [](int) {
    keyq_end_raw_wait();
    return 0;
  };
  // A key waits already: the wait takes it, as an answer typed first.
  EXPECT_EQ(keyq_get_rawkey(), 'k');
  EXPECT_FALSE(keyq.string_pending);
  EXPECT_EQ(keyq_get_rawkey(), KEYQ_STRING);
  EXPECT_FALSE(keyq.raw_wait);
  EXPECT_FALSE(keyq.string_pending);
  idle_callback = nullptr;
  EXPECT_FALSE(keyq_not_empty());
}

TEST_F(KeyQueueTest, IdleWorkRunsWhileNothingWaitsUntilItIsDone) {
  static int calls;
  calls = 0;
  idle_callback = [](int count) {
    EXPECT_EQ(count, calls);
    if (++calls == 3) keyq_push_key('k');
    return calls < 3 ? 1 : 0;
  };
  EXPECT_EQ(keyq_get_key(), 'k');
  EXPECT_EQ(calls, 3);
}

TEST_F(KeyQueueTest, KeyTypedDuringTheAttentionWaitIsReturned) {
  input("q");
  EXPECT_EQ(keyq_get_key_attention("Nuvra needs attention"), 'q');
  keyq.restore_requested = true;
  EXPECT_EQ(keyq_get_key_attention("Done"), KEYQ_STRING);
  EXPECT_FALSE(keyq.restore_requested);
}

TEST_F(KeyQueueTest, PlainInputFoldsLineEndsIntoEnter) {
  input("a\r\nb\rc\n\td");
  end_input();
  std::string got;
  for (int i = 0; i < 9; ++i) got += (char)keyq_get_key();
  // The partial line "\td" ends at the end of input; then Enter for ever.
  EXPECT_EQ(got, "a\rb\rc\r d\r");
  EXPECT_TRUE(term_at_eof());
  EXPECT_EQ(keyq_get_key(), 13);
  EXPECT_EQ(keyq_get_key(), 13);
}

TEST_F(KeyQueueTest, CrLfSplitAcrossReadsIsOneEnter) {
  input("a\r");
  EXPECT_EQ(keyq_get_key(), 'a');
  EXPECT_EQ(keyq_get_key(), 13);
  input("\nb\n");
  EXPECT_EQ(keyq_get_key(), 'b');
  EXPECT_EQ(keyq_get_key(), 13);
}
