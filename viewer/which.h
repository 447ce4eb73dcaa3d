// The `which` command: a command word's built-in name or ado-files, or a
// file of the system's own kinds along the ado path, with its version lines.
#pragma once

// which NAME [, all].  610 for a file kind that is not the system's own,
// 111 when nothing is found, a file's code, 1 on Break.
[[nodiscard]] int which_entry();
