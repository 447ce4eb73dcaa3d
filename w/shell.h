// Running a command through the system's command interpreter: the text as
// typed goes to S_SHELL (or /bin/sh) after "-c"; the engine waits for it.
#pragma once

// Runs text (null or empty: the interpreter alone, interactively) and waits
// for it.  8002 in batch mode (nothing run); 601 when the interpreter does
// not exist, 702 when it cannot be started, each after its message; else 0.
[[nodiscard]] int shell_run(const char *text);
