// The star style of the older graph command: one star per observation,
// each of 2 to 16 variables a ray whose length is its value rescaled to
// 0..1 over the sample, the ends of the rays joined into an outline; the
// stars in a grid of titled cells, a legend naming the rays.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7pie.h"
#include "w/console.h"

namespace {

// Sizes the per-variable arrays here and the local ones in the functions below. star_options
// refuses a longer variable list before any of them is indexed.
constexpr int STAR_VARS = 16;
constexpr int32_t STAR_MAX = 81;

struct Gr7StarOpts {
  int label;  // 0 none
  int32_t pen;
  int32_t first, last;
  int32_t bsize;
  int32_t stars;
  // value is working storage: the caller fills it with lengths in 0..1 before each star_draw, and
  // the legend and the stars both overwrite it. A raw value v becomes scale × v + offset.
  double value[STAR_VARS], scale[STAR_VARS], offset[STAR_VARS];
  double sine[STAR_VARS], cosine[STAR_VARS];
  Gr7Titles titles;
  GraphBox area, legend;
};

int star_options(Gr7StarOpts *o) {
  const int n = parsed_varlist.count;
  if (n > STAR_VARS) return err_report(103);
  if (n < 2) return err_report(102);
  if (int rc = gr7_opt_titles(&o->titles)) return rc;
  o->pen = 2;
  if (int rc = gr7_opt_pen(1, 1, &o->pen)) return rc;
  char word[64];
  if (opt_string("label", 2, word, sizeof word, 1) && word[0]) {
    if (std::strlen(word) > 8) return err_report(198);
    const int v = varname_find(word);
    // A negative result is an error code with its sign turned, so it is turned back for the
    // caller.
    if (v < 0) return -v;
    o->label = v;
  }
  o->first = obs_range.first, o->last = obs_range.last;
  double sel[2];
  const int k = opt_numlist("select", 1, sel, 2, true);
  // The number is clamped before the cast, since a double outside the int32_t range cannot be
  // converted. A missing bound keeps the default, and a value below 1 survives the clamp to be
  // refused by the check below.
  if (k >= 1 && !is_missing(sel[0])) o->first = (int32_t)std::fmax(-1.0, std::fmin(sel[0], 2e9));
  if (k >= 2 && !is_missing(sel[1])) o->last = (int32_t)std::fmax(-1.0, std::fmin(sel[1], 2e9));
  if (o->first < 1 || o->last < o->first) return err_report(198);
  // With 100 observations, select(500,600) ends up as 500..100. star_scale then counts no stars
  // and gr7_star reports no observations.
  if (o->last > obs_range.last) o->last = obs_range.last;
  o->bsize = 90;
  if (int rc = gr7_opt_size_pct(&o->bsize, 'b', 1, 90)) return rc;
  return opt_finish();
}

// The observation takes part: it satisfies if and no variable is missing.
bool star_obs(int32_t obs, double *values) {
  if (obs_range.if_given && !cmd_touse(obs)) return false;
  for (int k = 0; k < parsed_varlist.count; ++k) {
    // The array is filled as the test goes along, so its contents are complete only when the
    // function returns true.
    values[k] = data_getnum(varlist_var(k), obs);
    if (is_missing(values[k])) return false;
  }
  return true;
}

// Extremes are taken over the whole sample, while stars counts just the selected observations.
// Selecting fewer stars therefore does not change the shape of those that remain.
void star_scale(Gr7StarOpts *o) {
  const int n = parsed_varlist.count;
  double lo[STAR_VARS], hi[STAR_VARS];
  bool any = false;
  o->stars = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    double v[STAR_VARS];
    if (!star_obs(i, v)) continue;
    for (int k = 0; k < n; ++k) {
      if (!any || v[k] < lo[k]) lo[k] = v[k];
      if (!any || v[k] > hi[k]) hi[k] = v[k];
    }
    any = true;
    if (i >= o->first && i <= o->last) ++o->stars;
  }
  // Leaves before lo and hi are read, as they have no values when no observation qualified.
  if (o->stars == 0) return;
  for (int k = 0; k < n; ++k) {
    const double r = hi[k] - lo[k];
    // With values from 10 to 30 the scale is 0.05 and the offset -0.5, so 10 gives 0, 20 gives 0.5
    // and 30 gives 1.
    if (r > 0) {
      o->scale[k] = 1 / r;
      o->offset[k] = -lo[k] / r;
    } else {
      // A variable that is constant has no range to divide by. A constant 7 is scaled by 1/7 and
      // draws a full ray; a constant 0 draws a ray of no length.
      o->scale[k] = lo[k] != 0 ? 1 / lo[k] : 0;
      o->offset[k] = 0;
    }
  }
}

