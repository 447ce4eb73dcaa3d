// The `set` and `log` extended macro functions: a setting's value and the
// state of the log as texts.
#pragma once

// Reads a setting's name (and, for the old `display` and `log` forms, the
// size's name) from the tokenizer and writes the setting's value into out
// (a line buffer).  198 for a name not in the list or words after it.
[[nodiscard]] int set_value_text(char *out);
// The unnamed log as text: its file name with nothing after the word, "on"
// or "off" after `on`.  From version 7 on it prints why it is gone and
// returns 198.
[[nodiscard]] int set_log_text(char *out);
