// The two-way frequency table: the options, the counting pass over the
// observations, the display in blocks of columns with its cell contents
// and key box, the r() results and matrices, and the hand-over to the
// statistics and the exact test.
#include "engine/tables/tab2way.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/multivar/fexact.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "engine/tables/tabcount.h"
#include "engine/tables/tabstats.h"
#include "engine/tables/tabulate.h"
#include "w/console.h"

namespace {

// The cell contents in their fixed order.
enum { C_FREQ, C_EXPECTED, C_CCHI2, C_CLRCHI2, C_ROW, C_COL, C_CELL, C_COUNT };
// Indexed by the C_ constants, so the two lists must keep the same order. The same order is used
// for the lines of a table row and of the key box.
const char *const content_names[C_COUNT] = {"frequency",         "expected frequency",
                                            "chi2 contribution", "LR chi2 contribution",
                                            "row percentage",    "column percentage",
                                            "cell percentage"};

// A name left empty means that matrix is not wanted, and subpop 0 means no subpopulation. key
// holds the mode passed to tab_key_box, 2 being automatic.
struct Tab2Options {
  TabStatRequest stat{};
  bool any_stat = false;
  bool content[C_COUNT] = {};
  int key = 2;
  int ncontents = 0;
  bool label = true, missing = false, wrap = false;
  int32_t subpop = 0;
  char matcell[40] = "", matrow[40] = "", matcol[40] = "";
};

// 0, a return code, or -1 when nothing at all is asked for.
int tab2_options(Tab2Options *o, bool row_str, bool col_str) {
  // The statistics are read only without weights or with frequency weights. Under any other weight
  // type the request stays empty, and so does any_stat.
  const int wtype = weight_spec.given ? (int)weight_spec.type : (int)WGT_NONE;
  if (wtype == WGT_NONE || wtype == WGT_FW) {
    // The value of all becomes the default of chi2, lrchi2, gamma, taub and V. The exact test is
    // left out and has to be asked for by name.
    const int all = opt_switch("all", 1, 0);
    o->stat.chi2 = opt_switch("chi2", 2, all) != 0;
    o->stat.lrchi2 = opt_switch("lrchi2", 2, all) != 0;
    // INT32_MIN marks exact without a number, so exact(0) still reaches the range check instead of
    // passing for absent. A bare exact counts as 1.
    const int e = opt_int("exact", 1, INT32_MIN);
    if (e != INT32_MIN) {
      if (int rc = chk_intrange("exact", e, 1, 1000)) return rc;
      o->stat.exact = e;
    } else if (opt_switch("exact", 1, 0)) {
      o->stat.exact = 1;
    }
    if (o->stat.exact) o->stat.nolog = opt_switch("nolog", 4, 0) != 0;
    o->stat.gamma = opt_switch("gamma", 1, all) != 0;
    o->stat.taub = opt_switch("taub", 1, all) != 0;
    o->stat.V = opt_switch("V", 1, all) != 0;
  }
  o->key = opt_switch("key", 3, 2);
  o->content[C_EXPECTED] = opt_switch("expected", 3, 0) != 0;
  o->content[C_CCHI2] = opt_switch("cchi2", 4, 0) != 0;
  o->content[C_CLRCHI2] = opt_switch("clrchi2", 3, 0) != 0;
  o->content[C_ROW] = opt_switch("row", 1, 0) != 0;
  o->content[C_COL] = opt_switch("column", 2, 0) != 0;
  o->content[C_CELL] = opt_switch("cell", 2, 0) != 0;
  // The frequency is the one content that is on by default, so ncontents reaches 0 only when it is
  // switched off and nothing else is asked for.
  o->content[C_FREQ] = opt_switch("freq", 1, 1) != 0;
  o->label = opt_switch("label", 1, 1) != 0;
  o->missing = opt_switch("missing", 1, 0) != 0;
  o->wrap = opt_switch("wrap", 1, 0) != 0;
  int32_t sp[1];
  if (opt_varlist("subpop", 3, sp, 1) == 1) o->subpop = sp[0];
  if (int rc = tab_name_option("matcell", 7, o->matcell)) return rc;
  // matrow and matcol are filled from the numeric values of the lists, so they are read only when
  // the variable concerned is not a string.
  if (!row_str)
    if (int rc = tab_name_option("matrow", 6, o->matrow)) return rc;
  if (!col_str)
    if (int rc = tab_name_option("matcol", 6, o->matcol)) return rc;
  if (int rc = opt_finish()) return rc;
  const TabStatRequest &s = o->stat;
  o->any_stat = s.chi2 || s.lrchi2 || s.exact || s.gamma || s.taub || s.V;
  for (bool c : o->content) o->ncontents += c;
  // The caller turns -1 into a plain return of 0, before it counts or saves anything.
  if (o->ncontents == 0 && !o->any_stat) return -1;
  return 0;
}

// The rule under w label characters and ncols cells: a cell is 10 wide plus a space, hence 11
// each. With w = 10 and 3 columns the pieces are 11, 33 and 10 long.
void sepline(int w, int ncols) {
  tab_style(OUT_TEXT);
  char buf[96];
  snprintf(buf, sizeof buf, "{hline %d}{c +}{hline %d}{c +}{hline 10}\n", w + 1, 11 * ncols);
  out_qtag(buf);
}

// The values of one cell content over the display-ordered table d of
// (nr + 1) x (nc + 1) entries with the totals last.
std::vector<double> content_values(int c, const std::vector<double> &d, int nr, int nc) {
  // A row takes nc + 1 entries because the row total sits at its end. With nr = 2 and nc = 3 the
  // stride is 4 and the grand total is entry 2 * 4 + 3 = 11.
  const int st = nc + 1;
  std::vector<double> out(d.size(), sys_missing);
  const double N = d[(size_t)(nr * st + nc)];
  // Row total times column total over N. In the margins this gives back the totals themselves,
  // since at j = nc the column total is N. Row total 30, column total 40 and N = 100 give 12.
  auto E = [&](int i, int j) {
    return N == 0 ? sys_missing : d[(size_t)(i * st + nc)] * d[(size_t)(nr * st + j)] / N;
  };
  for (int i = 0; i <= nr; ++i)
    for (int j = 0; j <= nc; ++j) {
      const double n = d[(size_t)(i * st + j)];
      const double r = d[(size_t)(i * st + nc)], k = d[(size_t)(nr * st + j)];
      double x = sys_missing;
      switch (c) {
        case C_FREQ: x = n; break;
        case C_EXPECTED: x = E(i, j); break;
        // The same formula serves the margins: the total column shows 100, and the total row shows
        // each column's share of N. A row whose total is 0 gets missing instead of a division by
        // zero.
        case C_ROW: x = r == 0 ? sys_missing : 100 * n / r; break;
        case C_COL: x = k == 0 ? sys_missing : 100 * n / k; break;
        case C_CELL: x = N == 0 ? sys_missing : 100 * n / N; break;
        default: break;
      }
      out[(size_t)(i * st + j)] = x;
    }
  // The two contributions are still missing throughout at this point, because their margins are
  // sums of cells and cannot come from the formula per entry.
  if (c != C_CCHI2 && c != C_CLRCHI2) return out;
  if (N == 0) return out;
  // the contributions of the data cells, then their sums in the margins
  std::vector<double> &o = out;
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) {
      const double n = d[(size_t)(i * st + j)], e = E(i, j);
      double x = sys_missing;
      // An expected count of 0 means an empty row or column, as a subpopulation can leave. The
      // cell stays missing, which avoids dividing by 0. Otherwise a count of 10 with 12 expected
      // contributes 4 / 12, about 0.33.
      if (e != 0 && !is_missing(e)) {
        if (c == C_CCHI2) {
          x = (n - e) * (n - e) / e;
        } else if (n == 0) {
          // n * ln(n / e) tends to 0 as n does, so an empty cell contributes 0 and the logarithm
          // of 0 is never taken.
          x = 0;
        } else {
          const double l = math_ln(n / e);
          x = is_missing(l) ? sys_missing : 2 * n * l;
        }
      }
      o[(size_t)(i * st + j)] = x;
    }
  // Missing carries through the sums: one missing cell makes its row sum, its column sum and the
  // grand sum missing.
  auto add = [](double a, double b) { return is_missing(a) || is_missing(b) ? sys_missing : a + b; };
  // The margins hold missing from the initial fill and must start at 0, or each sum would stay
  // missing. This loop also clears the corner, so the next one stops before it.
  for (int i = 0; i <= nr; ++i) o[(size_t)(i * st + nc)] = 0;
  for (int j = 0; j < nc; ++j) o[(size_t)(nr * st + j)] = 0;
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) {
      const double x = o[(size_t)(i * st + j)];
      o[(size_t)(i * st + nc)] = add(o[(size_t)(i * st + nc)], x);
      o[(size_t)(nr * st + j)] = add(o[(size_t)(nr * st + j)], x);
      o[(size_t)(nr * st + nc)] = add(o[(size_t)(nr * st + nc)], x);
    }
  return out;
}

