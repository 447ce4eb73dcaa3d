// Break with real signals, the poll's time limit, and start-up messages.
#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

#include "console_fixture.h"
#include "engine/session/settings.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

using PumpTest = ConsoleTest;

static bool signal_pipe_holds_a_byte() {
  pollfd p{pump_signal_fd(), POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

TEST_F(PumpTest, SignalsRequestABreakOrDeferItWhileDisallowed) {
  for (int sig : {SIGINT, SIGTERM}) {
    break_pending = 0;
    ASSERT_EQ(kill(getpid(), sig), 0);
    EXPECT_EQ(break_pending, 1) << sig;
    EXPECT_EQ(break_deferred, 0) << sig;

    break_pending = 0;
    EXPECT_TRUE(break_allow(false));
    ASSERT_EQ(kill(getpid(), sig), 0);
    EXPECT_EQ(break_pending, 0) << sig;
    EXPECT_EQ(break_deferred, 1) << sig;
    EXPECT_FALSE(break_allow(true));
    EXPECT_EQ(break_pending, 1) << sig;
    EXPECT_EQ(break_deferred, 0) << sig;
  }
}

// What the termination fallback saw, written from the signal handler.
static volatile sig_atomic_t fallback_calls = 0;
static volatile sig_atomic_t fallback_waits = 0;       // calls told they may wait
static volatile sig_atomic_t fallback_off_main = 0;    // calls on another thread
static volatile sig_atomic_t fallback_after_last = 0;  // calls after the last one
static pid_t main_tid = 0;

static void record_fallback(bool can_wait) {
  if (fallback_waits < fallback_calls) fallback_after_last = 1;
  fallback_calls = fallback_calls + 1;
  if (can_wait) fallback_waits = fallback_waits + 1;
  if (gettid() != main_tid) fallback_off_main = 1;
  // Told it can wait no longer it would end the program; here the
  // watchdog is stood down instead.
  if (!can_wait) break_term_begun();
}

// A termination request that no poll takes up: the watchdog's signal comes
// on the main thread, although another thread that blocks no signal runs,
// and finds the engine in a computation that polls nothing; a fallback
// that waits is called again, and finally told it may wait no longer.
TEST_F(PumpTest, TerminationThatNoPollTakesUpRunsTheFallbackOnTheMainThread) {
  main_tid = gettid();
  std::atomic<bool> stop{false};
  std::thread other([&stop] {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  break_set_term_fallback(record_fallback);
  ASSERT_EQ(kill(getpid(), SIGTERM), 0);
  // Computes without a poll, for at most a minute of a loaded machine.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fallback_waits == fallback_calls && std::chrono::steady_clock::now() < until) {
  }
  stop = true;
  other.join();
  break_set_term_fallback(nullptr);
  EXPECT_GT(fallback_calls, fallback_waits) << "never told to end";
  EXPECT_GT(fallback_waits, 0);
  EXPECT_EQ(fallback_off_main, 0);
  // Stood down, it calls no more.
  const int calls = fallback_calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(fallback_calls, calls);
  EXPECT_EQ(fallback_after_last, 0);
  break_pending = 0;
}

TEST_F(PumpTest, BreakAllowMovesAPendingRequestAndKeepsASameState) {
  EXPECT_TRUE(break_allow(true));  // unchanged, previous returned
  EXPECT_EQ(break_allowed, 1);
  break_pending = 1;
  EXPECT_TRUE(break_allow(false));
  EXPECT_EQ(break_pending, 0);
  EXPECT_EQ(break_deferred, 1);
  EXPECT_FALSE(break_allow(false));
  EXPECT_EQ(break_deferred, 1);
  EXPECT_FALSE(break_allow(true));
  EXPECT_EQ(break_pending, 1);
}

struct Boxes {
  std::vector<std::pair<int, std::string>> shown;
  Boxes() {
    msgbox_set_tap([](void *u, int kind, const char *text) {
      static_cast<Boxes *>(u)->shown.emplace_back(kind, text);
    }, this);
  }
  ~Boxes() { msgbox_set_tap(nullptr, nullptr); }
};

TEST_F(PumpTest, BreakCommandWhileDisallowedSaysSoAndRecordsNothing) {
  Boxes boxes;
  (void)break_allow(false);
  break_request();
  EXPECT_EQ(break_pending, 0);
  EXPECT_EQ(break_deferred, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].second, "Break disallowed at this time");
  (void)break_allow(true);
  EXPECT_EQ(break_pending, 0);
  break_request();
  EXPECT_EQ(break_pending, 1);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(PumpTest, PollsWithinPolltimeDrainNothingButResetTheCounter) {
  const int32_t saved = polltime;
  polltime = 1000000;
  last_poll_tick = pump_tick() - (uint32_t)polltime - 1;
  raise(SIGINT);
  ASSERT_TRUE(signal_pipe_holds_a_byte());
  poll_counter = 7;
  pump_timed_drain();  // due: drains
  EXPECT_EQ(poll_counter, 0);
  EXPECT_FALSE(signal_pipe_holds_a_byte());
  const uint32_t tick = last_poll_tick;

  raise(SIGINT);
  poll_counter = 3;
  pump_timed_drain();  // within polltime: nothing drained
  EXPECT_EQ(poll_counter, 0);
  EXPECT_EQ(last_poll_tick, tick);
  EXPECT_TRUE(signal_pipe_holds_a_byte());

  pump_immediate_drain();  // a signal came in: drained at once
  EXPECT_FALSE(signal_pipe_holds_a_byte());
  EXPECT_EQ(last_poll_tick, tick);
  polltime = saved;
}

TEST_F(PumpTest, OnTheTerminalADueDrainWaitsForASignal) {
  ASSERT_EQ(ui().drain, &pump_signal_drain);
  last_poll_tick = pump_tick() - (uint32_t)polltime - 1;
  raise(SIGINT);
  pump_timed_drain();  // the signal is drained
  ASSERT_FALSE(signal_pipe_holds_a_byte());
  break_pending = 0;

  last_poll_tick = pump_tick() - (uint32_t)polltime - 1;
  const uint32_t tick = last_poll_tick;
  poll_counter = 5;
  pump_timed_drain();  // due, but no signal came: nothing to drain
  EXPECT_EQ(poll_counter, 0);
  EXPECT_EQ(last_poll_tick, tick);

  raise(SIGINT);
  pump_timed_drain();
  EXPECT_FALSE(signal_pipe_holds_a_byte());
  EXPECT_NE(last_poll_tick, tick);
  break_pending = 0;
}

TEST_F(PumpTest, ModalLoopsAndSynchronousCommandsStopThePump) {
  last_poll_tick = pump_tick() - (uint32_t)polltime - 1;
  const uint32_t tick = last_poll_tick;
  modal_loop_level = 1;
  poll_counter = 9;
  pump_timed_drain();
  pump_immediate_drain();
  EXPECT_EQ(poll_counter, 9);
  EXPECT_EQ(last_poll_tick, tick);
  modal_loop_level = 0;
  command_now_active = true;
  pump_immediate_drain();
  EXPECT_EQ(poll_counter, 9);
  command_now_active = false;
}

TEST_F(PumpTest, ClosedPipeIsAShortWriteNotTheEnd) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[0]);
  errno = 0;
  EXPECT_EQ(write(p[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(p[1]);
}

TEST(StartupMessages, CollectFourShowTogetherAndOverflow) {
  Boxes boxes;
  startup_msg(nullptr);
  EXPECT_TRUE(boxes.shown.empty());  // nothing collected, nothing shown
  const std::string longer(100, 'y');
  startup_msg("/b specified with no command\n");
  startup_msg("two\rrest");
  startup_msg(longer.c_str());
  startup_msg("four");
  EXPECT_TRUE(boxes.shown.empty());
  startup_msg("five");  // the four are shown first
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].first, 0);
  EXPECT_EQ(boxes.shown[0].second,
            "/b specified with no command\ntwo\n" + std::string(79, 'y') + "\nfour");
  startup_msg(nullptr);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].second, "five");
  startup_msg(nullptr);  // shown slots are emptied
  EXPECT_EQ(boxes.shown.size(), 2u);
}
