// The twoway style of the older graph command: its options, the ranges and
// axis lists of its four axes, the margins of the page and of the cells of
// a by() grid, the keys, and one scatter panel per y variable and group.
#include "graphics/export/gr7twoway.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/indexsort.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "graphics/core/dashpen.h"
#include "graphics/export/gr7frame.h"
#include "graphics/export/gr7ranges.h"
#include "graphics/export/gr7scatter.h"
#include "w/console.h"

namespace {

// The start and end arrays have one element more than GROUPS_MAX; gr7_twoway still keeps the
// appended total within GROUPS_MAX.
constexpr int YMAX = 20, GROUPS_MAX = 400;
enum : int { AX_T = 0, AX_Y = 1, AX_X = 2, AX_R = 3 };  // also the sides they are drawn on

struct Gr7Key {
  int32_t given;
  int32_t symbol;  // 255 none
  int32_t pen;
  char pattern[8];  // "X": no line
  char text[32];
};

// The state of one run, shared by the functions below instead of being passed. The axes hold
// pointers into ymin, ymax, xmin and xmax of this same object, so a copy of it would still point
// here.
struct Twoway {
  int ny, xvar, yvars[YMAX];
  char yfmt[64], xfmt[64];
  const ValueLabelSet *ylabels, *xlabels;
  bool junk, rescale, Rescale, sort, rbox, box, oneway, totals, accumulate;
  int axis_style, nscales;
  int byvar, ngroups;
  int32_t jitter, bands, density, gap, bsize, psize, marker, trim;
  Gr7Symbol sym[YMAX];
  Gr7Connect con[YMAX];
  int32_t pen[YMAX];
  Gr7Axis ax[4];
  Gr7Titles titles;
  Gr7Key keys[4];
  double ymin[YMAX], ymax[YMAX], xmin, xmax;
  Gr7Panel panel;
  Gr7FiveNum yfive, xfive;
  int32_t starts[GROUPS_MAX + 1], ends[GROUPS_MAX + 1];
};

Twoway tw;

bool paired(int32_t style) { return style == GR7_CONNECT_PAIR || style == GR7_CONNECT_CAPPED; }
bool visible(int j) { return tw.sym[j].is_label || tw.sym[j].code != 255; }
// The line of a pair belongs to two variables, so it does not by itself count as drawing variable
// j. Such a variable needs a visible symbol to earn a key.
bool drawn(int j) { return visible(j) || (tw.con[j].style != 0 && !paired(tw.con[j].style)); }

// ---- options -----------------------------------------------------------------

// "option NAME() incorrectly specified", 198, for an argument a parser refused.
int incorrectly(const std::string &name, int rc) {
  // Codes other than 198 pass through without a message from here.
  if (rc != 198) return rc;
  (void)out_error(("option " + name + "() incorrectly specified").c_str());
  out_newline();
  return 198;
}

// The options of one axis (letter t, y, x or r) into a.
int axis_options(char letter, Gr7Axis *a) {
  auto name = [letter](const char *rest) { return std::string(1, letter) + rest; };
  double v[GR7_AXIS_MAX + 1];
  // The limit of 3 is one above what is wanted, so that a third number can be noticed; any count
  // but 0 and 2 is refused.
  const int n = opt_numlist(name("scale").c_str(), 2, v, 3, true);
  if (n) {
    if (n != 2) return incorrectly(name("scale"), 198);
    a->scale_count = 2, a->scale[0] = v[0], a->scale[1] = v[1];
    a->given = 1;
  }
  struct List {
    const char *rest;
    int minlen;
    uint8_t *automatic;
    int32_t *count;
    double *values;
  } lists[] = {{"tick", 2, &a->tick_auto, &a->tick_count, a->tick},
               {"line", 3, &a->line_auto, &a->line_count, a->line},
               {"label", 3, &a->label_auto, &a->label_count, a->label}};
  for (const List &l : lists) {
    const std::string nm = name(l.rest);
    // The bare name and the list are looked for independently, and either one marks the axis as
    // given. reverse and log below do not mark it.
    if (opt_find(nm.c_str(), l.minlen, false)) *l.automatic = 1, a->given = 1;
    const int k = opt_numlist(nm.c_str(), l.minlen, l.values, GR7_AXIS_MAX, true);
    if (k) *l.count = k, a->given = 1;
  }
  a->reverse = opt_switch(name("reverse").c_str(), 2, 0) == 1;
  a->log = opt_switch(name("log").c_str(), 3, 0) == 1;
  return 0;
}

// The error of a key option, 198.
int key_error(int k) {
  const std::string msg = "error in option key" + std::to_string(k + 1) + "()";
  (void)out_error(msg.c_str());
  out_newline();
  return 198;
}

// key1() .. key4(): c(style), s(symbol), p(pen) and a quoted text.
int key_option(int k, Gr7Key *key) {
  *key = {0, 255, 1, "X", ""};
  // The string lives to the end of the function because name points into it.
  const std::string key_name = "key" + std::to_string(k + 1);
  const char *name = key_name.c_str();
  char text[400];
  // An absent or empty option leaves the defaults: not given, no symbol, pen 1, no line and no
  // text.
  if (!opt_text(name, 4, text, sizeof text) || !text[0]) return 0;
  bool seen[4] = {};
  int items = 0;
  // Items may come in any order, separated by blanks or not, and each kind at most once. For p(3)
  // "Men" the pen becomes 3, the text Men, and items ends at 2.
  for (const char *p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    if (*p == '"') {
      const char *close = std::strchr(p + 1, '"');
      // The limit of 31 leaves room for the terminator in key->text. An unclosed quote or a second
      // text is an error.
      if (!close || seen[3] || close - p - 1 > 31) return key_error(k);
      seen[3] = true;
      std::snprintf(key->text, sizeof key->text, "%.*s", (int)(close - p - 1), p + 1);
      p = close + 1;
      ++items;
      continue;
    }
    const char *kinds = "csp";
    const char *at = std::strchr(kinds, *p);
    if (!at || p[1] != '(') return key_error(k);
    const int kind = (int)(at - kinds);
    const char *close = std::strchr(p + 2, ')');
    // A connect style may hold a parenthesised pattern of its own.
    if (kind == 0 && close && close[1] == ')') ++close;
    if (!close || seen[kind]) return key_error(k);
    seen[kind] = true;
    const std::string arg(p + 2, close);
    if (kind == 0) {
      Gr7Connect c[2];
      bool bands = false;
      if (gr7_parse_connect(arg.c_str(), 2, 2, c, &bands) || arg.empty()) return key_error(k);
      // Style 0 becomes "X", which draw_keys takes as no line.
      std::snprintf(key->pattern, sizeof key->pattern, "%s", c[0].style ? c[0].pattern : "X");
    } else if (kind == 1) {
      Gr7Symbol s[1];
      if (gr7_parse_symbols(arg.c_str(), 1, true, s) || arg.empty()) return key_error(k);
      // A label symbol takes its text from an observation, which a key does not have, so the key
      // shows no symbol.
      key->symbol = s[0].is_label ? 255 : s[0].code;
    } else {
      if (arg.size() != 1 || arg[0] < '0' || arg[0] > '9') return key_error(k);
      key->pen = arg[0] - '0';
    }
    p = close + 1;
    ++items;
  }
  // An argument made up of blanks alone holds no items and counts as not given.
  key->given = items > 0;
  return 0;
}

int parse_options() {
  const int nvars = parsed_varlist.count;
  if (nvars < 2) return err_report(102);
  if (nvars > YMAX + 1) return err_report(103);
  // The last variable of the list is x and those before it are the y variables.
  tw.ny = nvars - 1;
  tw.xvar = parsed_varlist.vars[(size_t)tw.ny];
  for (int j = 0; j < tw.ny; ++j) tw.yvars[j] = parsed_varlist.vars[(size_t)j];
  auto fmt_of = [](int var, char *out, const ValueLabelSet **labels) {
    (void)dfmt_merge_date("%8.0g", var_table.formats[var - 1], out);
    *labels = var_table.label_names[var - 1][0] ? vlab_find(var_table.label_names[var - 1]) : nullptr;
  };
  // The y axes are labelled with the format and value labels of the first y variable, whatever the
  // others have.
  fmt_of(tw.yvars[0], tw.yfmt, &tw.ylabels);
  fmt_of(tw.xvar, tw.xfmt, &tw.xlabels);

  tw.junk = opt_switch("junk", 2, 1) == 1;
  tw.rescale = opt_switch("rescale", 1, 0) == 1;
  tw.sort = opt_switch("sort", 2, 0) == 1;
  // The box options are read with a single y variable and stay false otherwise, so draw_graph may
  // rely on its one panel when it draws them.
  if (tw.ny == 1) {
    tw.rbox = opt_switch("rbox", 1, 0) == 1;
    tw.box = opt_switch("box", 3, 0) == 1;
  }
  if (int rc = gr7_opt_int(&tw.jitter, "jitter", 1, 0, 0, 30)) return rc;
  tw.oneway = opt_switch("oneway", 1, 0) == 1;
  bool needs_bands = false;
  if (int rc = gr7_opt_connect(1, tw.ny, tw.ny, tw.con, &needs_bands))
    return incorrectly("connect", rc);
  // Connections that work by bands get the observations in x order even when sort was not asked
  // for.
  if (needs_bands) tw.sort = true;
  if (int rc = gr7_opt_int(&tw.bands, "bands", 2, 200, 3, 200)) return rc;
  if (int rc = gr7_opt_int(&tw.density, "density", 1, 5, 1, 300)) return rc;
  tw.byvar = gr7_by_option();
  if (tw.byvar < 0) return -tw.byvar;
  if (int rc = gr7_opt_int(&tw.gap, "gap", 1, tw.byvar ? 5 : 8, 1, 10)) return rc;
  tw.bsize = 70;
  // These options are read under by() alone; without it they keep their zero values and bsize its
  // 70.
  if (tw.byvar) {
    tw.Rescale = opt_switch("Rescale", 1, 0) == 1;
    tw.totals = opt_switch("totals", 2, 0) == 1;
    tw.accumulate = opt_switch("accumulate", 2, 0) == 1;
    if (int rc = gr7_opt_size_pct(&tw.bsize, 'b', 2, 70)) return rc;
  }
  static const int32_t plain[3] = {1, 3, 2}, by[3] = {4, 6, 5};
  // The first three variables get symbols of their own, a different set under by(), and later ones
  // get code 0. gr7_opt_symbol then starts from these defaults.
  for (int j = 0; j < tw.ny; ++j) tw.sym[j] = {j < 3 ? (tw.byvar ? by : plain)[j] : 0, nullptr, 0};
  if (int rc = gr7_opt_symbol(1, tw.ny, tw.sym)) return incorrectly("symbol", rc);
  if (int rc = gr7_opt_int(&tw.psize, "psize", 2, 100, 5, 800)) return rc;
  // Whole-number division: psize 100 gives 48, and the smallest size, 5, gives 2.
  tw.marker = tw.psize * 48 / 100;
  if (int rc = gr7_opt_trim(&tw.trim, 2)) return rc;
  if (int rc = gr7_opt_titles(&tw.titles)) return rc;
  const int axis = opt_switch("axis", 2, -1), border = opt_switch("border", 2, -1);
  for (int k = 0; k < 4; ++k)
    if (int rc = key_option(k, &tw.keys[k])) return rc;
  if (int rc = gr7_opt_pen(2, tw.ny, tw.pen)) return rc;  // the parser prints its message
  static const char letters[] = "tyxr";
  for (int a = 0; a < 4; ++a)
    if (int rc = axis_options(letters[a], &tw.ax[a])) return rc;

  // How many separate y scales there are. An r scale forces two; otherwise rescale gives each y
  // variable its own and the default is one for all. Five variables with rescale make 5.
  tw.nscales = tw.ax[AX_R].scale_count == 2 ? 2 : tw.rescale ? tw.ny : 1;
  // With three or more scales no single y axis could be read for all variables, so the y and r
  // options are wiped and just t and x are kept.
  if (tw.nscales >= 3) {
    const Gr7Axis t = tw.ax[AX_T], x = tw.ax[AX_X];
    std::memset(tw.ax, 0, sizeof tw.ax);
    tw.ax[AX_T] = t, tw.ax[AX_X] = x;
  }
  // Taken after the wipe above and before the r axis is switched on further down, so it reflects
  // what the user asked for and still applies.
  const bool tr_given = tw.ax[AX_T].given || tw.ax[AX_R].given;
  // axis decides if given, then border or noborder, and failing both a t or r axis option selects
  // style 2. A plain graph gets style 1.
  tw.axis_style = axis >= 0 ? axis : (border >= 0 ? border == 1 : tr_given) ? 2 : 1;
  // The top axis shows the same x range as the bottom one and must share its log. The right axis
  // follows the left in the same way unless it has a scale of its own.
  tw.ax[AX_T].log = tw.ax[AX_X].log;
  tw.ax[AX_X].given = 1;
  tw.ax[AX_Y].given = tw.nscales <= 2;
  if (tw.nscales == 2 && tw.rescale) tw.ax[AX_R].given = 1;
  if (tw.nscales != 2) tw.ax[AX_R].log = tw.ax[AX_Y].log;
  // A pair passes its pen and symbol to its second variable.
  for (int j = 0; j + 1 < tw.ny; ++j)
    if (paired(tw.con[j].style)) tw.pen[j + 1] = tw.pen[j], tw.sym[j + 1] = tw.sym[j];
  return opt_finish();
}

// ---- ranges ---------------------------------------------------------------------

void bind_axes() {
  // Top and bottom share the x range; right uses the second y range when there are two scales and
  // the first otherwise. Widening through an axis thus changes the ranges in tw directly.
  tw.ax[AX_T].min = tw.ax[AX_X].min = &tw.xmin;
  tw.ax[AX_T].max = tw.ax[AX_X].max = &tw.xmax;
  tw.ax[AX_Y].min = &tw.ymin[0], tw.ax[AX_Y].max = &tw.ymax[0];
  const int r = tw.nscales == 2 ? 1 : 0;
  tw.ax[AX_R].min = &tw.ymin[r], tw.ax[AX_R].max = &tw.ymax[r];
}

// The axes point at the first y range alone, so on a common scale its changes must be copied to
// the other variables.
void spread_y() {
  if (tw.nscales != 1) return;
  for (int j = 1; j < tw.ny; ++j) tw.ymin[j] = tw.ymin[0], tw.ymax[j] = tw.ymax[0];
}

int twoway_ranges(int32_t first, int32_t last) {
  // The ranges are built in a fixed order: data, given axis values, automatic values, defaults,
  // the log check and last the reversal. Each step reads what the earlier ones left in tw. A Break
  // during the scan returns 1.
  if (gr7_ranges(first, last, tw.ny, tw.ymin, tw.ymax, &tw.xmin, &tw.xmax)) return 1;
  if (tw.nscales == 1) gr7_common_range(tw.ny, tw.ymin, tw.ymax);
  else gr7_widen_all(tw.ny, tw.ymin, tw.ymax);
  bind_axes();
  for (Gr7Axis &a : tw.ax) gr7_axis_forget(&a), gr7_axis_widen(&a);
  spread_y();
  bool any_auto = false;
  for (Gr7Axis &a : tw.ax) {
    any_auto |= a.tick_auto || a.line_auto || a.label_auto;
    gr7_axis_auto(&a);
  }
  // Automatic values were derived from the range so far and may reach beyond it, so the axes are
  // widened again and the common y range is spread again.
  if (any_auto) {
    for (Gr7Axis &a : tw.ax) gr7_axis_widen(&a);
    spread_y();
  }
  // Defaults wait until the ranges are final. The top axis gets none, and the right one gets them
  // when it has its own scale.
  gr7_axis_defaults(&tw.ax[AX_X], tw.junk);
  gr7_axis_defaults(&tw.ax[AX_Y], tw.junk);
  if (tw.nscales == 2) gr7_axis_defaults(&tw.ax[AX_R], tw.junk);
  // Tested before the reversal below, while xmin and ymin are still the lower ends. A lower end at
  // or below 0 has no logarithm.
  bool bad = tw.ax[AX_X].log && tw.xmin <= 0;
  // With two scales the y axis governs the first variable and the r axis the second; otherwise the
  // y axis governs them all.
  const int on_y = tw.nscales == 2 ? 1 : tw.ny;
  for (int j = 0; j < on_y; ++j) bad |= tw.ax[AX_Y].log && tw.ymin[j] <= 0;
  bad |= tw.nscales == 2 && tw.ax[AX_R].log && tw.ymin[1] <= 0;
  if (bad) return err_report(411);
  // Reversing is done by swapping the ends: 0..10 becomes 10..0, and both the axes, through their
  // pointers, and the panels then map the other way round.
  if (tw.ax[AX_X].reverse) std::swap(tw.xmin, tw.xmax);
  if (tw.ax[AX_Y].reverse)
    for (int j = 0; j < on_y; ++j) std::swap(tw.ymin[j], tw.ymax[j]);
  if (tw.nscales == 2 && tw.ax[AX_R].reverse) std::swap(tw.ymin[1], tw.ymax[1]);
  tw.panel.xmin = tw.xmin, tw.panel.xmax = tw.xmax;
  return 0;
}

// ---- margins and keys -------------------------------------------------------------

bool keys_needed() {
  int ndrawn = 0, nvisible = 0;
  for (int j = 0; j < tw.ny; ++j) ndrawn += drawn(j), nvisible += visible(j);
  // No keys when at most one variable is drawn and it is either a bare line or the single symbol
  // on a common scale, which page_margins names in the y title instead.
  return !(ndrawn < 2 && (nvisible == 0 || (tw.nscales == 1 && nvisible == 1)));
}

void set_title(int slot, const char *text) {
  // Fills the slot if it is empty, so a title from the user wins.
  if (!tw.titles.text[slot][0]) std::snprintf(tw.titles.text[slot], GR7_TITLE_SIZE, "%s", text);
}

void page_margins(GraphMargins *m) {
  gr7_frame_reset(m);
  m->label_width = tw.gap;
  // draw_keys puts two keys on a line, so a second line is reserved from three variables on.
  if (keys_needed()) {
    m->used[0][0] = 1;
    if (tw.ny > 2) m->used[0][1] = 1;
  }
  if (tw.keys[0].given || tw.keys[1].given) m->used[0][0] = 1;
  // The third and fourth keys stand on the second line, so both lines are needed even when the
  // first would be empty.
  if (tw.keys[2].given || tw.keys[3].given) m->used[0][0] = m->used[0][1] = 1;
  char t[64];
  // Index ny is the x variable. Title slots are numbered 2 × side + line, so slot 5 is the second
  // line at the bottom, 2 the first on the left and 6 the first on the right.
  gr7_plotvar_title(t, tw.ny, 32);
  set_title(5, t);
  int nvisible = 0, first_visible = -1;
  for (int j = 0; j < tw.ny; ++j)
    if (visible(j)) nvisible += 1, first_visible = first_visible < 0 ? j : first_visible;
  auto name = [](int j) { return var_table.names[varlist_var(j) - 1]; };
  if (tw.nscales == 1 && nvisible == 1) set_title(2, name(first_visible));
  if (tw.nscales == 2 && nvisible >= 1) {
    set_title(2, name(0));
    set_title(6, name(1));
  }
  if (tw.byvar && !tw.titles.text[4][0]) {
    char v[64];
    gr7_var_title(v, tw.byvar, 50);
    std::snprintf(tw.titles.text[4], GR7_TITLE_SIZE, "Graphs by %.50s", v);
  }
  for (int side = 0; side < 4; ++side)
    for (int line = 0; line < 2; ++line)
      if (tw.titles.text[2 * side + line][0]) m->used[side][line] = 1;
  m->used[2][1] = 1;
  // The page of a by() graph holds just titles and keys around the grid; ticks, labels and strips
  // belong to the cells.
  if (tw.byvar) {
    m->used[2][0] = 1;
    return;
  }
  if (tw.box) m->used[0][GR7_SLOT_STRIP] = m->used[3][GR7_SLOT_STRIP] = 1;
  for (int side = 0; side < 4; ++side) m->used[side][GR7_SLOT_TICKS] = 1;
  m->used[0][GR7_SLOT_LABELS] = tw.ax[AX_T].given;
  m->used[1][GR7_SLOT_LABELS] = tw.ax[AX_Y].given;
  m->used[2][GR7_SLOT_LABELS] = 1;
  m->used[3][GR7_SLOT_LABELS] = tw.ax[AX_R].given;
}

void cell_margins(GraphMargins *m) {
  gr7_frame_reset(m);
  m->label_width = tw.gap;
  // The second line at the top carries the group's name, and bsize sets its size.
  m->used[0][1] = 1;
  m->size[0][1] = tw.bsize;
  if (tw.box) m->used[0][GR7_SLOT_STRIP] = m->used[3][GR7_SLOT_STRIP] = 1;
  for (int side = 0; side < 4; ++side) m->used[side][GR7_SLOT_TICKS] = 1;
  m->used[1][GR7_SLOT_LABELS] = m->used[2][GR7_SLOT_LABELS] = m->used[3][GR7_SLOT_LABELS] = 1;
  m->used[0][GR7_SLOT_LABELS] = tw.ax[AX_T].given;
  if (tw.Rescale) m->used[0][0] = 1;
}

void auto_keys() {
  // One key given by the user turns off all automatic ones.
  for (const Gr7Key &k : tw.keys)
    if (k.given) return;
  int n = 0;
  // n advances for kept variables alone, so the keys fill without gaps and stop at four. Variables
  // with pen 0, those not drawn and those whose title starts with "__" get none.
  for (int j = 0; j < tw.ny && n < 4; ++j) {
    char name[40];
    gr7_plotvar_title(name, j, 31);
    if (tw.pen[j] == 0 || !drawn(j) || std::strncmp(name, "__", 2) == 0) continue;
    Gr7Key &k = tw.keys[n++];
    k = {1, tw.sym[j].is_label ? 255 : tw.sym[j].code, tw.pen[j], "X", ""};
    // The pattern of a pair is left out, as that line joins two variables.
    if (tw.con[j].style != 0 && !paired(tw.con[j].style))
      std::memcpy(k.pattern, tw.con[j].pattern, sizeof k.pattern);
    std::snprintf(k.text, sizeof k.text, "%.31s", name);
  }
}

void draw_keys(const GraphMargins *m) {
  for (int k = 0; k < 4; ++k) {
    const Gr7Key &key = tw.keys[k];
    if (!key.given) continue;
    // Keys 1 and 2 share the first line and keys 3 and 4 the second, the odd one in the left half
    // and the even one in the right.
    GraphBox half = m->slot[0][k / 2];
    const int32_t mid = half.col0 + (half.col1 - half.col0) / 2;
    if (k % 2 == 0) half.col1 = mid;
    else half.col0 = mid;
    GraphBox sample, rest;
    gbox_cut_side(&half, 1, 2900, &sample, &rest);
    gr7_pen(key.pen);
    const int32_t row = sample.row0 + (sample.row1 - sample.row0) / 2;
    if (key.symbol != 255) gr7_point(row, sample.col0 + (sample.col1 - sample.col0) / 2, key.symbol);
    if (std::strcmp(key.pattern, "X") != 0) {
      DashPen pen;
      dash_set_pattern(&pen, key.pattern);
      dash_lineto(&pen, row, sample.col0);
      dash_lineto(&pen, row, sample.col1);
    }
    // Back to pen 1, so that the text does not take the colour of the sample.
    gr7_pen(1);
    const std::string text = std::string(" ") + key.text;
    gr7_text_box(&rest, text.c_str(), -1);
  }
}

// mode 1 a single graph, 2/3 the page of a by() graph (with and without
// Rescale), 4/5 a cell (with and without Rescale).
void draw_axes(const GraphMargins *m, int mode, const int32_t edges[4]) {
  // The page of a by() graph has no axes of its own; they are drawn cell by cell.
  if (mode != 1 && mode != 4 && mode != 5) return;
  const bool mirror = tw.axis_style == 2 && !tw.oneway;
  for (int a : {AX_X, AX_T, AX_Y, AX_R}) {
    if ((a == AX_Y || a == AX_R) && tw.nscales > 2) continue;
    // A fresh copy for each axis, so that slots hidden for one do not stay hidden for the next or
    // in the caller's margins.
    GraphMargins shown = *m;
    // Cells on shared scales need labels just at the edges of the grid. With Rescale each cell has
    // its own ranges and keeps its labels.
    if (mode == 5 && !edges[a]) shown.used[a][GR7_SLOT_LABELS] = 0;
    // The rug is drawn in the tick slots at the top and right, which must be left free of ticks.
    if (tw.oneway && (a == AX_T || a == AX_R)) shown.used[a][GR7_SLOT_TICKS] = 0;
    // An axis is mirrored when the one facing it was not asked for, so the two never compete for a
    // side.
    const bool both = mirror && ((a == AX_X && !tw.ax[AX_T].given) || (a == AX_Y && !tw.ax[AX_R].given));
    const bool xs = a == AX_X || a == AX_T;
    gr7_draw_axis(&tw.ax[a], &shown, a, xs ? tw.xfmt : tw.yfmt, xs ? tw.xlabels : tw.ylabels, both);
  }
}

// The panels of one graph (the page or a cell) over observations first..last.
int draw_graph(const GraphMargins *m, int32_t first, int32_t last) {
  // Works on the shared panel and not a copy, because gr7_twoway posts the scales and box left in
  // it.
  Gr7Panel &p = tw.panel;
  p.box = m->inner;
  gbox_scale_text(&p.box, tw.marker);
  p.rug_x_row0 = m->slot[0][GR7_SLOT_TICKS].row0, p.rug_x_row1 = m->slot[0][GR7_SLOT_TICKS].row1;
  p.rug_y_col0 = m->slot[3][GR7_SLOT_TICKS].col0, p.rug_y_col1 = m->slot[3][GR7_SLOT_TICKS].col1;
  gr7_frame_border(&m->plot, tw.axis_style);
  // Cleared for each graph, since the index left by the previous cell covers that cell's
  // observations.
  p.sortvar = 0;
  if (tw.sort) {
    if (int rc = sort_index_if(tw.xvar, gr7_sort_var, first, last, tw.rbox ? tw.yvars[0] : 0))
      return cmd_said(rc);
    p.sortvar = gr7_sort_var;
  }
  for (int j = 0; j < tw.ny; ++j) {
    p.yvar = tw.yvars[j];
    // 0 for the last variable, which has no successor to pair with.
    p.y2var = j + 1 < tw.ny ? tw.yvars[j + 1] : 0;
    p.xvar = tw.xvar;
    p.ymin = tw.ymin[j], p.ymax = tw.ymax[j];
    p.xmin = tw.xmin, p.xmax = tw.xmax;
    p.symbol = tw.sym[j];
    p.connect = tw.con[j];
    p.pen = tw.pen[j];
    // With two scales the variables after the first follow the log of the r axis.
    p.ylog = (j >= 1 && tw.nscales == 2 ? tw.ax[AX_R] : tw.ax[AX_Y]).log;
    p.xlog = tw.ax[AX_X].log;
    p.first = first, p.last = last;
    if (int rc = gr7_draw_panel(&p)) return rc;
  }
  // Needs the loop above to have run, as it uses the panel of the one y variable with the scales
  // gr7_draw_panel set.
  if (tw.rbox) {
    gr7_pen(2);
    if (int rc = gr7_quartile_cross(&p, &tw.xfive, &tw.yfive)) return rc;
  }
  if (tw.box) {
    gr7_pen(2);
    // The copy replaces the rows and keeps the columns, so the box of x lines up with the plot
    // below it.
    Gr7Panel strip = p;
    strip.box.row0 = m->slot[0][GR7_SLOT_STRIP].row0, strip.box.row1 = m->slot[0][GR7_SLOT_STRIP].row1;
    if (int rc = gr7_edge_box(&strip, true, &tw.xfive)) return rc;
    // The order index goes back into p before strip is copied afresh; the second copy restores the
    // rows and narrows the columns for the box of y.
    p.sortvar = strip.sortvar;
    strip = p;
    strip.box.col0 = m->slot[3][GR7_SLOT_STRIP].col0, strip.box.col1 = m->slot[3][GR7_SLOT_STRIP].col1;
    if (int rc = gr7_edge_box(&strip, false, &tw.yfive)) return rc;
  }
  return break_pending ? 1 : 0;
}

int draw_all(const GraphBox *page) {
  GraphMargins pm;
  // Sets the default titles and reserves the lines, so it must come before the layout is computed
  // and the titles are drawn.
  page_margins(&pm);
  gr7_frame_layout(page, &pm);
  gr7_draw_titles(&tw.titles, &pm);
  // Automatic keys use the two top lines and give way when the user has put a title in either.
  if (keys_needed() && !tw.titles.text[0][0] && !tw.titles.text[1][0]) auto_keys();
  draw_keys(&pm);
  const int32_t all[4] = {1, 1, 1, 1};
  const int n = tw.ngroups;
  draw_axes(&pm, n > 1 ? (tw.Rescale ? 2 : 3) : 1, all);
  for (int g = 0; g < n; ++g) {
    Gr7Panel &p = tw.panel;
    p.ymin = p.ymax = p.xmin = p.xmax = sys_missing;
    // Marks both summaries as not yet computed, so those of the previous group are not taken for
    // this one.
    tw.xfive.v[0] = tw.yfive.v[0] = sys_missing;
    const bool total = tw.totals && g == n - 1;
    // Accumulating cells start at the beginning of the sample: with groups 1..10 and 11..25 the
    // second cell shows 1..25. The total does so as well, and its end is the sample's.
    const int32_t first = tw.accumulate || total ? obs_range.first : tw.starts[g];
    const int32_t last = tw.ends[g];
    // A single graph is drawn straight into the page's margins, with no cell or group name.
    if (n == 1) {
      if (int rc = draw_graph(&pm, first, last)) return rc;
      continue;
    }
    GraphBox cell;
    int32_t edges[4];
    gbox_grid_cell(g + 1, n, tw.totals, &pm.inner, &cell, edges);
    GraphMargins cm;
    cell_margins(&cm);
    gr7_frame_layout(&cell, &cm);
    char label[64] = "Total";
    if (!total) gr7_group_title(label, tw.byvar, tw.starts[g], true);
    gr7_pen(1);
    gr7_text_box(&cm.slot[0][1], label, -1);
    // The ranges must be renewed before the axes are drawn, because these read them through their
    // pointers.
    if (tw.Rescale)
      if (int rc = twoway_ranges(first, last)) return rc;
    draw_axes(&cm, tw.Rescale ? 4 : 5, edges);
    if (int rc = draw_graph(&cm, first, last)) return rc;
  }
  return 0;
}

}  // namespace

