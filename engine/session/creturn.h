// The creturn list command: every system value c(name) under its heading,
// one a line, with a link to the help or the set command behind it.
#pragma once

// The handler of `creturn` (4): only `list` (1) and nothing after it, else
// "invalid syntax" (198).  0, or the pending Break code when the listing
// stopped early.
[[nodiscard]] int creturn_cmd();
