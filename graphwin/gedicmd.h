// The `_gedi` command of the graph editing programs.
#pragma once

// Reads the subcommand and its arguments from the tokenizer; 0, or the
// code of the refusal (101, 198, 199, 1, the nothing-more check's or the
// dialog's).
[[nodiscard]] int gedi_cmd();
