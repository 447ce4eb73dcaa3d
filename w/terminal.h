// Terminal back end of the console: turns standard input into bytes of the
// key queue.  On a terminal it reads raw keys and edits the line itself
// (cursor keys, recall of past commands); otherwise it reads plain bytes.
#pragma once
#include <cstdint>

// Takes fd as the console's input (standard input, 0, is the default) and
// forgets the end of input and any half-edited line.  Line editing is used
// when fd and standard output are both terminals.
void term_open(int fd);
// Leaves raw mode if it is on (the terminal gets its settings back).
void term_close();

// True once the input has ended.  From then on every wait pushes Enter,
// so a reader that keeps asking gets empty lines with this flag set.
bool term_at_eof();

// True when input or a signal wake-up waits to be handled (never blocks).
bool term_input_ready();

// Handles what the input holds: with block, first waits for input or a
// signal.  Complete lines (or, during a raw wait, single keys) go into the
// key queue; CR LF, lone CR and LF each push one Enter (13); a tab is typed
// as a blank.  At the end of input a partial line ends and Enter is pushed.
void term_pump(bool block);

// The prompt just printed before the line being typed (the editor redraws
// it on the terminal; empty when none was printed).
void term_set_prompt(const char *prompt);

// The simple beep: the bell on a terminal (nothing when neither standard
// error nor standard output is one).  Counted for tests.
void term_beep();
extern unsigned long term_beep_count;
