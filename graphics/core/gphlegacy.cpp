// The old-style graph page drawn by row and column through the gdi
// operations, its saving file, and the arithmetic of its page boxes.
#include "graphics/core/gphlegacy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fname.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/muldiv.h"
#include "graphics/core/strokefont.h"

// Draws a page addressed by row and column as a series of gdi calls. gr7_open starts the graph and
// sets the axis scales, so the drawing functions can pass columns as x and rows as y unchanged.
// The pen number and text cell are kept in globals, so gr7_text_size has to come before gr7_text.
// The gbox functions only do arithmetic on boxes, and the axis, tick and title functions at the
// end turn a box into drawing calls. A saving file is opened before the page it is to hold and
// ended after the graph is closed.
unsigned char gph_old_open = 0;
unsigned char gr7_saving_open = 0;
int32_t gr7_saving_fd = -1;
char gr7_saving_name[512] = "";
int gr7_saving_fault = 0;
int gr7_saving_errno = 0;
int gr7_saving_rc = 0;
int32_t gr7_cur_pen = 1;
int32_t gr7_cell_rows = 0, gr7_cell_cols = 0;

namespace {

// A number outside the table falls back to pen 0, which is also the page's background.
const GphPen &pen_of(int32_t n) { return gph_builtin.pens[n >= 0 && n < GPH_PENS ? n : 0]; }

// Fill patterns of shadings 0-4; -1 keeps the current pattern.
int32_t shade_pattern(int32_t shade) {
  static constexpr int32_t codes[] = {0, 1, 2, 8, 9};
  return shade >= 0 && shade <= 4 ? codes[shade] : -1;
}

void set_shade(int32_t shade) {
  const int32_t code = shade_pattern(shade);
  // Without a known shade the pattern is left as set earlier, but the change is still issued, so a
  // new shade colour takes effect.
  if (code >= 0) (void)gdi_shadepattern(code);
  (void)gdi_shadechange();
}

}  // namespace

void gr7_text_size(int32_t height, int32_t width) {
  gr7_cell_rows = height;
  gr7_cell_cols = width;
}

void gr7_open(bool *was_open, double xsize, double ysize, bool usepens) {
  *was_open = gph_old_open != 0;
  // A page already open keeps its size and scales; the new arguments are ignored.
  if (gph_old_open) return;
  // The page's pens are the built-in context's copy of the scheme, loaded
  // here whether the page is then drawn in a window or in that context.
  gph_ctx_load_prefs(&gph_builtin);
  const GphPen &bg = pen_of(0);
  (void)gdi_start(xsize, ysize, bg.red, bg.green, bg.blue, usepens, 0);
  GraphContext *c = gdi_current;
  // Without a current graph the open flag stays 0, so a later call tries again.
  if (!c) return;
  const double w = c->op_page_width, h = c->op_page_height;
  // Columns get a margin of 1% of the page's 32000 on both sides, hence 1.02 in the divisor. Rows
  // get theirs at the top only, hence 1.01. The negative ybeta turns the axis over: row 23063
  // comes out at 0 and row 0 at h / 1.01.
  const double xbeta = w / ((2 * 0.01 + 1) * GR7_COLS);
  const double ybeta = -h / ((1 + 0.01) * GR7_ROWS);
  (void)gdi_xbeta(xbeta);
  (void)gdi_xalpha(0.01 * xbeta * GR7_COLS);
  (void)gdi_ybeta(ybeta);
  (void)gdi_yalpha(-GR7_ROWS * ybeta);
  (void)gdi_shadelevel(100);
  (void)gdi_shadechange();
  gph_old_open = 1;
}

int gr7_saving_begin(const char *file, bool replace) {
  // Refused rather than cut short, since a truncated name could mean another file.
  if (std::strlen(file) >= sizeof cmd_using) return 198;
  std::snprintf(cmd_using, sizeof cmd_using, "%s", file);
  if (int rc = fname_default_ext("gph")) return rc;
  char name[CMD_USING_SIZE];
  std::snprintf(name, sizeof name, "%s", cmd_using);
  const int fd = file_open(name, FO_WRITE | FO_QUIET | (replace ? FO_REPLACE : 0));
  // A negative descriptor carries the error code with its sign turned. The saving state is changed
  // only after this point, so a failed open leaves it as it was.
  if (fd < 0) return file_error(-fd, fname_shown(file, name).c_str());
  gr7_saving_fd = fd;
  gr7_saving_open = 1;
  gr7_saving_fault = 0;
  gr7_saving_errno = 0;
  gr7_saving_rc = 0;
  std::snprintf(gr7_saving_name, sizeof gr7_saving_name, "%s", fname_shown(file, name).c_str());
  return 0;
}

