// The Viewer as the engine reaches it: whether help is filling a Viewer,
// the first open Viewer, and showing a link target in it.  Without a main
// window (a terminal) no Viewer window can open: links are handed to a tap,
// which tests record.
#pragma once

// Set while a link runs in any Viewer: one flag for all of them.
extern bool help_busy;

struct Viewer;
// The first open Viewer, or a new one.
Viewer *viewer_get();
// Runs link (a link text such as "\"file\", qtag") of the given kind in
// viewer (kind -1: parsed with help as the default, -2: with view as the
// default); true when a page was loaded.
bool viewer_goto(Viewer *viewer, const char *link, int kind);

// The first open Viewer, or null; the open Viewer whose name (or "#N",
// its number) is name, or null.
Viewer *viewer_first();
Viewer *viewer_find(const char *name);
// Closes the Viewer of that name; null or "_all" closes every Viewer.
void viewer_close(const char *name);
// Brings the Viewer forward; with print, also prints its window.
void viewer_activate(Viewer *viewer, bool print);

// The Help button of dialogs: the rest of the parse string as a topic
// (empty: the contents) shown as `view` shows it; 1 without doing anything in
// batch mode or while the help system is busy (after a box), else 0.
[[nodiscard]] int viewer_dialog_help();

// A tap sees every link a Viewer is asked to show while no Viewer window
// can open.
using viewer_goto_tap_fn = void (*)(void *user, const char *link, int kind);
void viewer_set_goto_tap(viewer_goto_tap_fn fn, void *user);
