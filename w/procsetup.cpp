// The set-up of the process shared by the console and windowed programs.
#include "w/procsetup.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/session/prefs.h"
#include "engine/session/startup.h"
#include "graphics/core/gdevrec.h"
#include "graphics/core/gphctx.h"

// A closed standard descriptor would be taken by the first file the engine
// opens, and output meant for the terminal would land in that file.
static void reopen_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

void process_setup() {
  reopen_standard_descriptors();
  // A session without a temporary folder still runs; commands that need
  // temporary files report it themselves.
  (void)tmp_dir_check();
  // The preference groups come before the engine starts, as the window
  // front end loads them before it hands over.
  prefs_defaults();
  prefs_load();
  // The built-in graph context, once; the trace seam of the recording
  // device may take it over.
  gph_builtin_init();
  gdev_rec_from_env();
}
