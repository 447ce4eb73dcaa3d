// plot's picture in the Results window: one to three y variables against x
// marked in a grid of characters, framed by "|", "-" and "+", the ends of
// the axes printed as numbers and the variables' titles along the axes.
#include "graphics/export/gr7textplot.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/varlist.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7ranges.h"
#include "w/console.h"

void gr7_text_mark(char *cell, bool encode, int series, int nseries) {
  // The first series to reach a cell leaves its letter and repeats keep it. Another series turns
  // it into "*", which matches no letter and so stays.
  if (nseries > 1) {
    const char mark = (char)('A' + series);
    if (*cell == ' ') *cell = mark;
    else if (*cell != mark) *cell = '*';
    return;
  }
  if (!encode) {
    *cell = '*';
    return;
  }
  // The count of the points in the cell: *, 2 .. 9, 0 (ten), A .. Z.
  const char c = *cell;
  // The ninth point shows 9, the tenth 0, the eleventh A and the thirty-sixth Z. Z has no
  // successor, so it stands for 36 or more.
  if (c == ' ') *cell = '*';
  else if (c == '*') *cell = '2';
  else if (c >= '2' && c <= '8') *cell = (char)(c + 1);
  else if (c == '9') *cell = '0';
  else if (c == '0') *cell = 'A';
  else if (c >= 'A' && c <= 'Y') *cell = (char)(c + 1);
}

namespace {

// The grid: rows 0 (bottom) .. L, the columns the points and lines reach.
struct TextGrid {
  int32_t lines, cols;  // L and the column count W - 10
  std::vector<std::string> rows;
};

// out_class is left at cls afterwards; gr7_text_plot saves it before printing and puts it back on
// each way out.
void print_in(unsigned char cls, const char *text) {
  out_class = cls;
  (void)out_text(text);
}

// "%8.0g" of v without its width cut.
std::string g8(double v) { return numfmt_number("%8.0g", v); }

}  // namespace

