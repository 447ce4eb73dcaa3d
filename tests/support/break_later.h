// A Break that arrives while a command runs: SIGINT sent to the process
// after a delay, from a thread that blocks the signal itself, so that the
// engine's thread (the only other one that does not block it) takes it.
#pragma once
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

class BreakLater {
 public:
  explicit BreakLater(std::chrono::microseconds delay) {
    sigset_t set, old;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, &old);
    thread_ = std::thread([delay] {
      std::this_thread::sleep_for(delay);
      kill(getpid(), SIGINT);
    });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  ~BreakLater() { thread_.join(); }
  BreakLater(const BreakLater &) = delete;
  BreakLater &operator=(const BreakLater &) = delete;

 private:
  std::thread thread_;
};
