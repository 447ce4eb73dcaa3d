// The remembered arguments of a command: typed alone, the command runs
// again with the arguments it was last given.
#pragma once

// A non-empty rest of the line is stored under name; an empty rest is
// replaced by the stored text (when there is one) and read from its start.
// 0, or 909 (said) when the heap refuses to keep the text.
[[nodiscard]] int cmd_remember(const char *name);
