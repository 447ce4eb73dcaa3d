// insheet: delimited text (tabs, commas or a chosen character) into an
// empty dataset, with column types and names found from the file.
#pragma once
#include <cstddef>
#include <cstdint>

[[nodiscard]] int insheet_cmd();
// Tests: the bytes of the runs the passes on the worker pool cut a file
// into (0 restores the default), so that a small file crosses many cuts.
void insheet_set_chunk_bytes(int64_t bytes);

// Whether a text (its first 246 bytes count) is one value for the Data
// Editor's cell box rather than a block: after leading blanks, a text
// with a double quote is one when the next double quote is its last
// character; any other is one without a tab, line feed or carriage return.
bool insheet_text_is_single(const char *text, size_t size);
// The same over the clipboard's text; false when it holds none.
bool insheet_clip_is_single();
// Pastes the clipboard's delimited text into the Data Editor from the cell
// at the column-list position and view row, the view (top row, left
// column) given for the refresh.  0 or a return code.
[[nodiscard]] int insheet_paste_into_editor(int32_t position, int32_t view_row, int32_t top,
                                            int32_t left);
