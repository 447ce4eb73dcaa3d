// The two ways the window front end hands commands to the engine (queued as
// if typed, or run at once while the engine is idle), the command-line
// buffer, the Review history of past commands and the "last command" store
// of the old graph commands.
#pragma once
#include <cstddef>
#include <cstdint>

// The command-line buffer (line_bufsize bytes): the line being executed and
// the tokenizer's parse string.  Made by review_init.
extern char *cmd_line;

// Makes the command-line buffer and the Review history; true on failure
// (nothing kept).  used_out gets the bytes taken.
[[nodiscard]] bool review_init(uint32_t *used_out);
void review_free();
// Appends a command to the history (and to the Review window).
void review_add(const char *text, int typed);
// Copies the n-th most recent entry (0 the newest) into dst, at most len - 1
// characters; false with dst empty when there is none.
bool review_get(int n, char *dst, size_t len);
bool review_get_line(int n);

// Queues a command as if typed: the byte 255 first when not visible, the
// text, then Enter; false, with a beep and nothing queued, when the key
// queue has no room for all of it.
bool submit_command(const char *text, bool visible);
// Runs one command at once, without macro expansion or Review entry and
// with polling off; false, running nothing, while a line executes or
// another such command runs.  rc_out (may be null) gets its rc.
bool run_command_now(const char *text, int *rc_out, bool echo);

// The old graph commands' memory of their last arguments: a non-empty rest
// of line replaces them; an empty one rebuilds the line from them.
[[nodiscard]] int cmd_recall(const char *name);
