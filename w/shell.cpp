// The shell escape's process: the output is flushed first so that the
// child's lines follow the engine's, then the interpreter is spawned with
// the text as one argument, never quoted, joined or rewritten.
#include "w/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "engine/core/errors.h"
#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/mainloop.h"

extern char **environ;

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
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}
