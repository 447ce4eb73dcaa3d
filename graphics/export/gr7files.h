// Graph files of the older formats drawn side by side (graph7 using), and
// the as-is files of the current format saved from and replayed into a
// graph (_asis save, _asis use).
#pragma once
#include <cstdint>

// The graph using form of the older graph command, the tokenizer standing
// after "using".
[[nodiscard]] int gr7_using();
// The _asis command.
[[nodiscard]] int asis_cmd();
[[nodiscard]] int asis_use(const char *filename);
[[nodiscard]] int asis_save(const char *filename, bool replace);
