// Series drawn from sersets: the walking subcommands expand a whole serset
// into point, line and text records when they run, with the current
// registers (positions truncated toward zero, jitter from the graph's seed
// register); pointcloud records one record that the device expands.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/display.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphjitter.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/serset.h"

namespace {

// Makes serset s current for a walk and gives the earlier one back after.
struct SersetVisit {
  // Holds the id that was current at construction. It is declared ahead of ok because members
  // initialise in declaration order, so the id is read before the swap changes it.
  int32_t before;
  bool ok;
  // serset_swap_in answers nonzero on failure, so ok is true only when s could be made current.
  // Callers must test ok before reading values; the destructor reselects the earlier serset either
  // way.
  explicit SersetVisit(int32_t s) : before(serset_current_id()), ok(!serset_swap_in(s)) {}
  ~SersetVisit() { serset_select(before); }
};

// The position of an observation in graph units, jittered when the amount
// register is set (the seed register advances, unrecorded).
struct Placer {
  GraphContext *c;
  bool jitter;
  // Working copy of the jitter generator's state, loaded from the seed register and written back
  // by the destructor; unused while jitter is false.
  uint32_t state = 0;
  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  // An amount of 0 turns jitter off even when the caller asks for it, and the seed register is
  // then left alone.
  Placer(GraphContext *ctx, bool with_jitter) : c(ctx), jitter(with_jitter && ctx->jitter != 0) {
    if (!jitter) return;
    state = gph_jitter_state(c->jitterseed);
    xlo = gdi_graph_x(c, c->xmin), xhi = gdi_graph_x(c, c->xmax);
    ylo = gdi_graph_y(c, c->ymin), yhi = gdi_graph_y(c, c->ymax);
  }
  // Storing the state on destruction covers every return path and lets the next jittered series
  // continue the sequence instead of repeating it.
  ~Placer() {
    if (jitter) c->jitterseed = (double)state;
  }
  // Jitter is applied to the doubles, before they are converted to integers, so offsets below one
  // graph unit can still count.
  void at(double x, double y, int32_t *X, int32_t *Y) {
    double gx = gdi_graph_x(c, x), gy = gdi_graph_y(c, y);
    if (jitter) gph_jitter(&gx, &gy, &state, xlo, xhi, ylo, yhi, c->jitter);
    *X = gdi_saturate(gx);
    *Y = gdi_saturate(gy);
  }
};

// The buffer must hold more than GPH_TEXT_MAX bytes whenever its text is longer than that.
void cut_text(char *text) {
  if (strlen(text) > (size_t)GPH_TEXT_MAX) text[GPH_TEXT_MAX] = '\0';
}

// Joins observations in serset order, with px, py as the previous plotted point. Going from (0, 0)
// to (10, 5), connect type 2 runs through (10, 0), type 3 through (0, 5), and other types go
// straight.
void draw_line_series(GraphContext *c, int32_t xv, int32_t yv) {
  const int32_t n = serset_current_nobs();
  bool penup = true;
  int32_t px = 0, py = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = serset_value(xv, i), y = serset_value(yv, i);
    // A missing observation is never plotted. Unless connect_missing is set it also lifts the pen,
    // so the next valid point starts a new line; with it set, the line bridges the gap.
    if (is_missing(x) || is_missing(y)) {
      if (!c->connect_missing) penup = true;
      continue;
    }
    const int32_t X = gdi_saturate(gdi_graph_x(c, x)), Y = gdi_saturate(gdi_graph_y(c, y));
    // Type 4 starts a new line whenever x steps back. The test uses converted positions, so points
    // that land on the same X stay joined.
    if (c->connect_type == 4 && X < px) penup = true;
    if (penup) {
      (void)gph_moveto(c, X, Y);
      penup = false;
    } else if (c->connect_type == 2) {
      (void)gph_lineto(c, X, py);
      (void)gph_lineto(c, X, Y);
    } else if (c->connect_type == 3) {
      (void)gph_lineto(c, px, Y);
      (void)gph_lineto(c, X, Y);
    } else {
      (void)gph_lineto(c, X, Y);
    }
    px = X, py = Y;
  }
}