// Each format is 10 wide and a space follows, which makes the 11 characters per column that
// sepline and the block width count on.
void print_field(int c, double x) {
  switch (c) {
    case C_FREQ: tab_print_count(10, x); break;
    case C_EXPECTED: out_number("%10.1fc", x); break;
    case C_CCHI2:
    case C_CLRCHI2: out_number("%10.1f", x); break;
    default: out_number("%10.2f", x); break;
  }
  out_space();
}

// rorder and corder map a display position to an index in the value list. disp is already in
// display order, so it is indexed by position, while rows and cols are reached through the two
// orders.
struct Tab2Data {
  TabValues rows, cols;
  std::vector<int> rorder, corder;
  std::vector<double> disp;  // display-ordered counts with totals
  int nr = 0, nc = 0;
};

// Prints the table block by block and returns nonzero as soon as ending a line reports a Break. It
// needs at least one column: with wrap the step between blocks is t.nc.
int tab2_display(const Tab2Options &o, const Tab2Data &t) {
  const int rv = t.rows.v, cv = t.cols.v;
  const ValueLabelSet *rset = o.label ? vlab_find(var_table.label_names[rv - 1]) : nullptr;
  const ValueLabelSet *cset = o.label ? vlab_find(var_table.label_names[cv - 1]) : nullptr;
  int w = t.rows.is_str ? var_table.types[rv - 1] : tab_label_width(rset);
  // The lower bound also leaves room for the word Total, which is padded with w - 5 spaces.
  w = std::clamp(w, 10, 21);
  int per = t.nc;
  if (!o.wrap) {
    const int L = std::clamp((int)linesize, 40, 254);
    // A block of k columns takes w + 14 + 11 * k characters: label and space, two bars, the cells
    // and the total. With a line of 80 and w = 10 that allows 56 / 11 = 5 columns. The minimum of
    // 1 keeps the block loop moving.
    per = std::max(1, (L - 14 - w) / 11);
  }
  char rfmt[VAR_FORMAT_SIZE], cfmt[VAR_FORMAT_SIZE];
  tab_value_format(rv, rfmt);
  tab_value_format(cv, cfmt);
  char title[DATA_LABEL_SIZE + 1];
  varlab_get(cv, title);
  // A variable without a label is headed by its name.
  if (!title[0]) snprintf(title, sizeof title, "%s", var_table.names[cv - 1]);
  // Computed once for the whole table, so that the blocks of columns share the same values and
  // their totals cover all columns, not just those of the block.
  std::vector<std::vector<double>> vals(C_COUNT);
  for (int c = 0; c < C_COUNT; ++c)
    if (o.content[c]) vals[(size_t)c] = content_values(c, t.disp, t.nr, t.nc);
  const int st = t.nc + 1;
  for (int b0 = 0; b0 < t.nc; b0 += per) {
    const int b1 = std::min(t.nc, b0 + per);
    const int k = b1 - b0;
    if (out_newline()) return 1;
    tab_header(rv, w + 1, title, 11 * k);
    tab_style(OUT_TEXT);
    for (int j = b0; j < b1; ++j) {
      out_space();
      const int ix = t.corder[(size_t)j];
      if (t.cols.is_str) tab_print_strval(cv, t.cols.obs[(size_t)ix], 9);
      else print_value(cfmt, t.cols.num[(size_t)ix], cset, 9);
      out_space();
    }
    out_qtag("{c |}");
    out_spaces(5);
    out_text("Total");
    out_newline();
    sepline(w, k);
    for (int i = 0; i <= t.nr; ++i) {
      tab_style(OUT_TEXT);
      if (i < t.nr) {
        // With a single content the rows follow each other directly. With several, a rule
        // separates the groups of lines.
        if (o.ncontents >= 2 && i > 0) sepline(w, k);
        tab_style(OUT_TEXT);
        const int ix = t.rorder[(size_t)i];
        if (t.rows.is_str) tab_print_strval(rv, t.rows.obs[(size_t)ix], w);
        else print_value(rfmt, t.rows.num[(size_t)ix], rset, w);
      } else {
        sepline(w, k);
        tab_style(OUT_TEXT);
        out_spaces(w - 5);
        out_text("Total");
      }
      out_space();
      out_qtag("{c |}");
      // The first content shares the line with the row's value. Those after it start with w + 1
      // blanks and the bar, to stay aligned under it.
      bool first = true;
      for (int c = 0; c < C_COUNT; ++c) {
        if (!o.content[c]) continue;
        if (!first) {
          tab_style(OUT_TEXT);
          out_spaces(w + 1);
          out_qtag("{c |}");
        }
        first = false;
        tab_style(OUT_RESULT);
        const std::vector<double> &v = vals[(size_t)c];
        for (int j = b0; j < b1; ++j) print_field(c, v[(size_t)(i * st + j)]);
        tab_style(OUT_TEXT);
        out_qtag("{c |}");
        tab_style(OUT_RESULT);
        print_field(c, v[(size_t)(i * st + t.nc)]);
        if (out_newline()) return 1;
      }
    }
  }
  return out_newline();
}

