// The `more` and `beep` commands.
#pragma once

// more: shows the --more-- prompt now; returns the pending break code.
[[nodiscard]] int more_cmd();
// beep: sounds the error bell; returns 0.
[[nodiscard]] int beep_cmd();
