// The scatterplot matrix style of the older graph command: every pair of 2
// to 30 variables as a grid of scatter panels, the variables' titles on the
// diagonal, axis labels alternating between the sides of the grid; with
// half only the lower triangle.
#include "graphics/export/gr7matrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/indexsort.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/core/muldiv.h"
#include "graphics/core/natscale.h"
#include "graphics/core/strokefont.h"
#include "graphics/export/gr7frame.h"
#include "graphics/export/gr7ranges.h"
#include "graphics/export/gr7scatter.h"
#include "w/console.h"

// Searches outwards from the middle, trying the right side before the left at each distance. "ab
// cdef" has its middle at index 4 and finds the blank at 2, two steps to the left, giving "ab" and
// "cdef".
std::string gr7_split_middle(std::string *text) {
  std::string &t = *text;
  const size_t len = t.size();
  const size_t mid = (len + 1) / 2;
  size_t at = std::string::npos;
  for (size_t k = 0;; ++k) {
    // Tested before the character is read, which also covers an empty text.
    if (mid + k >= len) return "";
    if (t[mid + k] == ' ') {
      at = mid + k;
      break;
    }
    // The guard keeps the unsigned index from wrapping below zero.
    if (k <= mid && t[mid - k] == ' ') {
      at = mid - k;
      break;
    }
  }
  std::string second = t.substr(at + 1);
  second.erase(0, second.find_first_not_of(' ') == std::string::npos ? second.size()
                                                                      : second.find_first_not_of(' '));
  t.resize(at);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return second;
}

namespace {

// Sizes the range arrays; matrix_options turns away longer lists before anything is indexed by
// variable.
constexpr int MATRIX_VARS = 30;

// The scale of one variable, used for its column and its row alike. Labels start at first and go
// up by step, count of them.
struct Gr7MatrixRange {
  double min, max, first, last, step;
  int32_t count;
};

struct Gr7MatrixOpts {
  bool half;
  int label_mode;  // 0 nolabel, 1 label, 2 the ends only
  bool border;
  int32_t text_scale;
  Gr7Titles titles;
  Gr7Panel panel;
  Gr7MatrixRange range[MATRIX_VARS];
};

int matrix_options(Gr7MatrixOpts *o) {
  const int n = parsed_varlist.count;
  if (n > MATRIX_VARS) return err_report(103);
  if (n < 2) return err_report(102);
  Gr7Panel &p = o->panel;
  if (int rc = gr7_opt_int(&p.jitter, "jitter", 1, 0, 0, 30)) return rc;
  Gr7Symbol sym[1] = {{4, nullptr, 0}};
  if (int rc = gr7_opt_symbol(1, 1, sym)) return rc;
  p.symbol = sym[0];
  if (int rc = gr7_opt_trim(&p.trim, 2)) return rc;
  if (int rc = gr7_opt_size_pct(&p.psize, 'p', 1, 100)) return rc;
  // Panel text follows psize at 48 percent: psize 100 gives 48, psize 50 gives 24.
  o->text_scale = muldiv_round(p.psize, 48, 100);
  Gr7Connect con[1];
  bool needs_bands = false;
  if (int rc = gr7_opt_connect(1, 1, 1, con, &needs_bands)) return rc;
  // A broken line is drawn as an ordinary one here; this comes before the test that rejects styles
  // beyond the spline.
  if (con[0].style == GR7_CONNECT_BROKEN) con[0].style = GR7_CONNECT_LINE;
  if (con[0].style > GR7_CONNECT_SPLINE) return err_report(198);
  p.connect = con[0];
  if (int rc = gr7_opt_int(&p.bands, "bands", 2, 200, 3, 200)) return rc;
  if (int rc = gr7_opt_int(&p.density, "density", 1, 5, 1, 300)) return rc;
  // Without the option the mode is 2, labels at the two ends only.
  o->label_mode = opt_switch("label", 1, 2);
  o->half = opt_switch("half", 1, 0) == 1;
  o->border = opt_switch("border", 2, o->half ? 1 : 0) == 1;
  if (int rc = gr7_opt_titles(&o->titles)) return rc;
  return opt_finish();
}

// The ranges and labels of every variable: 0, 1 at a Break, or 2000 when
// no variable has a value in the sample.
int matrix_ranges(Gr7MatrixOpts *o) {
  const int n = parsed_varlist.count;
  bool seen[MATRIX_VARS] = {};
  bool any = false;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (obs_range.if_given && !cmd_touse(i)) continue;
    for (int k = 0; k < n; ++k) {
      const double v = data_getnum(varlist_var(k), i);
      // A missing value skips this variable alone; the observation still counts towards the
      // others.
      if (is_missing(v)) continue;
      Gr7MatrixRange &r = o->range[k];
      // The ranges start out as zeros, so the first value must be taken whatever it is.
      if (!seen[k] || v < r.min) r.min = v;
      if (!seen[k] || v > r.max) r.max = v;
      seen[k] = any = true;
    }
  }
  if (!any) return 2000;
  for (int k = 0; k < n; ++k) {
    Gr7MatrixRange &r = o->range[k];
    // A variable without values gets a range of its own, so its panels can still be scaled.
    if (!seen[k]) r.min = -1, r.max = 1;
    if (r.min == r.max) {
      r.max += 1;
      // For a huge constant such as 1e17, adding 1 is lost in rounding, so half its size is added
      // and the range ends at 1.5e17. A constant 5 simply gets 5 to 6.
      if (r.min == r.max) r.max += std::fabs(r.max) / 2;
    }
    if (o->label_mode == 1) {
      r.count = nicenum_ticks(r.min, r.max, 5, &r.first, &r.last, &r.step);
      // Labels may fall outside the data, so the range grows to hold them.
      if (r.first < r.min) r.min = r.first;
      if (r.last > r.max) r.max = r.last;
    } else {
      // One step covers the whole range, putting the two labels on the minimum and maximum.
      r.first = r.min, r.last = r.max, r.step = r.max - r.min, r.count = 2;
    }
  }
  return 0;
}

