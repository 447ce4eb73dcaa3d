// The _parse command: subcommands that take apart and rebuild argument
// texts held in locals of the calling program: comma, expand, combop, and
// the option-list rewrites canonicalize, combine, factor, factordot and
// expandarg.
#pragma once
#include <cstddef>
#include <string>

// _parse subcommand ...: dispatches by the subcommand word; 197 for any
// other word.
[[nodiscard]] int parse_cmd_family();

// Scanning helpers shared by the subcommands (exposed for the unit tests).
// The end of the balanced item that starts at pos (a compound or plain
// quoted string, or a group in parentheses or brackets); on an unbalanced
// item prints its message and returns npos with *rc 198.
size_t parsefam_item_end(const std::string &text, size_t pos, int *rc);
// The first comma outside balanced items, npos when none.
size_t parsefam_find_comma(const std::string &text);
