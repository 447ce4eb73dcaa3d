// Quoting a path for a command line that the macro expander reads, so that
// double quotes, backquotes, "$" and backslashes in it cannot change the
// command: the one routine every producer of such commands uses.
#pragma once
#include <string>
#include <string_view>

// A path holding none of `"`, a backquote, `$` or `\` goes in plain double
// quotes; any other goes in compound quotes with a backslash before each
// `$` and backquote.  A path the expander would still read otherwise (one
// holding `"'` or a backquote before `"`, a byte below 32, or `\` directly
// before `$`, a backquote or another `\`) is refused: a stop box naming it,
// and 198.  0 with the quoted text in out.
[[nodiscard]] int cmdquote_path(std::string_view path, std::string &out);