// The matrices get the data cells without totals, in display order, so row i of matrow belongs to
// row i of matcell. With analytic weights the cells are the rescaled ones. An error ends the work,
// and matrices made before it remain.
int tab2_matrices(const Tab2Options &o, const Tab2Data &t) {
  MatrixView mv;
  const int st = t.nc + 1;
  if (o.matcell[0]) {
    if (int rc = mat_create_user(&mv, o.matcell, MAT_DENSE, t.nr, t.nc)) return rc;
    for (int i = 0; i < t.nr; ++i)
      for (int j = 0; j < t.nc; ++j) mat_set_el(&mv, i, j, t.disp[(size_t)(i * st + j)]);
  }
  if (o.matrow[0]) {
    if (int rc = mat_create_user(&mv, o.matrow, MAT_DENSE, t.nr, 1)) return rc;
    for (int i = 0; i < t.nr; ++i) mat_set_el(&mv, i, 0, t.rows.num[(size_t)t.rorder[(size_t)i]]);
  }
  if (o.matcol[0]) {
    if (int rc = mat_create_user(&mv, o.matcol, MAT_DENSE, 1, t.nc)) return rc;
    for (int j = 0; j < t.nc; ++j) mat_set_el(&mv, 0, j, t.cols.num[(size_t)t.corder[(size_t)j]]);
  }
  return 0;
}

