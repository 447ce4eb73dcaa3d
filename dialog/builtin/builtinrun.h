// What the built-in dialogs share: running a command line nested inside the
// command that opened them, and waiting for the user in the engine's own
// wait (never a loop that turns without an event).
#pragma once

// Runs text as a command at once: parsed from a line buffer of its own,
// dispatched, the variables it did not keep dropped, the output flushed.
// With echo the line is printed first in the text style.  The command's
// rc; 1004 ("command too long") when text does not fit a command line,
// 9710 without a line buffer.
[[nodiscard]] int builtin_run_command(const char *text, bool echo);
// True where no dialog windows can be made (batch mode, the terminal):
// the commands then say the request is ignored (8002) and succeed.
bool builtin_no_windows();
// One blocking turn of the back end's wait; false once the console's
// input has ended (nothing more can arrive, so the loop must end).
bool builtin_wait();
