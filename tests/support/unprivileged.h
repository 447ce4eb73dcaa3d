// Runs a check as a user without privileges, for tests of refused writes:
// as root every permission check passes, so the check runs in a child
// process that has switched to the unprivileged user "nobody" (65534).
#pragma once
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs fn (which returns an exit status of 0 to 255) as the unprivileged
// user and returns its status; -1 when the switch of user is impossible.
// Without root fn simply runs here.
inline int run_unprivileged(const std::function<int()> &fn) {
  if (geteuid() != 0) return fn();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(254);
    _exit(fn());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  int rc = WEXITSTATUS(status);
  return rc == 254 ? -1 : rc;
}
