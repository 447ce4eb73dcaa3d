// preserve and restore: a snapshot of the dataset that the end of the
// preserving do-file or program brings back.
#pragma once
#include <cstdint>

// Preserve number of the active snapshot of this level; -1 when none.
extern int32_t preserve_active;

// Restores the active snapshot: flags 1 plain (the end of a level), 3 with
// `not`, 5 keeping the snapshot; 0 for the command.
[[nodiscard]] int restore_do(int flags);