// The label member's name for value v: __D_M plus the missing letter,
// __D_N and the integer part of -v, or __D_ and the integer part of v.
std::string label_member(double v) {
  // For example, 3.7 gives __D_3 and -2 gives __D_N2. The sign is tested before the fraction is
  // dropped, so -0.5 gives __D_N0, distinct from the __D_0 of 0.
  char buf[64];
  if (is_missing(v)) {
    char f[32];
    numfmt_number_to(f, "%2.0g", v);
    // Drops the first character of the formatted missing value, guarding against an empty result;
    // the loops then strip blanks, which cannot be part of a member name.
    std::string s = f[0] ? f + 1 : f;
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return "__D_M" + s;
  }
  if (v < 0)
    snprintf(buf, sizeof buf, "__D_N%d", (int)gdi_saturate(-v));
  else
    snprintf(buf, sizeof buf, "__D_%d", (int)gdi_saturate(v));
  return buf;
}

// Returns an empty string for blank input; past that test a non-blank exists, so find_last_not_of
// always succeeds.
std::string trimmed(const char *t) {
  std::string s = t;
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

int gdi_pointcloud(int32_t s, int32_t xv, int32_t yv, double x0, double y0, double x1,
                   double y1) {
  GraphContext *c = gdi_current;
  if (!c) return 198;
  // The box corners are rounded to the nearest unit, unlike the saturated positions of single
  // observations.
  const int32_t box[4] = {gdi_round(gdi_graph_x(c, x0)), gdi_round(gdi_graph_y(c, y0)),
                          gdi_round(gdi_graph_x(c, x1)), gdi_round(gdi_graph_y(c, y1))};
  (void)gph_pointcloud(c, s, xv, yv, box);
  return 0;
}

int gdi_scatter(int32_t s, int32_t xv, int32_t yv, int line) {
  GraphContext *c = gdi_current;
  if (!c) return 198;
  SersetVisit visit(s);
  // A serset that cannot be made current draws nothing and is not an error here.
  if (!visit.ok) return 0;
  if (line) {
    draw_line_series(c, xv, yv);
    return 0;
  }
  Placer place(c, true);
  const int32_t n = serset_current_nobs();
  for (int32_t i = 0; i < n; ++i) {
    const double x = serset_value(xv, i), y = serset_value(yv, i);
    // Skipping before place.at means missing observations make no jitter call and so do not
    // disturb the sequence.
    if (is_missing(x) || is_missing(y)) continue;
    int32_t X, Y;
    place.at(x, y, &X, &Y);
    (void)gph_point(c, X, Y);
  }
  return 0;
}

// The serset must already be current, as var and obs are read from it. A null or empty format
// selects the default for the variable's type.
void gdi_value_text(int var, int32_t obs, const char *format, char *out, size_t cap) {
  const bool is_str = !type_is_num(serset_type(var));
  const char *fmt = format && *format ? format : is_str ? "%s" : "%10.0g";
  if (is_str) {
    // A string display format as the C format of its justification and
    // width.
    std::string cfmt = "%";
    // Keeps only minus signs and digits, so snprintf sees a single string conversion: %-12s stays
    // as it is, while %~12s becomes %12s.
    for (const char *p = fmt + 1; *p && *p != 's'; ++p)
      if (*p == '-' || (*p >= '0' && *p <= '9')) cfmt += *p;
    cfmt += 's';
    char sval[256];
    serset_string(var, obs, sval);
    snprintf(out, cap, cfmt.c_str(), sval);
  } else {
    char num[256];
    // Numbers lose the blanks that pad them to the format's width, which would otherwise shift the
    // text from its anchor; strings keep their padding.
    snprintf(out, cap, "%s", trimmed(numfmt_number_to(num, fmt, serset_value(var, obs))).c_str());
  }
  cut_text(out);
}

int gdi_scattervalue(int32_t s, int32_t xv, int32_t yv, int32_t vv, const char *format) {
  GraphContext *c = gdi_current;
  if (!c) return 198;
  SersetVisit visit(s);
  if (!visit.ok) return 0;
  // No jitter here: texts sit at the true positions and the seed register does not move.
  Placer place(c, false);
  const int32_t n = serset_current_nobs();
  char text[512];
  for (int32_t i = 0; i < n; ++i) {
    const double x = serset_value(xv, i), y = serset_value(yv, i);
    if (is_missing(x) || is_missing(y)) continue;
    gdi_value_text(vv, i, format, text, sizeof text);
    int32_t X, Y;
    place.at(x, y, &X, &Y);
    (void)gph_text(c, X, Y, text);
  }
  return 0;
}

int gdi_scatterlabel(int32_t s, int32_t xv, int32_t yv, int32_t vv, uint32_t object) {
  GraphContext *c = gdi_current;
  if (!c) return 198;
  SersetVisit visit(s);
  if (!visit.ok) return 0;
  Placer place(c, false);
  const int32_t n = serset_current_nobs();
  char text[GPH_TEXT_SIZE];
  for (int32_t i = 0; i < n; ++i) {
    const double x = serset_value(xv, i), y = serset_value(yv, i);
    if (is_missing(x) || is_missing(y)) continue;
    // A value of 2 looks up __D_2 in the object; a value without a label, or with an empty one,
    // draws no text.
    const char *label = cls_member_string(object, label_member(serset_value(vv, i)).c_str());
    if (!label || !*label) continue;
    snprintf(text, sizeof text, "%s", label);
    int32_t X, Y;
    place.at(x, y, &X, &Y);
    (void)gph_text(c, X, Y, text);
  }
  return 0;
}

// The square root makes a symbol's area follow its weight: with size 0.5 and symbolsize 100,
// weight 1 gives 50 and weight 4 gives 100.
int gdi_scatterweight(int32_t s, int32_t xv, int32_t yv, int32_t wv, double size) {
  GraphContext *c = gdi_current;
  if (!c) return 198;
  SersetVisit visit(s);
  if (!visit.ok) return 0;
  Placer place(c, true);
  const int32_t n = serset_current_nobs();
  for (int32_t i = 0; i < n; ++i) {
    const double x = serset_value(xv, i), y = serset_value(yv, i), w = serset_value(wv, i);
    // A zero weight passes and is recorded with size 0; negative ones are skipped.
    if (is_missing(x) || is_missing(y) || is_missing(w) || !(w >= 0)) continue;
    int32_t X, Y;
    place.at(x, y, &X, &Y);
    (void)gph_point_sized(c, X, Y, gdi_round(std::sqrt(w) * size * c->symbolsize));
  }
  return 0;
}

// ---- the command lines -------------------------------------------------------

int gdi_cmd_series(const char *sub) {
  int32_t s, xv, yv;
  if (gdi_read_int(&s) || gdi_read_int(&xv) || gdi_read_int(&yv)) return 198;
  if (strcmp(sub, "pointcloud") == 0) {
    double b[4];
    for (double &v : b)
      if (gdi_read_real(&v, false)) return 198;
    if (int rc = gdi_no_more()) return rc;
    // Column numbers go on as typed, while the walking subcommands below subtract 1 to index from
    // zero.
    return gdi_pointcloud(s, xv, yv, b[0], b[1], b[2], b[3]);
  }
  if (strcmp(sub, "scatter") == 0 || strcmp(sub, "scatterline") == 0) {
    if (int rc = gdi_no_more()) return rc;
    // Index 7 is just past "scatter": the terminator there, but an l in "scatterline".
    return gdi_scatter(s, xv - 1, yv - 1, sub[7] == 'l');
  }
  int32_t vv;
  if (gdi_read_int(&vv)) return 198;
  if (strcmp(sub, "scattervalue") == 0) {
    int type;
    {
      // The type is needed before the format can be parsed. The inner scope gives the earlier
      // serset back before gdi_scattervalue makes its own visit.
      SersetVisit visit(s);
      if (!visit.ok) return 111;
      type = serset_type(vv - 1);
    }
    if (type == 0) return 111;
    // Type codes 251 to 255 are the numeric ones; other nonzero codes are strings.
    const bool is_str = !(type >= 251 && type <= 255);
    char fmt[DFMT_SIZE] = "";
    const char *t = tok_next(tok_chars_std);
    // The format is optional; fmt left empty makes gdi_value_text choose the default.
    if (*t) {
      if (!tok_is(t, "%")) return err_report(120);
      if (tok_fmt(fmt, is_str ? 2 : 1) < 0) return err_report(120);
      if (int rc = gdi_no_more()) return rc;
    }
    return gdi_scattervalue(s, xv - 1, yv - 1, vv - 1, fmt);
  }
  if (strcmp(sub, "scatterlabel") == 0) {
    const std::string key = tok_next(tok_chars_min);
    if (key.empty()) return err_required("__key()");
    cls_key obj;
    if (int rc = cls_parse_keytext(&obj, key.c_str())) return err_report(rc);
    if (int rc = gdi_no_more()) return rc;
    return gdi_scatterlabel(s, xv - 1, yv - 1, vv - 1, obj);
  }
  // Whatever name was not matched above is handled as the weighted scatter, with vv as the weight
  // column.
  double size;
  if (gdi_read_real(&size, false)) return 198;
  if (int rc = gdi_no_more()) return rc;
  return gdi_scatterweight(s, xv - 1, yv - 1, vv - 1, size);
}