// The display-ordered counts as integers, truncated, in a 301 x 21 table.
std::vector<int64_t> int_table(const Tab2Data &t) {
  // The stride is fixed at TAB_STRIDE however few columns there are, unlike disp, whose stride is
  // nc + 1.
  std::vector<int64_t> tab((size_t)301 * TAB_STRIDE, 0);
  const int st = t.nc + 1;
  for (int i = 0; i <= t.nr; ++i)
    for (int j = 0; j <= t.nc; ++j) {
      const double x = t.disp[(size_t)(i * st + j)];
      // The bound is tested before the cast because converting a double beyond the range of
      // int64_t is undefined. A count of 2.7 becomes 2.
      tab[(size_t)(i * TAB_STRIDE + j)] = x < 9.2e18 ? (int64_t)x : INT64_MAX;
    }
  return tab;
}

}  // namespace

void tab_key_box(const std::vector<const char *> &names, int mode) {
  // Automatic mode draws the box only for two or more contents, as a single one needs no telling
  // apart.
  if (mode == 0 || (mode == 2 && names.size() <= 1)) return;
  int W = 0;
  for (const char *n : names) W = std::max(W, (int)strlen(n));
  // One blank on either side of the longest name. If that is "row percentage" with 14 letters, W
  // is 16, "frequency" is indented by (16 - 9) / 2 = 3, and the right border stands in column 18,
  // after the left bar and 16 characters.
  W += 2;
  tab_style(OUT_TEXT);
  char buf[160];
  out_newline();
  snprintf(buf, sizeof buf, "{c TLC}{hline %d}{c TRC}\n", W);
  out_qtag(buf);
  snprintf(buf, sizeof buf, "{c |} Key{col %d}{c |}\n", W + 2);
  out_qtag(buf);
  snprintf(buf, sizeof buf, "{c LT}{hline %d}{c RT}\n", W);
  out_qtag(buf);
  for (const char *n : names) {
    snprintf(buf, sizeof buf, "{c |}{space %d}{it:%s}{col %d}{c |}\n",
             (W - (int)strlen(n)) / 2, n, W + 2);
    out_qtag(buf);
  }
  snprintf(buf, sizeof buf, "{c BLC}{hline %d}{c BRC}\n", W);
  out_qtag(buf);
}

