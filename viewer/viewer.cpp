// The Viewer on a terminal: there is one Viewer record and no window, so a
// link shown in it reaches only the tap.
#include "viewer/viewer.h"

bool help_busy = false;

struct Viewer {
  int number;
};

static Viewer terminal_viewer{1};
static viewer_goto_tap_fn goto_tap = nullptr;
static void *goto_user = nullptr;

Viewer *viewer_get() { return &terminal_viewer; }

void viewer_goto(Viewer *viewer, const char *link, int kind) {
  if (viewer && goto_tap) goto_tap(goto_user, link, kind);
}

void viewer_set_goto_tap(viewer_goto_tap_fn fn, void *user) {
  goto_tap = fn;
  goto_user = user;
}

// No Viewer window is ever open on a terminal.
Viewer *viewer_first() { return nullptr; }
Viewer *viewer_find(const char *) { return nullptr; }
void viewer_close(const char *) {}
void viewer_activate(Viewer *, bool) {}
