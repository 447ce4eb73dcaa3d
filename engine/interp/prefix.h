// The prefix commands: quietly, noisily, capture, break and nobreak run the
// rest of their line as a command of its own with one piece of interpreter
// state changed for its duration; also push, which adds to the history.
#pragma once
#include <cstdint>

// The return code of the last command run under `capture` (the `_rc` value).
extern int32_t capture_rc;
// How many `capture` prefixes are running their command now: above 0, a
// Break will be cleared when the innermost ends.
extern int32_t capture_depth;

// Output levels the prefixes set: quietly shows errors and input only,
// capture shows nothing.
constexpr unsigned char OUT_LEVEL_QUIET = 3;
constexpr unsigned char OUT_LEVEL_CAPTURE = 5;

// quietly (flag 1) and noisily (flag 0): the command's rc.  A level the
// command sets itself stays after it.
[[nodiscard]] int prefix_quietly(int flag);
// capture: the command's rc goes to capture_rc (a Break inside it is
// consumed); always 0.
[[nodiscard]] int prefix_capture();
// break (flag 1) and nobreak (flag 0): the command's rc.
[[nodiscard]] int prefix_break(int flag);
// push: the rest of the line, when not empty, to the Review history.
[[nodiscard]] int push_cmd();

// Table handlers.
[[nodiscard]] int quietly_cmd();
[[nodiscard]] int noisily_cmd();
[[nodiscard]] int capture_cmd();
[[nodiscard]] int break_cmd();
[[nodiscard]] int nobreak_cmd();
