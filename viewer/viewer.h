// The Viewer as the engine reaches it: whether help is filling a Viewer,
// the first open Viewer, and showing a link target in it.  A terminal has
// no Viewer windows: none is ever open, and links are handed to a tap,
// which tests record.
#pragma once

// Set while the help system fills a Viewer.
extern bool help_busy;

struct Viewer;
// The first open Viewer, or a new one; null when none can be had.
Viewer *viewer_get();
// Shows the target of link (a link text such as "\"file\", qtag") of the
// given kind in viewer.
void viewer_goto(Viewer *viewer, const char *link, int kind);

// The first open Viewer, or null; the open Viewer whose title (or "#N",
// its number) is name, or null.
Viewer *viewer_first();
Viewer *viewer_find(const char *name);
// Closes the Viewer of that name (the first one for null).
void viewer_close(const char *name);
// Brings the Viewer forward; with print, also prints its window.
void viewer_activate(Viewer *viewer, bool print);

// A tap sees every link a Viewer is asked to show.
using viewer_goto_tap_fn = void (*)(void *user, const char *link, int kind);
void viewer_set_goto_tap(viewer_goto_tap_fn fn, void *user);
