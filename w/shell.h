// Starting programs: `shell` runs the text through the system's command
// interpreter (S_SHELL or /bin/sh, after "-c") and waits for it; `winexec`
// starts the program its words name and returns at once.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Runs text (null or empty: the interpreter alone, interactively) and waits
// for it.  8002 in batch mode (nothing run); 601 when the interpreter does
// not exist, 702 when it cannot be started, each after its message; else 0.
// While it waits, a window front end keeps handling its events.
[[nodiscard]] int shell_run(const char *text);

// Starts the program of text's words (blanks separate, double quotes group)
// without waiting; the child is reaped when it ends, so none is left a
// zombie.  8002 in batch mode; 198 without a word; 601 (the file layer's
// message) when the program is not found; 9000 after "TEXT is not a Windows
// executable." when it is no program; 702 when it cannot be started; else
// 0, with its process id in *pid when given.
[[nodiscard]] int winexec_run(const char *text, pid_t *pid = nullptr);

// The words of a winexec text: blanks separate, double quotes group (an
// open quote runs to the end).
std::vector<std::string> winexec_words(const char *text);

[[nodiscard]] int winexec_cmd();
