// The printer queue through `lp`: the queue named by PRINTER, lp found on
// PATH, started with posix_spawnp and fed through a pipe.
#include "engine/session/lpqueue.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Finds out whether printing through lp is possible, starts it on a queue and collects its
// outcome. After a successful lp_start the caller writes the text to job->fd and must call
// lp_finish, which closes the pipe and reaps the child.
extern char **environ;

namespace {

// True when an executable named lp is on PATH.
bool lp_found() {
  const char *p = std::getenv("PATH");
  while (p) {
    const char *colon = std::strchr(p, ':');
    const int len = colon ? (int)(colon - p) : (int)std::strlen(p);
    char name[4096];
    // An empty PATH element means the current directory.
    if (len) snprintf(name, sizeof name, "%.*s/lp", len, p);
    else snprintf(name, sizeof name, "./lp");
    struct stat st;
    if (stat(name, &st) == 0 && S_ISREG(st.st_mode) && access(name, X_OK) == 0) return true;
    p = colon ? colon + 1 : nullptr;
  }
  return false;
}

}  // namespace

const char *lp_queue() {
  const char *queue = std::getenv("PRINTER");
  return queue && queue[0] && lp_found() ? queue : nullptr;
}

bool lp_start(LpJob *job, const char *queue) {
  int fds[2];
  // Close-on-exec keeps the write end out of lp, which would otherwise never see its input end.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  char *const argv[] = {const_cast<char *>("lp"), const_cast<char *>("-d"), const_cast<char *>(queue), nullptr};
  pid_t pid;
  const int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    return false;
  }
  job->pid = pid;
  job->fd = fds[1];
  return true;
}

bool lp_finish(LpJob *job, bool give_up) {
  if (job->pid < 0) return false;
  // The signal goes before the close, so that lp does not take the cut-off text for a complete
  // job.
  if (give_up) kill(job->pid, SIGTERM);
  // Must precede waitpid: lp reads until the pipe closes, and both would wait forever.
  if (job->fd >= 0) close(job->fd);
  job->fd = -1;
  int status = 0;
  while (waitpid(job->pid, &status, 0) < 0 && errno == EINTR) {
  }
  job->pid = -1;
  return !give_up && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