int tab2_table(bool *clear_flag) {
  Tab2Data t;
  const int rv = parsed_varlist.vars[0], cv = parsed_varlist.vars[1];
  // The lists hold at most 300 rows and 20 columns, which with a total each gives the 301 x 21
  // layout of the count table.
  tab_values_init(&t.rows, rv, 300);
  tab_values_init(&t.cols, cv, 20);
  Tab2Options o;
  // The lists have to be set up first, because the options depend on whether each variable is a
  // string.
  const int orc = tab2_options(&o, t.rows.is_str, t.cols.is_str);
  if (orc == -1) return 0;
  if (orc) return orc;

  // counting, in value-list order
  std::vector<double> cnt((size_t)301 * TAB_STRIDE, 0.0);
  // Counts observations, whatever their weights. The rescaling of analytic weights relies on it.
  int nobs = 0;
  // A result of -1 means the pool did not take the pass, and one of the loops below counts
  // instead. 0 means the counts are complete, and a positive code ends the command.
  if (const int rc = tab2_count_pool(&t.rows, &t.cols, o.missing, o.subpop, &cnt, &nobs); rc >= 0) {
    if (rc) return rc;
  } else if (!obs_range.if_given && !weight_spec.given && !o.subpop && !t.rows.direct.empty() &&
             !t.cols.direct.empty()) {
    // byte and int variables: the cells are looked up directly
    const unsigned char *rbase = dataset.base + var_table.offsets[rv - 1];
    const unsigned char *cbase = dataset.base + var_table.offsets[cv - 1];
    const size_t width = (size_t)dataset.width;
    // two bytes: one table maps the pair of cells to the count's slot + 1
    // (-1 skipped, 0 not seen yet)
    const bool bytes = t.rows.direct.size() == 256 && t.cols.direct.size() == 256;
    // The row's byte is the high half of the key: bytes 3 and 2 give 3 * 256 + 2 = 770. Once a
    // pair has been seen, its later observations need neither value lookup.
    std::vector<int32_t> pair(bytes ? 65536 : 0, 0);
    for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
      if (poll_step()) return 1;
      // Observation numbers start at 1, and the map gives the record that holds the observation.
      const size_t rec = (size_t)dataset.map[i - 1] * width;
      const uint32_t key = bytes ? (uint32_t)rbase[rec] << 8 | cbase[rec] : 0;
      if (bytes) {
        if (const int32_t k = pair[key]; k != 0) {
          if (k > 0) {
            cnt[(size_t)k - 1] += 1;
            ++nobs;
          }
          continue;
        }
      }
      // -1 stands for a value that does not enter the table, -2 for one not yet in the list. Both
      // variables are looked up before either list grows, so an observation with an unusable
      // column value adds no row.
      int r = tab_direct_index(&t.rows, rbase + rec, i, o.missing);
      int c = r == -1 ? -1 : tab_direct_index(&t.cols, cbase + rec, i, o.missing);
      if (r == -1 || c == -1) {
        if (bytes) pair[key] = -1;
        continue;
      }
      // both values are usable: new ones enter their lists now
      if (r == -2 && (r = tab_value_index(&t.rows, i)) < 0) return err_report(-r);
      if (c == -2 && (c = tab_value_index(&t.cols, i)) < 0) return err_report(-c);
      cnt[(size_t)(r * TAB_STRIDE + c)] += 1;
      ++nobs;
      // The 1 added keeps slot 0 apart from "not seen yet". Row index 1 and column index 2 are
      // stored as 21 + 2 + 1 = 24, and the lookup takes the 1 off again.
      if (bytes) pair[key] = r * TAB_STRIDE + c + 1;
    }
  } else {
    const int rc = tab_count_pass(o.missing, [&](int32_t i, double w) {
      const int r = tab_value_index(&t.rows, i);
      if (r < 0) return err_report(-r);
      const int c = tab_value_index(&t.cols, i);
      if (c < 0) return err_report(-c);
      // Tested after both values have entered their lists, so a value found only outside the
      // subpopulation still gets a row or column, with zero counts.
      if (o.subpop && data_getnum(o.subpop, i) == 0) return 0;
      cnt[(size_t)(r * TAB_STRIDE + c)] += w;
      ++nobs;
      return 0;
    });
    if (rc) return rc;
  }
  // hi is the last index in use, so an empty list gives 0 here.
  t.nr = t.rows.hi + 1;
  t.nc = t.cols.hi + 1;
  // Without a usable observation the zeros are posted before the error is returned, so r()
  // describes the empty table.
  if (t.nr == 0 || t.nc == 0) {
    ret_clear_slots();
    *clear_flag = false;
    const SlotResult zeros[] = {{"N", 0, 0.0}, {"r", 0, 0.0}, {"c", 0, 0.0}};
    if (int rc = ret_post_slots(zeros, 3)) return rc;
    return err_noobs();
  }
  std::vector<const char *> names;
  for (int c = 0; c < C_COUNT; ++c)
    if (o.content[c]) names.push_back(content_names[c]);
  tab_key_box(names, o.key);
  tab_sort_values(t.rows, &t.rorder);
  tab_sort_values(t.cols, &t.corder);

  // display order, with the totals
  const int st = t.nc + 1;
  t.disp.assign((size_t)(t.nr + 1) * (size_t)st, 0.0);
  double N = 0;
  for (int i = 0; i < t.nr; ++i)
    for (int j = 0; j < t.nc; ++j) {
      // cnt is in the order the values were met. The two orders move each cell to its display
      // place, and its margins are added up on the way.
      const double x = cnt[(size_t)(t.rorder[(size_t)i] * TAB_STRIDE + t.corder[(size_t)j])];
      t.disp[(size_t)(i * st + j)] = x;
      t.disp[(size_t)(i * st + t.nc)] += x;
      t.disp[(size_t)(t.nr * st + j)] += x;
    }
  for (int i = 0; i < t.nr; ++i) N += t.disp[(size_t)(i * st + t.nc)];
  t.disp[(size_t)(t.nr * st + t.nc)] = N;
  // Analytic weights are rescaled so that the table sums to the number of observations. Weights
  // summing to 50 over 10 observations give f = 0.2, and a cell of 15 becomes 3. The corner is
  // then set outright, free of rounding.
  if (weight_spec.given && weight_spec.type == WGT_AW && nobs != 0) {
    const double f = nobs / N;
    for (double &x : t.disp) x *= f;
    t.disp[(size_t)(t.nr * st + t.nc)] = nobs;
  }
  // Read again because the rescaling may have changed it, and this is the value posted as r(N).
  N = t.disp[(size_t)(t.nr * st + t.nc)];

  // the exact test of a table beyond 2 x 2 runs first, so that its log
  // comes before the table
  int exact_rc = 0;
  double exact_p = sys_missing;
  // The statistics need at least two rows and two columns. A smaller table is displayed and saved
  // without them.
  const bool stats = o.any_stat && t.nr >= 2 && t.nc >= 2;
  if (stats && o.stat.exact && !(t.nr == 2 && t.nc == 2)) {
    std::vector<int64_t> et = int_table(t);
    TabIntTable e{et.data(), t.nr, t.nc};
    // A subpopulation can leave rows or columns without counts. Dropping them may shrink the
    // table, hence the second test of its size.
    if (o.subpop) tab2_drop_empty(&e);
    if (e.rows >= 2 && e.cols >= 2 && !(e.rows == 2 && e.cols == 2)) {
      exact_rc = fexact_rxc(e.t, e.rows, e.cols, o.stat.exact, o.stat.nolog);
      if (break_pending) return 1;
      // Fetched at once, because the slots are cleared before the results are posted. It is put
      // back after that.
      exact_p = ret_result_slots[8];
    }
  }
  if (o.ncontents && out_threshold < 3)
    if (tab2_display(o, t)) return 1;
  if (o.ncontents && break_pending) return 1;

  // Earlier results are given up only here, after the display. A Break during the table returns
  // before this and leaves *clear_flag as the caller set it.
  ret_clear_slots();
  *clear_flag = false;
  const SlotResult res[] = {{"N", 1, N}, {"r", 2, (double)t.nr}, {"c", 3, (double)t.nc}};
  if (int rc = ret_post_slots(res, 3)) return rc;
  if (exact_rc == 0 && !is_missing(exact_p)) ret_result_slots[8] = exact_p;
  if (int rc = tab2_matrices(o, t)) return rc;
  int rc = 0;
  if (stats) {
    // Built afresh from disp, since the table used for the exact test may have lost its empty rows
    // and columns.
    std::vector<int64_t> it = int_table(t);
    TabIntTable s{it.data(), t.nr, t.nc};
    // Receives the outcome of the exact test run above. For a 2 x 2 table that test was not run,
    // and exact_p arrives as missing.
    rc = tab2_statistics(o.stat, &s, exact_rc, exact_p);
  }
  // A pending Break takes precedence over whatever code the statistics returned.
  if (break_pending) return 1;
  return rc;
}
