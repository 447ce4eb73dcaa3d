// The `type` command and its synonym `cat`: a file shown in the Results
// pane as Qtag (Qtag and help files) or as plain text.
#pragma once

// type FILENAME [, asis qtag starbang showtabs]: 0, the file's code, 198
// for a refused option, 1 after Break.
[[nodiscard]] int type_cmd();

// Shows the file at path as Qtag text in the current stream, read in
// 512-byte blocks (each one poll step) when output is shown, only opened and
// closed under `quietly`.  0, the open's code, or 1 after Break.
[[nodiscard]] int type_show_qtag(const char *path);
