// The Data Editor's clipboard: a block of cells copied as tab-separated
// text, the cell box's text copied without a block, a single value pasted
// into the box, a block handed to the delimited-text reader, and the
// reader's view of the clipboard's text.
#include <algorithm>
#include <cstring>
#include <new>

#include "editors/dedit.h"
#include "editors/deditclip.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/valuelabels.h"
#include "engine/datacmd/insheet.h"
#include "engine/output/numfmt.h"
#include "w/msgbox.h"
#include "w/prefsdlg.h"

namespace {

EditorState &st() { return *dedit_state(); }

// The most text one clipboard block takes: the toolkit's text is counted
// in 32 bits.
constexpr int64_t CLIP_MAX = INT32_MAX - 1;
constexpr size_t BOX_MAX = 244;  // characters the cell box holds

struct ClipReader {
  std::string text;
  int64_t pos = 0, size = 0;
  bool open = false;
};
ClipReader clip;

void refuse_copy() {
  (void)stopbox_owned(BOX_STOP, dedit_state() ? st().frame : 0, "The Window clipboard will not accept",
                      "the amount of data you are trying to paste");
}

void put_clipboard(const std::string &text) {
  if (!ui().clipboard_set_text || !ui().clipboard_set_text(text.c_str())) refuse_copy();
}

int32_t obs_of_row(int64_t view_row) {
  if (view_row > INT32_MAX || view_row < 1) return 0;
  return dedit_row_to_obs((int32_t)view_row);
}

// Walks the block's lines: the names line by preference, then each row;
// a row beyond the rows shown has only empty cells, so such rows are
// counted together (a header click selects every row).
template <class Line>
void walk_block(int32_t c0, int32_t r0, int32_t c1, int32_t r1, Line &&line) {
  std::vector<std::string> cells((size_t)std::max(0, c1 - c0 + 1));
  if (dataedit_copy_names) {
    for (int32_t p = c0; p <= c1; ++p) {
      const int v = dedit_position_var(p);
      cells[(size_t)(p - c0)] = v ? var_table.names[v - 1] : "";
    }
    line(cells, 1);
  }
  const int64_t shown_end = std::min<int64_t>(r1, st().rows_shown);
  for (int64_t r = r0; r <= shown_end; ++r) {
    const int32_t obs = obs_of_row(r);
    for (int32_t p = c0; p <= c1; ++p) cells[(size_t)(p - c0)] = dedit_copy_cell(dedit_position_var(p), obs);
    line(cells, 1);
  }
  const int64_t empty_rows = (int64_t)r1 - std::max<int64_t>(r0, shown_end + 1) + 1;
  if (empty_rows > 0) {
    std::fill(cells.begin(), cells.end(), std::string());
    line(cells, empty_rows);
  }
}

}  // namespace

int dedit_column_variable(int32_t position) {
  const int v = dedit_position_var(position);
  return v ? v : -1;
}

std::string dedit_copy_cell(int var, int32_t obs) {
  if (var < 1 || var > var_table.count || obs < 1 || obs > dataset.N) return "";
  if (type_is_str(var_table.types[var - 1])) return dedit_cell_text(var, obs);
  char format[DFMT_SIZE];
  dfmt_canonical(format, var_table.formats[var - 1]);
  const char *set_name = var_table.label_names[var - 1];
  const ValueLabelSet *set = dataedit_copy_labels && set_name[0] ? vlab_find(set_name) : nullptr;
  char buf[512];
  const std::string t = dedit_trim(numfmt_number_labeled_to(buf, format, data_getnum(var, obs), set));
  return t == "." ? "" : t;
}

int64_t dedit_copy_size(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
  int64_t size = 0;
  walk_block(c0, r0, c1, r1, [&](const std::vector<std::string> &cells, int64_t times) {
    int64_t n = (int64_t)cells.size() - 1 + 2;
    for (const std::string &c : cells) n += (int64_t)c.size();
    size += n * times;
  });
  return size;
}