int gr7_text_plot() {
  const int nvars = parsed_varlist.count;
  (void)out_text_nomore("\n");
  const int ny = nvars - 1;
  if (ny < 1) return err_report(102);
  if (ny > 3) return err_report(103);
  bool rescale = opt_switch("rescale", 1, 0) == 1;
  // A single variable has nothing to be rescaled against, and dropping the option keeps its end
  // values printed.
  if (ny == 1) rescale = false;
  int32_t w, lines, vl, hl;
  if (int rc = gr7_opt_int(&w, "columns", 1, 75, 30, 133)) return rc;
  if (int rc = gr7_opt_int(&lines, "lines", 1, 23, 13, 83)) return rc;
  // l is the index of the top row: 23 lines give rows 0 to 20. It must be known before hlines is
  // read, since it is that option's upper limit.
  const int32_t l = lines - 3;
  if (int rc = gr7_opt_int(&vl, "vlines", 2, 0, 0, w)) return rc;
  if (int rc = gr7_opt_int(&hl, "hlines", 2, 0, 0, l)) return rc;
  const bool encode = ny == 1 && opt_switch("encode", 1, 0) == 1;
  if (int rc = opt_finish()) return rc;

  double ymins[3], ymaxs[3], xmin, xmax;
  const int32_t first = obs_range.first, last = obs_range.last;
  if (gr7_ranges(first, last, ny, ymins, ymaxs, &xmin, &xmax)) return 1;
  if (rescale) gr7_widen_all(ny, ymins, ymaxs);
  else gr7_common_range(ny, ymins, ymaxs);
  double ay[3], by[3], ax, bx;
  // The data span rows 0 to l - 1 and columns 0 to w - 11; with the defaults these are 0 to 19 and
  // 0 to 64.
  for (int j = 0; j < ny; ++j) gr7_linmap(&ymins[j], &ymaxs[j], 0, l - 1, &ay[j], &by[j]);
  gr7_linmap(&xmin, &xmax, 0, w - 11, &ax, &bx);

  TextGrid g{l, w - 10, std::vector<std::string>((size_t)l + 1, std::string((size_t)(w - 10), ' '))};
  const int xvar = parsed_varlist.vars[(size_t)ny];
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    const double x = data_getnum(xvar, i);
    if (is_missing(x)) continue;
    const int32_t col = (int32_t)std::trunc(ax * x + bx);
    for (int j = 0; j < ny; ++j) {
      const double y = data_getnum(parsed_varlist.vars[(size_t)j], i);
      if (is_missing(y)) continue;
      const int32_t row = (int32_t)std::trunc(ay[j] * y + by[j]);
      // row and col index the strings directly, so a point that lands outside the grid is dropped
      // here.
      if (row < 0 || row > l || col < 0 || col >= g.cols) continue;
      gr7_text_mark(&g.rows[(size_t)row][(size_t)col], encode, j, ny);
    }
  }
  // Grid lines fill blank cells and leave the points alone. With hlines 5 and l 20 they fall on
  // rows 4, 9, 14 and 19.
  if (hl > 0)
    for (int32_t r = hl - 1; r <= l; r += hl)
      for (int32_t c = 0; c <= w - 12; ++c)
        if (g.rows[(size_t)r][(size_t)c] == ' ') g.rows[(size_t)r][(size_t)c] = '-';
  // Vertical lines come after the horizontal ones, because a crossing is recognised by the "-"
  // already in the cell.
  if (vl > 0)
    for (int32_t c = vl; c <= w - 11; c += vl)
      for (int32_t r = 0; r <= l; ++r) {
        char &cell = g.rows[(size_t)r][(size_t)c];
        if (cell == ' ') cell = '|';
        else if (cell == '-') cell = '+';
      }

  // The y title, one character per middle row, centred among them.
  char ytitle[GR7_TITLE_SIZE + 100] = "";
  // Rows 1 to l - 1 can carry a character, hence the length limit. With several y variables the
  // title stays empty.
  if (ny == 1) gr7_var_title(ytitle, parsed_varlist.vars[0], l - 1);
  const int32_t tlen = (int32_t)std::strlen(ytitle);
  // With l 20 and a title of 9 characters, skip is 5: the first character goes on row 14 and the
  // last on row 6.
  const int32_t skip = tlen < l - 1 ? (l - 1 - tlen) / 2 : 0;
  const unsigned char saved = out_class;
  for (int32_t r = l; r >= 0; --r) {
    if (poll_step()) {
      out_class = saved;
      return 1;
    }
    std::string row = g.rows[(size_t)r];
    const size_t end = row.find_last_not_of(' ');
    // Trailing blanks are cut, but an empty row keeps one.
    row.resize(end == std::string::npos ? 1 : end + 1);
    if (r == l || r == 0) {
      // After gr7_common_range the first variable's ends hold for the others too. Under rescale
      // each has its own ends, so blanks of the same width are printed instead of a number.
      const double v = r == l ? ymaxs[0] : ymins[0];
      print_in(OUT_RESULT, rescale ? "         " : (g8(v) + " ").c_str());
      print_in(OUT_TEXT, "+ ");
    } else {
      const int32_t k = l - 1 - r - skip;
      if (k >= 0 && k < tlen) {
        const char t[] = {' ', ' ', ' ', ' ', ytitle[k], ' ', ' ', ' ', ' ', '\0'};
        print_in(OUT_RESULT, t);
      } else {
        print_in(OUT_TEXT, "         ");
      }
      print_in(OUT_TEXT, "| ");
    }
    print_in(OUT_TEXT, (row + "\n").c_str());
  }
  print_in(OUT_TEXT, ("          +" + std::string((size_t)(w - 11), '-') + "+\n").c_str());

  char xtitle[64];
  gr7_var_title(xtitle, xvar, 40);
  int32_t m = (w - 25 - (int32_t)std::strlen(xtitle)) / 2;
  // When the title leaves no room for padding, the variable's name replaces it and the padding is
  // worked out again. With 75 columns a title of 10 characters gets 20 blanks on each side.
  if (m < 1) {
    std::snprintf(xtitle, sizeof xtitle, "%s", var_table.names[xvar - 1]);
    m = (w - 25 - (int32_t)std::strlen(xtitle)) / 2;
  }
  // The padding can still be negative, and a negative count cast to size_t would ask for a huge
  // string.
  const std::string pad((size_t)(m > 0 ? m : 0), ' ');
  print_in(OUT_TEXT, "         ");
  print_in(OUT_RESULT, (g8(xmin) + pad + xtitle + pad + g8(xmax)).c_str());
  print_in(OUT_TEXT, "\n\n");
  out_class = saved;
  return 0;
}
