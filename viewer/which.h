// The `which` command: a command word's built-in name or ado-files, or a
// file of the system's own kinds along the ado path, with its version lines.
#pragma once

// which NAME [, all].  610 for a file kind that is not the system's own,
// 111 when nothing is found, a file's code, 1 on Break.
[[nodiscard]] int which_entry();

// The parse of `which` and `type`: the rest of the line as if "using" stood
// before it, so a file name is required into cmd_using, options allowed,
// and a variable list, if, in, =exp and weights refused.  cmd_parse's code.
[[nodiscard]] int which_parse_using();