void star_angles(Gr7StarOpts *o) {
  const int n = parsed_varlist.count;
  // Two rays stand at a right angle, since half a turn would put them on one line and leave no
  // outline. Five rays are 72 degrees apart.
  const double step = n == 2 ? M_PI / 2 : 2 * M_PI / n;
  for (int k = 0; k < n; ++k) {
    o->sine[k] = safe_sin(k * step);
    o->cosine[k] = safe_cos(k * step);
  }
}

// The star of the values held in o->value (already rescaled) in box.
void star_draw(const Gr7StarOpts *o, const GraphBox *box, bool legend) {
  const int n = parsed_varlist.count;
  GraphBox b;
  gbox_inset(&b, box, 2);
  // Two rays use values 0..1, which puts the origin in a corner of the box; more rays use -1..1
  // and put it in the centre.
  const double a = n == 2 ? 0 : -1, one = 1;
  double rs, ri, cs, ci;
  gr7_linmap(&a, &one, b.row1, b.row0, &rs, &ri);
  gr7_linmap(&a, &one, b.col0, b.col1, &cs, &ci);
  int32_t row[STAR_VARS], col[STAR_VARS];
  for (int k = 0; k < n; ++k) {
    // Cosine drives the row and sine the column, so the first ray points towards row0 and the
    // following ones turn towards col1.
    row[k] = (int32_t)(rs * (o->cosine[k] * o->value[k]) + ri);
    col[k] = (int32_t)(cs * (o->sine[k] * o->value[k]) + ci);
  }
  // The intercepts are the position of value 0, which is where the rays start.
  const int32_t r0 = (int32_t)ri, c0 = (int32_t)ci;
  gr7_pen(o->pen);
  for (int k = 0; k < n; ++k) {
    // The remainder joins the last ray's end back to the first and so closes the outline.
    const int next = (k + 1) % n;
    gr7_line(r0, c0, row[k], col[k]);
    gr7_line(row[k], col[k], row[next], col[next]);
  }
  if (legend && n > 2) {
    gr7_pen(1);
    // cs is the number of columns per unit of value, so the symbol is sized by the length of a
    // full ray.
    gr7_symbol(r0, c0, (int32_t)cs, 1);
  }
}

void star_legend(Gr7StarOpts *o, const GraphMargins *m) {
  gr7_draw_titles(&o->titles, m);
  const int n = parsed_varlist.count;
  GraphBox legend = o->legend;
  for (int k = 0; k < n; ++k) {
    GraphBox entry, key;
    gr7_legend_entry(&legend, &entry);
    gbox_cut_side(&entry, 1, 900, &key, &entry);
    // With one value 1 and the others 0, the other rays shrink to the origin and the key shows ray
    // k by itself. star_angles must have run before.
    for (int j = 0; j < n; ++j) o->value[j] = j == k ? 1 : 0;
    star_draw(o, &key, true);
    char title[40], text[48];
    gr7_plotvar_title(title, k, 32);
    std::snprintf(text, sizeof text, " %s", title);
    gr7_pen(1);
    gr7_text_box(&entry, text, -1);
  }
}

}  // namespace

int gr7_star() {
  static Gr7StarOpts o;
  // The struct is static, so it is cleared to keep options of an earlier run out of this one.
  o = {};
  GraphBox page;
  if (int rc = gr7_page_box(&page)) return rc;
  if (int rc = star_options(&o)) return rc;
  star_scale(&o);
  // The count is checked before gr7_open, so these errors return without a page having been
  // opened.
  if (o.stars == 0) return err_noobs();
  if (o.stars > STAR_MAX) return err_report(134);
  star_angles(&o);
  static GraphMargins m;
  gr7_pie_layout(&o.titles, &page, &m, &o.area, &o.legend);
  bool was_open = false;
  gr7_open(&was_open, gr7_xsize, gr7_ysize, true);
  star_legend(&o, &m);
  int rc = 0;
  int32_t k = 0;
  for (int32_t i = o.first; i <= o.last && rc == 0; ++i) {
    double v[STAR_VARS];
    if (!star_obs(i, v)) continue;
    // k numbers the cells, and a skipped observation takes none.
    ++k;
    GraphBox box = o.area;
    // When a single observation is selected, its star fills the whole area and gets no title.
    if (o.first != o.last) {
      if (gdi_current) flush_graph_display(gdi_current);
      char title[80];
      if (o.label) gr7_group_title(title, o.label, i, true);
      else std::snprintf(title, sizeof title, "%d", (int)i);
      gr7_titled_cell(k, o.stars, false, &o.area, o.bsize, title, &box);
    }
    for (int j = 0; j < parsed_varlist.count; ++j) o.value[j] = o.scale[j] * v[j] + o.offset[j];
    star_draw(&o, &box, false);
    // A Break ends the loop through rc instead of returning, so that gph_old_end still closes the
    // page. No results are posted then.
    rc = poll_step();
  }
  gph_old_end(was_open);
  if (rc) return rc;
  ret_clear_slots();
  return gph_post_gbox(&page);
}