std::string dedit_copy_text(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
  std::string text;
  text.reserve((size_t)dedit_copy_size(c0, r0, c1, r1));
  walk_block(c0, r0, c1, r1, [&](const std::vector<std::string> &cells, int64_t times) {
    std::string line;
    for (size_t k = 0; k < cells.size(); ++k) {
      if (k) line += '\t';
      line += cells[k];
    }
    line += "\r\n";
    for (int64_t i = 0; i < times; ++i) text += line;
  });
  return text;
}

void dedit_copy() {
  if (!dedit_state()) return;
  EditorState &s = st();
  const EditorSelection &sel = dedit_selection();
  if (sel.state != 0) {
    DeditWaitCursor wait;
    const int64_t size = dedit_copy_size(sel.first_column, sel.first_row, sel.last_column, sel.last_row);
    std::string text;
    try {
      if (size > CLIP_MAX) throw std::bad_alloc();
      text = dedit_copy_text(sel.first_column, sel.first_row, sel.last_column, sel.last_row);
    } catch (const std::bad_alloc &) {
      refuse_copy();
      return;
    }
    put_clipboard(text);
    return;
  }
  const DeditHost *h = dedit_host();
  if (!h || !h->edit_box_get || !s.frame) return;
  std::string text;
  int a = 0, n = 0;
  h->edit_box_get(s.frame, &text, &a, &n);
  if (n > 0 && a >= 0 && (size_t)a < text.size()) text = text.substr((size_t)a, (size_t)n);
  put_clipboard(text);
}

void dedit_paste() {
  if (!dedit_state()) return;
  EditorState &s = st();
  if (!s.editing) return;
  if (dedit_selection().state != 0) {
    (void)stopbox_owned(BOX_STOP, s.frame, "You cannot paste into a selection.",
                        "Please click on the top left cell of", "the area to which you wish to paste");
    return;
  }
  if (insheet_clip_is_single()) {
    const DeditHost *h = dedit_host();
    std::string value, box;
    int a = 0, n = 0;
    if (!h || !h->edit_box_paste || !ui().clipboard_get_text(&value)) return;
    if (h->edit_box_get) h->edit_box_get(s.frame, &box, &a, &n);
    // Only what fits under the box's limit goes in.
    if (box.size() - (size_t)std::max(0, n) + value.size() > BOX_MAX) return;
    h->edit_box_paste(s.frame, value.c_str());
    return;
  }
  const int32_t old_top = s.top_row, old_left = s.left_column;
  const int64_t row = (int64_t)s.top_row + s.current_row - 1;
  if (row > INT32_MAX) return;
  {
    DeditWaitCursor wait;
    (void)insheet_paste_into_editor(dedit_current_position(), (int32_t)row, old_top, old_left);
  }
  if (!dedit_state()) return;
  dedit_layout(2);
  dedit_clamp_view(1);
  dedit_set_scroll_ranges();
  dedit_column_widths();
  dedit_layout(2);
  // The change mark comes from the cells the paste changed: a paste that
  // changed nothing (an empty or refused block) leaves it as it was.
  dedit_invalidate();
  dedit_scroll_view(old_top, old_left);
  s.prev_row = -1;
  dedit_show_current();
}

// ---- the reader's view of the clipboard -------------------------------------------------

bool dedit_clip_open(UiId) {
  clip = ClipReader{};
  std::string t;
  if (!ui().clipboard_get_text || !ui().clipboard_get_text(&t)) return false;
  if (const size_t z = t.find('\0'); z != std::string::npos) t.resize(z);
  if (t.empty()) return false;
  clip.text = std::move(t);
  clip.size = (int64_t)clip.text.size();
  clip.open = true;
  return true;
}

void dedit_clip_close() {
  clip.pos = 0;
  if (clip.open) clip = ClipReader{};
}

int64_t dedit_clip_read(char *buffer, int64_t n) {
  if (n > 0) buffer[0] = 0;
  const int64_t k = std::max<int64_t>(0, std::min(n, clip.size - clip.pos));
  if (k) memcpy(buffer, clip.text.data() + clip.pos, (size_t)k);
  clip.pos += k;
  return k;
}

int64_t dedit_clip_seek(int64_t offset, int origin) {
  const int64_t to = origin == 0 ? offset : origin == 1 ? clip.pos + offset : clip.size;
  if (to >= 0 && to <= clip.size) clip.pos = to;
  return clip.pos;
}