int gr7_saving_end(bool failed) {
  int rc = 0;
  // Taken before the globals are cleared below, because the message still needs it.
  int err = gr7_saving_errno;
  const char *call = "write";
  if (gr7_saving_fd >= 0) {
    // A close that cannot put the file in place keeps the old one: nothing
    // is removed after it.
    if (failed || gr7_saving_fault) file_abandon(gr7_saving_fd);
    else if (file_close(gr7_saving_fd) != 0) {
      // errno is read first, before another call can change it.
      err = errno;
      call = file_close_failed_call();
      rc = file_close_code(err, 699);
    }
    // When the drawing itself failed, the file is dropped and 0 returned, with no second message
    // about the saving.
    if (!failed && gr7_saving_fault) rc = gr7_saving_fault;
  }
  gr7_saving_fd = -1;
  gr7_saving_open = 0;
  gr7_saving_fault = 0;
  gr7_saving_errno = 0;
  if (rc == 909) rc = err_report(909);
  else if (rc == 699) rc = file_write_error(err, call, gr7_saving_name);
  else if (rc) rc = file_error(rc, gr7_saving_name);
  gr7_saving_rc = rc;
  return rc;
}

int gph_old_end(bool keep) {
  if (keep) return 0;
  // The graph is closed while the saving file is still open, so that bytes recorded up to its end
  // can reach the mirror.
  gdi_close();
  gph_old_open = 0;
  return gr7_saving_open ? gr7_saving_end(false) : 0;
}

void gr7_pen(int32_t n) {
  // The number is kept as given, even out of range; only the colour lookup falls back.
  gr7_cur_pen = n;
  const GphPen &p = pen_of(n);
  (void)gdi_pen(n);
  (void)gdi_linergb(p.red, p.green, p.blue);
  (void)gdi_penchange();
  (void)gdi_shadergb(p.red, p.green, p.blue);
  (void)gdi_shadechange();
  (void)gdi_textrgb(p.red, p.green, p.blue);
  (void)gdi_textchange();
}

void gr7_clear_box(int32_t row0, int32_t col0, int32_t row1, int32_t col1) {
  const int32_t keep = gr7_cur_pen;
  const GphPen &bg = pen_of(0);
  (void)gdi_shadergb(bg.red, bg.green, bg.blue);
  (void)gdi_shadepattern(100);
  (void)gdi_shadechange();
  (void)gdi_rectangle(col0, row0, col1, row1);
  // Brings back the line, shade and text colours of the pen. The fill pattern is not restored and
  // stays 100 until another call sets it.
  gr7_pen(keep);
}

void gr7_text(const char *text, int32_t row, int32_t col, int32_t vertical, int32_t align) {
  (void)gdi_textvalign(2);
  // Shifts -1, 0, 1 to the codes 0, 1, 2.
  if (align >= -1 && align <= 1) (void)gdi_texthalign(align + 1);
  const double ysize = gdi_current ? gdi_current->ysize : 0;
  if (vertical == 0 || vertical == 1) {
    // Both directions are scaled by the page height. A cell of 1000 on a page 4 inches high gives
    // 1000 * 1.2 * 4 * 72 / 23063, about 15.
    const int32_t cell = vertical ? gr7_cell_cols : gr7_cell_rows;
    (void)gdi_textangle(vertical ? 900 : 0);
    (void)gdi_textsize(cell * 1.2 * ysize * 72 / GR7_ROWS);
  }
  (void)gdi_textchange();
  (void)gdi_text(col, row, text);
}

void gr7_line(int32_t row0, int32_t col0, int32_t row1, int32_t col1) {
  (void)gdi_line(col0, row0, col1, row1);
}

void gr7_box(int32_t row0, int32_t col0, int32_t row1, int32_t col1, int32_t shade) {
  set_shade(shade);
  (void)gdi_rectangle(col0, row0, col1, row1);
}

void gr7_point(int32_t row, int32_t col, int32_t symbol) { gr7_symbol(row, col, 166, symbol); }

