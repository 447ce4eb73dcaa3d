// Where the Haver Analytics client library is loaded from.
#pragma once

constexpr int HAVER_PATH_MAX = 498;
// The library's location, "" when none is set.
extern char haver_dll[HAVER_PATH_MAX + 1];

// When the file exists, takes path (cut to 498 characters) as the location
// and returns 0; otherwise prints, in the error class, a newline, the path,
// " is not a valid path." and a newline, clears the location and returns 601.
[[nodiscard]] int haver_set_dll(const char *path);
