// Message boxes of the back end in force (on the terminal printed to
// standard error), each handed to a tap so that tests can see them.  Start-up refusals are collected here
// before they are shown in one box.
#pragma once
#include <cstdint>

// Kinds of box: 0 and 4 stop (error icon, OK), 1 and 2 note (information
// icon, OK), 3 and 5 question (Yes and No; 5 with No as the default).
enum : int { BOX_STOP = 0, BOX_NOTE = 1, BOX_QUESTION = 3, BOX_ABORT = 4, BOX_QUESTION_NO = 5 };

// Shows a box of the given kind; its text's lines end in CR LF or LF (an
// empty text is one empty line).  Returns 1 for a stop box, 0 for a note
// (OK is the only answer), 0 for Yes and 1 for No to a question: on a
// terminal one raw key answers (y or Y is Yes), elsewhere nobody can and
// the answer is No.  Any other kind returns 2 without a box.
int stopbox_show(int kind, const char *text);
// The terminal's box: the text on standard error (CR LF as one line end),
// the answer as stopbox_show describes.  The caption is not shown.
int msgbox_terminal_show(int kind, const char *caption, const char *text);

// A box owned by the main window (or by the window owner, a window id; 0
// is the main window) with the caption "Nuvra": the text is line1 and each
// further line after CR LF, up to the first empty or null one.  Returns
// what stopbox_show returns.
int stopbox(int kind, const char *line1, const char *line2 = nullptr,
            const char *line3 = nullptr, const char *line4 = nullptr);
int stopbox_owned(int kind, uint32_t owner, const char *line1, const char *line2 = nullptr,
                  const char *line3 = nullptr, const char *line4 = nullptr);

// A box with its own caption; the text's lines end in LF or CR LF.
int stopbox_caption(int kind, uint32_t owner, const char *caption, const char *text);
// The window that owns the box being shown: the owner given to
// stopbox_owned or stopbox_caption, 0 (the main window) for any other box.
// A back end puts the box over it.
uint32_t msgbox_owner();

// With a text: collects one start-up message in the first of four empty
// slots; when all four are taken, they are shown first and the text becomes
// the only one.  With none: shows the collected messages (each cut to 79
// characters and at its first line end) in one stop box and empties the
// slots.  Nothing is shown when no message was collected.
void startup_msg(const char *text);
// Set by the engine's start-up once a batch switch is read: nobody is there
// to close a box in a batch run, so the collected start-up messages go to
// standard error as on the terminal, even when windows exist.
extern bool startup_msg_batch;

// A tap sees every box shown: its kind and its text.
using msgbox_tap_fn = void (*)(void *user, int kind, const char *text);
void msgbox_set_tap(msgbox_tap_fn fn, void *user);
// Replaces the terminal as the source of the key that answers a question
// (a test's stand-in); null gives the terminal back.
void msgbox_set_key_source(int (*key)());
