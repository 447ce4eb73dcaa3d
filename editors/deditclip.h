// What the Data Editor offers the delimited-text reader for a paste: the
// clipboard's text read like a file (a copy taken when it is opened), the
// variables and observations behind the grid's cells, and the refresh.
#pragma once
#include <cstdint>
#include <string>

#include "w/uibackend.h"

// Takes a copy of the clipboard's text (up to its first zero byte); false
// when it holds none.  Sizes and positions are 64-bit.
bool dedit_clip_open(UiId window);
void dedit_clip_close();
// Copies up to n bytes from the position on and advances; 0 at the end.
int64_t dedit_clip_read(char *buffer, int64_t n);
// origin 0 from the start, 1 from the position, 2 the end; a position
// outside the text keeps the old one.  Returns the position.
int64_t dedit_clip_seek(int64_t offset, int origin);

int dedit_column_variable(int32_t position);
int32_t dedit_row_to_obs(int32_t row);
std::string dedit_cell_text(int var, int32_t obs);
void dedit_notify_change(int flags, int32_t old_top, int32_t old_left);