void matrix_layout(const Gr7MatrixOpts *o, GraphMargins *m, const GraphBox *page) {
  gr7_frame_reset(m);
  for (int i = 0; i < 8; ++i)
    if (o->titles.text[i][0]) m->used[i / 2][i % 2] = 1;
  // Tick and label strips shrink as variables are added, by 2/n, or 3/4 for two variables. A label
  // strip of 88 becomes 66 with two variables and 35 with five.
  const int32_t a = parsed_varlist.count == 2 ? 4 : parsed_varlist.count;
  const int32_t b = parsed_varlist.count == 2 ? 3 : 2;
  for (int side = 0; side < 4; ++side) {
    // With half only the left and bottom sides of the grid carry labels, so the other two get no
    // room.
    if (o->label_mode != 0 && (!o->half || side == 1 || side == 2))
      m->used[side][GR7_SLOT_LABELS] = m->used[side][GR7_SLOT_TICKS] = 1;
    m->size[side][GR7_SLOT_TICKS] = muldiv_round(45, b, a);
    m->size[side][GR7_SLOT_LABELS] = muldiv_round(88, b, a);
  }
  gr7_frame_layout(page, m);
}

// The labels (and ticks) of variable k on one side of the grid, placed
// by the panel box of the cell being drawn.
void matrix_axis(const GraphMargins *m, const Gr7MatrixOpts *o, int side, int k) {
  if (o->label_mode == 0) return;
  const Gr7MatrixRange &r = o->range[k];
  const GraphBox &box = o->panel.box;
  const bool vertical = side == 1 || side == 3;
  double slope, icpt;
  // Rows grow downwards, so the minimum goes to row1 at the bottom of the box.
  if (vertical) gr7_linmap(&r.min, &r.max, box.row1, box.row0, &slope, &icpt);
  else gr7_linmap(&r.min, &r.max, box.col0, box.col1, &slope, &icpt);
  const int code = side == 1 ? 1 : side == 3 ? -1 : 0;
  gr7_pen(1);
  double v = r.first;
  for (int32_t i = 0; i < r.count; ++i) {
    char text[64];
    (void)numfmt_number_labeled_to(text, "%8.0g", v, nullptr);
    const int32_t pos = (int32_t)(slope * v + icpt);
    // Two labels, as in the mode for the ends only, are written without tick marks.
    if (r.count != 2) gr7_tick(&m->slot[side][GR7_SLOT_TICKS], pos, code);
    gr7_axis_text(&m->slot[side][GR7_SLOT_LABELS], text, pos, code);
    v += r.step;
    // Repeated adding can leave a tiny remainder where zero is due, as -0.3 plus three steps of
    // 0.1 does in doubles, and that remainder would show up as a label.
    zero_if_tiny(&v, &r.step);
  }
}

