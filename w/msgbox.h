// Message boxes on the terminal: printed to standard error, and handed to a
// tap so that tests can see them.  Start-up refusals are collected here
// before they are shown in one box.
#pragma once

// Shows a message box of the given kind (0 and 4 stop, 1 and 2 note, 3 and
// 5 question) whose lines are separated by "\n".  Nobody can answer on a
// terminal: returns 0 (OK) for stop and note boxes, 1 (No) for questions.
int stopbox_show(int kind, const char *text);

// With a text: collects one start-up message in the first of four empty
// slots; when all four are taken, they are shown first and the text becomes
// the only one.  With none: shows the collected messages (each cut to 79
// characters and at its first line end) in one stop box and empties the
// slots.  Nothing is shown when no message was collected.
void startup_msg(const char *text);

// A tap sees every box shown: its kind and its text.
using msgbox_tap_fn = void (*)(void *user, int kind, const char *text);
void msgbox_set_tap(msgbox_tap_fn fn, void *user);