int gr7_twoway() {
  // tw outlives the command, so options and keys of the last run are wiped first.
  tw = Twoway{};
  GraphBox page;
  if (int rc = gr7_page_box(&page)) return rc;
  if (int rc = parse_options()) return rc;

  int n = gr7_by_groups(tw.byvar, obs_range.first, obs_range.last, tw.starts, tw.ends, GROUPS_MAX);
  // A negative count is an error code with its sign turned.
  if (n < 0) return err_report(-n);
  // No groups means one graph of the whole sample. A by() that yields one group is treated
  // likewise: no total and no group title.
  if (n == 0) n = 1, tw.starts[0] = obs_range.first, tw.ends[0] = obs_range.last;
  if (n == 1) tw.totals = false, tw.byvar = 0;
  if (tw.totals) {
    // The total takes a group of its own, so at most 399 groups can have one.
    if (n > GROUPS_MAX - 1) return err_report(134);
    tw.starts[n] = obs_range.first, tw.ends[n] = obs_range.last;
    ++n;
  }
  tw.ngroups = n;
  // With Rescale and several groups draw_all computes the ranges cell by cell, so they are skipped
  // here. The axes still need their pointers, hence the separate bind_axes.
  if (!(n > 1 && tw.Rescale))
    if (int rc = twoway_ranges(obs_range.first, obs_range.last)) return rc;
  bind_axes();
  // Taken over the whole sample, so weighted sizes compare between cells, and before the page is
  // opened, so a failure leaves none open.
  if (int rc = gr7_weight_range(&tw.panel, obs_range.first, obs_range.last)) return rc;
  tw.panel.jitter = tw.jitter, tw.panel.rug = tw.oneway, tw.panel.bands = tw.bands;
  tw.panel.density = tw.density, tw.panel.trim = tw.trim, tw.panel.psize = tw.psize;

  bool was_open = false;
  gr7_open(&was_open, gr7_xsize, gr7_ysize, true);
  gr7_pen(1);
  // The code is held back until gph_old_end has closed the page, whatever happened while drawing.
  const int rc = draw_all(&page);
  gph_old_end(was_open);
  if (rc) return rc;
  ret_clear_slots();
  if (int e = gph_post_gbox(&page)) return e;
  if (int e = gph_post_dbox(&tw.panel.box)) return e;
  // These are the scales of the last panel drawn: under by() those of the last cell, and with
  // several y variables those of the last one.
  const Gr7Panel &p = tw.panel;
  const SlotResult results[] = {{"ymin", 1, p.ymin}, {"ymax", 2, p.ymax}, {"xmin", 3, p.xmin},
                                {"xmax", 4, p.xmax}, {"ay", 5, p.ay},     {"by", 6, p.by},
                                {"ax", 7, p.ax},     {"bx", 8, p.bx}};
  return ret_post_slots(results, 8);
}
