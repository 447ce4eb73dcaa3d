// Completion of a command's file name: made absolute against the current
// directory, and given the command's default extension when it has none.
#pragma once
#include <string>

// Longest completed file name.
constexpr int FNAME_MAX = 498;

// Makes name absolute in place: a name that begins with "/" or holds "://"
// stays; any other gets the current directory and "/" in front.  name holds
// FNAME_MAX + 1 bytes.  7197 (name unchanged) when the result would be
// longer than FNAME_MAX characters.
[[nodiscard]] int fname_absolute(char *name);
// Completes the command's file-name buffer (cmd_using): absolute, then "."
// and ext appended when the last component has no extension.  7197 when
// the result would be too long.
[[nodiscard]] int fname_default_ext(const char *ext);
// The name to show in messages for a file typed as typed and completed into
// completed: typed, with the extension when completion added one.
std::string fname_shown(const std::string &typed, const char *completed);
