// The window command: message boxes, and the hand-over of its other
// subcommands to the dialog system and the application shell.
#pragma once

// window SUBCOMMAND ...: 198 without one, 101 for a word that is none.
[[nodiscard]] int window_cmd();

// window stopbox KIND ["line" ...]: in batch mode "request ignored because
// of batch mode" and 0; otherwise the box's answer (0 OK or Yes, 1 stop or
// No).  198 without a kind and 101 for another word, each reported only
// when noisy.
[[nodiscard]] int window_stopbox(bool noisy);
[[nodiscard]] int window_stopbox_owned(const void *owner, bool noisy);
