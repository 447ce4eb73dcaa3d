// The `set` and `log` extended macro functions: a setting's value and the
// state of the log as texts.
#pragma once

// Reads a setting's name from the tokenizer and writes its current value
// into out (a line buffer); 198 when no name follows.
[[nodiscard]] int set_value_text(char *out);
// The state of the log into out.  Answers as a command not written yet
// until logs are kept.
[[nodiscard]] int log_state_text(char *out);