void gr7_symbol(int32_t row, int32_t col, int32_t size, int32_t symbol) {
  (void)gdi_shadepattern(99);
  (void)gdi_shadechange();
  (void)gdi_symbol(symbol);
  (void)gdi_symbolsize(size);
  (void)gdi_point(col, row);
}

// Runs backwards to turn clockwise: 0 gives 450 (the top), a quarter turn about 360 (the right),
// 32767 gives 90.
double gr7_pie_degrees(int32_t v) { return (32767.0 - v) * 360 / 32767 + 90; }

void gr7_pie(int32_t row, int32_t col, int32_t radius, int32_t a0, int32_t a1, int32_t shade) {
  // The angles are swapped in the call below because the conversion falls as its argument grows,
  // so a1 gives the smaller angle.
  set_shade(shade);
  (void)gdi_pieslice(col, row, radius, gr7_pie_degrees(a1), gr7_pie_degrees(a0));
}

// ---- page boxes ------------------------------------------------------------

int32_t gbox_align_pos(int32_t p, int32_t lo, int32_t hi) {
  // Halving each limit first keeps the sum from overflowing; two odd limits give one less than the
  // midpoint, so 3 and 5 give 3.
  return p == -1 ? lo : p == 1 ? hi : lo / 2 + hi / 2;
}

void gbox_copy(GraphBox *dst, const GraphBox *src) { *dst = *src; }

void gbox_cut_side(GraphBox *box, int side, int32_t amount, GraphBox *strip, GraphBox *rest) {
  // Working from a copy lets strip or rest be the box itself, as gbox_init does. The amount is not
  // checked against the box.
  const GraphBox b = *box;
  GraphBox s = b, r = b;
  switch (side) {
    case 0: s.row1 = r.row0 = b.row0 + amount; break;
    case 1: s.col1 = r.col0 = b.col0 + amount; break;
    case 2: s.row0 = r.row1 = b.row1 - amount; break;
    default: s.col0 = r.col1 = b.col1 - amount; break;
  }
  if (strip) *strip = s;
  if (rest) *rest = r;
}

void gbox_init(GraphBox *box, GraphBox *strip, int32_t rows, int32_t cols) {
  *box = {0, 0, rows, cols, muldiv_round(rows, textsize, 2500), muldiv_round(cols, textsize, 7200),
          0};
  if (!strip) return;
  // For 23063 rows the strip takes 687: it covers rows 22376 to 23063 and the box keeps 0 to
  // 22376.
  gbox_cut_side(box, 2, muldiv_round(rows, 298, 10000), strip, box);
  strip->text_height = muldiv_round(rows, 10, 336);
  strip->text_width = muldiv_round(cols, 10, 963);
}

void gbox_scale_text(GraphBox *box, int32_t percent) {
  box->text_height = muldiv_round(box->text_height, percent, 100);
  box->text_width = muldiv_round(box->text_width, percent, 100);
}

void gbox_inset(GraphBox *dst, const GraphBox *src, int32_t percent) {
  // The margin comes from the width alone and is used on all four sides, as the same count of rows
  // and columns.
  const int32_t b = muldiv_round(src->col1 - src->col0, percent, 100);
  *dst = *src;
  dst->row0 += b, dst->col0 += b, dst->row1 -= b, dst->col1 -= b;
}

GridPos gbox_grid_pos(int32_t i, int32_t n, bool total) {
  // The total is left out when the square is sized: e becomes the smallest side whose square holds
  // the other cells, and at least 1.
  const int32_t c = total ? n - 1 : n;
  int32_t e = 1;
  while (e * e < c) ++e;
  bool flag = total;
  int32_t pos = i;
  // The total goes in the last corner. With n = 6, five cells leave room in a 3 by 3 grid, so cell
  // 6 moves to position 9.
  if (flag && c != e * e) {
    flag = false;
    if (i == n) pos = e * e;
  } else if (flag && i == n) {
    // A full square grows by one for the total. With n = 5, cells 1 to 4 stay in the upper left 2
    // by 2 and cell 5 lands at row 3, column 3; all report dim 3.
    ++e;
    pos = e * e;
    flag = false;
  }
  return {(pos - 1) / e + 1, (pos - 1) % e + 1, e + (flag ? 1 : 0)};
}