// Writes the title on one line if it fits, else on two lines split near the middle. If it has no
// blank to split at, the whole title goes on the upper line and the lower one is empty.
void matrix_diag(const GraphBox *cell, int k) {
  char buf[64];
  gr7_plotvar_title(buf, k, 50);
  std::string title = buf;
  title.erase(0, title.find_first_not_of(' ') == std::string::npos ? title.size()
                                                                    : title.find_first_not_of(' '));
  while (!title.empty() && title.back() == ' ') title.pop_back();
  // A copy, as the text size and bottom edge are changed below.
  GraphBox b = *cell;
  gbox_scale_text(&b, 110);
  const int32_t h = b.text_height;
  // Halving each row before adding keeps the sum from overflowing.
  const int32_t mid = b.row1 / 2 + b.row0 / 2 + h;
  gr7_pen(1);
  gr7_text_size(b.text_height, b.text_width);
  // Leaves about 5 percent to spare: in a box 1050 wide the title must be narrower than 1000.
  if (gr7_text_width(title.c_str(), false) < muldiv_round(b.col1 - b.col0, 100, 105)) {
    b.row1 = mid;
    gr7_text_box(&b, title.c_str(), 0);
    return;
  }
  const std::string second = gr7_split_middle(&title);
  // Half the distance between the two lines. A text height of 100 gives 15 + 50 = 65, so they are
  // 130 apart.
  const int32_t d = muldiv_round(h, 15, 100) + h / 2;
  b.row1 = mid - d;
  gr7_text_box(&b, title.c_str(), 0);
  b.row1 = mid + d;
  gr7_text_box(&b, second.c_str(), 0);
}

// Goes column by column, so that the sort needed for connected points is done once per x variable.
// p is reused for every panel, and its box must be set before matrix_axis, which places labels by
// it. Stops at the first nonzero code and hands it back.
int matrix_draw(Gr7MatrixOpts *o, const GraphMargins *m) {
  const int n = parsed_varlist.count;
  Gr7Panel &p = o->panel;
  bool col_flag = false;
  for (int c = 0; c < n; ++c, col_flag = !col_flag) {
    p.xvar = varlist_var(c);
    p.xmin = o->range[c].min, p.xmax = o->range[c].max;
    if (p.sortvar)
      if (int rc = sort_index_if(p.xvar, p.sortvar, p.first, p.last, 0)) return cmd_said(rc);
    // Restarts with each column. With half it starts at the diagonal, but the left edge is met
    // only in column 0, where r starts at 0, so the flag still follows the row number there.
    bool row_flag = false;
    for (int r = o->half ? c : 0; r < n; ++r, row_flag = !row_flag) {
      GraphBox cell;
      int32_t edges[4];
      // Cells are numbered from 1 along the rows: row 1, column 2 of a grid of 4 is cell 7.
      gbox_grid_cell(r * n + c + 1, n * n, false, &m->plot, &cell, edges);
      gbox_inset(&p.box, &cell, 5);
      // In the full grid, even columns are labelled at the bottom and odd ones at the top, even
      // rows at the right and odd ones at the left, which keeps neighbouring labels apart.
      if (!col_flag && edges[2]) matrix_axis(m, o, 2, c);
      if (row_flag && edges[1]) matrix_axis(m, o, 1, r);
      if (!o->half && !row_flag && edges[3]) matrix_axis(m, o, 3, r);
      if (!o->half && col_flag && edges[0]) matrix_axis(m, o, 0, c);
      if (r != c || o->border) gr7_frame_border(&cell, 2);
      // The diagonal shows the title in place of a plot of the variable against itself.
      if (r == c) {
        matrix_diag(&p.box, c);
        continue;
      }
      p.yvar = varlist_var(r);
      p.ymin = o->range[r].min, p.ymax = o->range[r].max;
      gbox_scale_text(&p.box, o->text_scale);
      if (int rc = gr7_draw_panel(&p)) return rc;
    }
  }
  return 0;
}

}  // namespace

int gr7_matrix() {
  static Gr7MatrixOpts o;
  o = {};
  GraphBox page;
  if (int rc = gr7_page_box(&page)) return rc;
  if (int rc = matrix_options(&o)) return rc;
  Gr7Panel &p = o.panel;
  p.pen = 2;
  // A sort order is needed only when points are connected; 0 makes matrix_draw skip the sort.
  p.sortvar = p.connect.style != GR7_CONNECT_NONE ? gr7_sort_var : 0;
  // Done before the graph is opened, so a failure here leaves nothing to close. Only 2000 still
  // needs its message; a Break is passed on as it is.
  if (int rc = matrix_ranges(&o)) {
    if (rc == 2000) (void)err_report(2000);
    return rc;
  }
  if (int rc = gr7_weight_range(&p, obs_range.first, obs_range.last)) return rc;
  static GraphMargins m;
  matrix_layout(&o, &m, &page);
  bool was_open = false;
  gr7_open(&was_open, gr7_xsize, gr7_ysize, true);
  gr7_draw_titles(&o.titles, &m);
  p.first = obs_range.first, p.last = obs_range.last;
  p.rug = 0;
  // The code is kept until the graph has been closed, so a stopped drawing is closed as well.
  const int rc = matrix_draw(&o, &m);
  gph_old_end(was_open);
  if (rc) return rc;
  ret_clear_slots();
  return gph_post_gbox(&page);
}
