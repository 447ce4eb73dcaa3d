// Selection tests of a text pane, and the columns of a table copied as
// cells: a mask of the columns that hold content in any selected line, the
// cell boundaries derived from it, and each line rewritten with tabs.
#include "viewer/tabcopy.h"

#include <algorithm>
#include <cstring>

#include "engine/output/pane.h"

// Answers whether a line or cell lies in the pane's selection, both ends included and in either
// drag direction, and turns table lines into tab-separated cells. Copying takes two passes:
// table_mask_clear, then table_mask_add for every selected line, then table_column_map, and only
// then table_cells on each line, since a column is a gap only if no line has content there.
bool pane_line_selected(const OutputPane *pane, int32_t line) {
  const PaneSelection &s = pane->sel;
  if (!s.active) return false;
  return line >= std::min(s.anchor_line, s.end_line) && line <= std::max(s.anchor_line, s.end_line);
}

bool pane_cell_selected(const OutputPane *pane, int32_t column, int32_t line) {
  const PaneSelection &s = pane->sel;
  if (!pane_line_selected(pane, line)) return false;
  // A column outside 0..255 stands for the end of the line.
  auto col = [](int32_t c) { return c < 0 || c > 255 ? 255 : c; };
  if (s.anchor_line == s.end_line) {
    // On a single line a negative anchor means the line's start, but a negative end means its end:
    // anchor -1 with end 5 selects columns 0 to 5.
    int32_t a = s.anchor_col < 0 ? 0 : col(s.anchor_col), b = col(s.end_col);
    return column >= std::min(a, b) && column <= std::max(a, b);
  }
  const bool anchor_first = s.anchor_line < s.end_line;
  const int32_t start_line = anchor_first ? s.anchor_line : s.end_line;
  const int32_t start_col = col(anchor_first ? s.anchor_col : s.end_col);
  const int32_t end_col = col(anchor_first ? s.end_col : s.anchor_col);
  if (line == start_line) return column >= start_col;
  if (line == std::max(s.anchor_line, s.end_line)) return column <= end_col;
  return true;
}

void table_mask_clear(char *mask) { memset(mask, ' ', TABLE_MASK_SIZE); }

void table_mask_add(char *mask, const unsigned char *text, int len, int bar_option) {
  const bool rule = len > 0 && text[0] == '-';
  for (int i = 0; i < len && i < TABLE_MASK_SIZE; ++i) {
    const unsigned char c = text[i];
    if (mask[i] == '.' || c == ' ') continue;
    if (rule && (c == '-' || c == '+')) continue;
    if (c == '|' && bar_option != 2) continue;
    mask[i] = '.';
  }
}

void table_column_map(const char *mask, unsigned char *map) {
  // Starting inside a gap marks leading blanks 2, so they make no empty first cell: the mask "  ..
  // .." maps to 2 2 0 0 1 2 0 0.
  bool gap = mask[0] == ' ';
  for (int i = 0; i < TABLE_MASK_SIZE; ++i) {
    if (mask[i] == '.') {
      map[i] = 0;
      gap = false;
    } else {
      map[i] = gap ? 2 : 1;
      gap = true;
    }
  }
}

static bool bar_removed(const unsigned char *t, int len, int i, int bar_option) {
  if (bar_option == 1) return true;
  if (bar_option != 3) return false;
  const bool before = i == 0 || t[i - 1] == ' ';
  const bool after = i == len - 1 || t[i + 1] == ' ';
  return before && after;
}

int table_cells(const unsigned char *map, unsigned char *text, int len, int bar_option) {
  if (len > TABLE_MASK_SIZE) len = TABLE_MASK_SIZE;
  unsigned char copy[TABLE_MASK_SIZE];
  // bar_removed looks at the character before a bar, which may already be overwritten in text.
  memcpy(copy, text, (size_t)len);
  int out = 0;
  int cell_start = 0;
  int blank_start = -1;
  bool content = false;
  bool rule = len >= 2 && copy[0] == '-' && copy[1] == '-';
  auto new_cell = [&]() {
    text[out++] = '\t';
    cell_start = out;
    blank_start = -1;
    content = false;
  };
  for (int i = 0; i < len; ++i) {
    const unsigned char c = copy[i];
    if (rule) {
      if (c == '-' || c == '+') {
        if (map[i] == 1) new_cell();
        continue;
      }
      rule = false;
    }
    // A gap's first column becomes the tab, and blanks before it are dropped: "ab  cd" with map 0
    // 0 1 2 0 0 gives "ab", a tab, "cd", length 5. The last character starts no cell, which avoids
    // a trailing tab.
    if (map[i] == 1 && i != len - 1) {
      if (blank_start >= 0) out = blank_start;
      new_cell();
      continue;
    }
    if (c == ' ') {
      if (blank_start < 0) blank_start = out;
      text[out++] = c;
      continue;
    }
    if (c == '|' && bar_removed(copy, len, i, bar_option)) continue;
    // The first content character moves back to the cell's start, discarding leading blanks.
    if (!content) out = cell_start;
    content = true;
    blank_start = -1;
    text[out++] = c;
  }
  return out;
}