// index counts from 1. One cell's end and the next one's start come from the same expression, so
// neighbours meet without gap or overlap.
void gbox_grid_span(int32_t index, int32_t dim, int32_t lo, int32_t hi, int32_t *start,
                    int32_t *end) {
  *start = lo + muldiv_round(index - 1, hi - lo, dim);
  *end = lo + muldiv_round(index, hi - lo, dim);
}

void gbox_grid_cell(int32_t i, int32_t n, bool total, const GraphBox *box, GraphBox *out,
                    int32_t edges[4]) {
  const GridPos p = gbox_grid_pos(i, n, total);
  gbox_grid_span(p.col, p.dim, box->col0, box->col1, &out->col0, &out->col1);
  gbox_grid_span(p.row, p.dim, box->row0, box->row1, &out->row0, &out->row1);
  // Text shrinks more slowly than the cells: full size for dim 1, 3/4 for 2, 2/3 for 3, 2/4 for 4.
  const int32_t num = p.dim == 1 ? 1 : p.dim == 2 ? 3 : 2;
  const int32_t den = p.dim == 1 ? 1 : p.dim == 2 ? 4 : p.dim;
  out->text_width = muldiv_round(box->text_width, num, den);
  out->text_height = muldiv_round(box->text_height, num, den);
  out->rotate = box->rotate;
  for (int k = 0; k < 4; ++k) edges[k] = 1;
  // Looks at the cells really present, since the last rows may be short: with n = 5 and no total,
  // cell 3 has nothing below it and keeps its bottom edge.
  for (int32_t k = 1; k <= n; ++k) {
    const GridPos q = gbox_grid_pos(k, n, total);
    if (q.col == p.col) {
      if (q.row < p.row) edges[0] = 0;
      if (q.row > p.row) edges[2] = 0;
    }
    if (q.row == p.row) {
      if (q.col < p.col) edges[1] = 0;
      if (q.col > p.col) edges[3] = 0;
    }
  }
}

namespace {

std::string trimmed(const char *text) {
  std::string t = text ? text : "";
  const size_t a = t.find_first_not_of(' ');
  // Text of blanks only must leave here, as substr would throw for a start of npos.
  if (a == std::string::npos) return "";
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Baseline of a text on a box side: a fifth of the cell above the edge.
int32_t baseline_offset(int32_t height) { return muldiv_round(height, 215, 1000); }

}  // namespace

void gr7_axis_text(const GraphBox *box, const char *text, int32_t pos, int side) {
  const std::string t = trimmed(text);
  gr7_text_size(box->text_height, box->text_width);
  switch (side) {
    // Half a text height is added because rows grow downwards, which centres the label on pos.
    case -1: gr7_text(t.c_str(), pos + box->text_height / 2, box->col0, 0, -1); break;
    case 1: gr7_text(t.c_str(), pos + box->text_height / 2, box->col1, 0, 1); break;
    case 0: {
      const int32_t row = box->row1 - baseline_offset(box->text_height);
      // A label too wide for the room on its right is set flush with the edge: at pos 31500 of
      // 32000, a width of 1200 needs 600 and has 500.
      if (box->col1 - pos < gr7_text_width(t.c_str(), false) / 2)
        gr7_text(t.c_str(), row, box->col1, 0, 1);
      else
        gr7_text(t.c_str(), row, pos, 0, 0);
      break;
    }
    default: gr7_text(t.c_str(), 0, 0, 0, side); break;
  }
}

void gr7_tick(const GraphBox *box, int32_t pos, int side) {
  if (!box) return;
  // For sides -1 and 1 pos is a row, otherwise a column; the tick runs across the whole box.
  if (side == -1 || side == 1) gr7_line(pos, box->col1, pos, box->col0);
  else gr7_line(box->row1, pos, box->row0, pos);
}

void gr7_text_box(const GraphBox *box, const char *text, int32_t pos) {
  if (!box->rotate) {
    gr7_text_size(box->text_height, box->text_width);
    gr7_text(text, box->row1 - baseline_offset(box->text_height),
             gbox_align_pos(pos, box->col0, box->col1), 0, pos);
  } else {
    // Height and width are swapped because gr7_text sizes rotated text by the cell's columns, so
    // text_height sets the letter size both ways.
    gr7_text_size(box->text_width, box->text_height);
    // Rotated text reads upwards, so its left end belongs at row1, the bottom.
    gr7_text(text, gbox_align_pos(pos, box->row1, box->row0),
             box->col1 - baseline_offset(box->text_height), 1, pos);
  }
}
