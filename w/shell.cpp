// The shell escape and winexec.  The output is flushed first so that the
// child's lines follow the engine's.  `shell` hands the text to the
// interpreter as one argument, never quoted, joined or rewritten; while it
// waits, a window front end waits on the child's process descriptor among
// its other events, so that the windows stay painted without a busy loop.
// `winexec` splits its text into words and leaves the child running; a
// SIGCHLD handler reaps the children it started.
#include "w/shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/mainloop.h"
#include "w/bootstrap.h"
#include "w/uibackend.h"

extern char **environ;

namespace {

// The children winexec started and has not reaped yet.  The SIGCHLD
// handler reaps only these, so that the waits of `shell` and of the
// engine's other children are never robbed of their child.
constexpr int CHILD_SLOTS = 64;
volatile sig_atomic_t child_pids[CHILD_SLOTS];

void reap_children() {
  const int saved = errno;
  for (int i = 0; i < CHILD_SLOTS; ++i) {
    const pid_t pid = child_pids[i];
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) != 0) child_pids[i] = 0;
  }
  errno = saved;
}

void on_sigchld(int) { reap_children(); }

void install_reaper() {
  static bool installed = false;
  if (installed) return;
  struct sigaction sa {};
  sa.sa_handler = on_sigchld;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  if (sigaction(SIGCHLD, &sa, nullptr) == 0) installed = true;
}

// Keeps pid for the reaper; false when every slot is taken (the caller
// then reaps what has ended and tries again).
bool keep_child(pid_t pid) {
  for (int i = 0; i < CHILD_SLOTS; ++i)
    if (child_pids[i] == 0) {
      child_pids[i] = pid;
      return true;
    }
  return false;
}

// Waits for the child to end.  A back end that can wait on a descriptor
// among its events is given the child's pidfd; the terminal blocks.
void wait_child(pid_t pid) {
  const int pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
  if (pidfd >= 0) {
    if (ui().wait_fd) ui().wait_fd(pidfd);
    close(pidfd);
  }
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void show_command_window(bool on) {
  if (console_windows.command && ui().control_set_visible)
    ui().control_set_visible(console_windows.command, on);
}

}  // namespace

int shell_run(const char *text) {
  if (eng_batch_flag) return err_report(8002);
  out_flush();
  fflush(stdout);
  const char *configured = macro_find("S_SHELL");
  const std::string shell = configured && configured[0] ? configured : "/bin/sh";
  std::string dash_c = "-c";
  std::string body = text ? text : "";
  char *argv[4] = {const_cast<char *>(shell.c_str()), nullptr, nullptr, nullptr};
  if (!body.empty()) {
    argv[1] = dash_c.data();
    argv[2] = body.data();
  }
  pid_t pid;
  const int err = posix_spawnp(&pid, shell.c_str(), nullptr, nullptr, argv, environ);
  if (err == ENOENT) return file_error(601, shell.c_str());
  if (err != 0) return err_report(702);
  show_command_window(false);
  wait_child(pid);
  show_command_window(true);
  return 0;
}

std::vector<std::string> winexec_words(const char *text) {
  std::vector<std::string> words;
  const char *p = text ? text : "";
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string w;
    while (*p && *p != ' ' && *p != '\t') {
      if (*p != '"') {
        w += *p++;
        continue;
      }
      const char *q = p + 1;
      while (*q && *q != '"') ++q;
      w.append(p + 1, q);
      p = *q ? q + 1 : q;
    }
    words.push_back(std::move(w));
  }
  return words;
}

int winexec_run(const char *text, pid_t *pid_out) {
  if (eng_batch_flag) return err_report(8002);
  std::vector<std::string> words = winexec_words(text);
  if (words.empty()) return err_report(198);
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  out_flush();
  fflush(stdout);
  install_reaper();
  // SIGCHLD waits until the child is in a slot, so that a child that ends
  // at once is still reaped.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigprocmask(SIG_BLOCK, &block, &old);
  reap_children();
  pid_t pid;
  const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (err == 0 && !keep_child(pid)) {
    // Every slot holds a running child: this one is reaped by the next
    // start that finds a free slot, or by the exit.
    reap_children();
    (void)keep_child(pid);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (err == ENOENT) return file_error(601, text);
  if (err == ENOEXEC) {
    out_line_in(OUT_ERROR, {text, " is not a Windows executable."});
    return err_report(9000);
  }
  if (err != 0) return err_report(702);
  if (pid_out) *pid_out = pid;
  return 0;
}

int winexec_cmd() { return winexec_run(tok_skip_blanks()); }
