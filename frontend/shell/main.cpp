// The program wnuvra: the windowed program.  Without a display it says so
// and ends, before the toolkit would abort.
#include <cstdio>
#include <cstdlib>

#include "frontend/shell/nuvraapp.h"
#include "w/procsetup.h"

static bool has_display() {
  for (const char *var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char *v = std::getenv(var); v && *v) return true;
  return false;
}

int main(int argc, char **argv) {
  if (!has_display()) {
    std::fputs("wnuvra: no display; use nuvra at a terminal\n", stderr);
    return 1;
  }
  process_setup();
  NuvraApp app(argc, argv);
  int rc;
  if (app.InitInstance()) rc = app.Run();
  else rc = app.command_line().shell_command != CMDLINE_FILE_NEW ? 0 : 1;
  app.ExitInstance();
  return rc;
}
