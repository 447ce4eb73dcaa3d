// The gdi command line: the subcommand word, its arguments read and checked
// (a failing subcommand changes nothing), then one call of the operation
// layer.  Without a current graph only init, end, record, maybedraw,
// natscale and tsnatscale run; the others return 198.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/setcmd.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphrecord.h"

namespace {

// The tables of these end with an entry whose word is null, and the lookup loops stop there, so a
// table without it would be read past its end. The code is what the operation receives: for
// {"circle", 2, 1}, "ci" is long enough and gives 1.
struct Word {
  const char *word;
  int minlen;  // 0: the whole word
  int32_t code;
};

// A minimum of 0 asks for equality, which keeps words apart when one begins another, as "pattern1"
// begins "pattern10".
bool word_is(const char *w, const Word &k) {
  return k.minlen ? match_abbrev(w, k.word, k.minlen) : std::strcmp(w, k.word) == 0;
}

// The minimum lengths keep every abbreviation to one entry: "smsq" can only be smsquare, while
// "smd" is still too short for smdiamond. The codes don't follow the order of the table (smx is
// 17, oldtriangle 3), so a new symbol needs its code written out.
constexpr Word SYMBOLS[] = {
    {"none", 2, 255},       {"point", 2, 0},       {"circle", 2, 1},       {"square", 2, 2},
    {"diamond", 3, 8},      {"triangle", 3, 9},    {"plus", 2, 10},        {"x", 1, 11},
    {"smdiamond", 5, 12},   {"smsquare", 4, 13},   {"smcircle", 4, 14},    {"smtriangle", 5, 15},
    {"smplus", 4, 16},      {"smx", 3, 17},        {"lgx", 3, 18},         {"oldtriangle", 5, 3},
    {"oldsmcircle", 6, 4},  {"olddiamond", 5, 5},  {"oldplus", 5, 6},      {"oldcross", 5, 7},
    {nullptr, 0, 0}};
// A numbered pattern has the code one below its number: pattern1 is 0 and pattern10 is 9.
constexpr Word PATTERNS[] = {
    {"pattern1", 0, 0}, {"pattern2", 0, 1}, {"pattern3", 0, 2},  {"pattern4", 0, 3},
    {"pattern5", 0, 4}, {"pattern6", 0, 5}, {"pattern7", 0, 6},  {"pattern8", 0, 7},
    {"pattern9", 0, 8}, {"pattern10", 0, 9}, {"none", 0, 99}, {"background", 0, 100},
    {nullptr, 0, 0}};
// Here and in VALIGN the minimum is the full length of the word, so no shorter form is taken.
constexpr Word HALIGN[] = {{"left", 4, 0}, {"center", 6, 1}, {"right", 5, 2}, {nullptr, 0, 0}};
constexpr Word VALIGN[] = {
    {"top", 3, 0}, {"middle", 6, 1}, {"baseline", 8, 2}, {"bottom", 6, 3}, {nullptr, 0, 0}};
// This table, TRANSFORMS and CONNECT go through read_exact, which compares whole words and doesn't
// look at minlen.
constexpr Word YESNO[] = {{"yes", 0, 1}, {"no", 0, 0}, {nullptr, 0, 0}};
constexpr Word TRANSFORMS[] = {{"linear", 0, 1}, {"ln", 0, 2}, {nullptr, 0, 0}};
constexpr Word CONNECT[] = {{"direct", 0, 1},
                            {"stairstep", 0, 2},
                            {"stairstep_up", 0, 3},
                            {"ascending", 0, 4},
                            {nullptr, 0, 0}};

// The token is consumed either way; read_exp is the caller that puts it back.
int need_equals() { return tok_is(tok_next(tok_chars_std), "=") ? 0 : 198; }

// "= exp": the expression evaluated once, at the first observation of the
// command's range.
int read_exp(double *v) {
  if (need_equals()) return 198;
  // The "=" goes back because cmd_parse reads the expression together with its equals sign; the
  // test above only makes a line without one fail with 198.
  tok_unget();
  // cmd_state is shared by the commands, so the modes have to be set before cmd_parse runs. The
  // expression is the one part given mode 1; the parts that this form doesn't take get 3.
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.options_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 1;
  cmd_state.exp_kind = EXPR_REQ_NUM;
  // On a parse error *v stays unset, so callers must test the return code before they use the
  // value.
  if (int rc = cmd_parse()) return rc;
  *v = eval_expr_double(&weight_spec.exp, obs_range.first);
  return 0;
}

// "= word", the words matched exactly, nothing after it.
int read_exact(const Word *words, int32_t *code) {
  if (need_equals()) return 198;
  const std::string w = tok_next(tok_chars_std);
  // The code is stored before the rest of the line is checked, so it counts only when the return
  // is 0.
  for (const Word *k = words; k->word; ++k)
    if (w == k->word) {
      *code = k->code;
      return cmd_no_args(true);
    }
  // An empty word after "=" ends here too, whereas read_abbrev answers it with a plain 198.
  return err_notallowed(w.c_str());
}

// "= word", the words by their minimum abbreviations.
int read_abbrev(const Word *words, int32_t *code) {
  if (need_equals()) return 198;
  const std::string w = tok_next(tok_chars_std);
  if (w.empty()) return 198;
  const Word *hit = nullptr;
  // The search stops at the first entry that matches, so where two entries could accept the same
  // word the earlier one would win.
  for (const Word *k = words; k->word && !hit; ++k)
    if (word_is(w.c_str(), *k)) hit = k;
  if (!hit) return err_notallowed(w.c_str());
  // The code is stored only once the line is known to end, so a trailing word leaves *code
  // untouched.
  if (int rc = gdi_no_more()) return rc;
  *code = hit->code;
  return 0;
}

// "= r g b", each in 0..255.
int read_rgb(int32_t rgb[3]) {
  if (need_equals()) return 198;
  // The three integers and the end of the line come before the range checks, so a malformed line
  // gives 198 even when an earlier value is out of range: "= 300 x 0" fails on the x, and the red
  // value is never reported.
  for (int i = 0; i < 3; ++i)
    if (gdi_read_int(&rgb[i])) return 198;
  if (int rc = gdi_no_more()) return rc;
  if (int rc = chk_intrange("red value", rgb[0], 0, 255)) return rc;
  if (int rc = chk_intrange("green value", rgb[1], 0, 255)) return rc;
  return chk_intrange("blue value", rgb[2], 0, 255);
}

// Coordinates: 1 (rc 0, nothing drawn) when one is missing.
int read_coords(double *v, int n, bool *missing) {
  *missing = false;
  for (int i = 0; i < n; ++i) {
    if (gdi_read_real(&v[i], true)) return 198;
    if (is_missing(v[i])) {
      *missing = true;
      return 0;
    }
  }
  return 0;
}

// The rest of the line after the one character that ended the last token.
std::string rest_text() {
  // Only one character is skipped, so further blanks belong to the text: with two blanks before
  // "hi" the result is " hi". At the end of the line nothing is skipped, which keeps the pointer
  // on the terminator.
  const char *r = tok_rest();
  if (*r) ++r;
  std::string t = r;
  // Longer text is cut to GPH_TEXT_MAX bytes without an error.
  if (t.size() > (size_t)GPH_TEXT_MAX) t.resize(GPH_TEXT_MAX);
  return t;
}

// ---- the subcommands --------------------------------------------------------

int sub_init() {
  double xs, ys;
  int32_t rgb[3];
  // The two sizes and three colours are positional and are taken token by token; what follows them
  // is left to cmd_parse, which reads the options.
  if (gdi_read_real(&xs, false) || gdi_read_real(&ys, false)) return 198;
  for (int32_t &v : rgb)
    if (gdi_read_int(&v)) return 198;
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  // The minimum lengths, 7 and 4, are those of the full words, so neither option can be shortened.
  // Both are taken before opt_finish ends the option handling.
  const int usepens = opt_switch("usepens", 7, 0), live = opt_switch("live", 4, 0);
  if (int rc = opt_finish()) return rc;
  // The sizes are checked after the whole line has parsed, and gdi_init comes last, so a bad size
  // or option starts no graph.
  if (int rc = chk_realrange("xsize", xs, 1, GPH_PAGE_INCHES_MAX)) return rc;
  if (int rc = chk_realrange("ysize", ys, 1, GPH_PAGE_INCHES_MAX)) return rc;
  // Colours keep their low byte here instead of being refused as in read_rgb: 256 becomes 0, 300
  // becomes 44 and -1 becomes 255.
  return gdi_init(xs, ys, rgb[0] & 255, rgb[1] & 255, rgb[2] & 255, usepens != 0, live != 0);
}

// For subcommands without arguments: the line must end before op runs, so a stray word prevents
// the operation.
int sub_none(int (*op)()) {
  if (int rc = gdi_no_more()) return rc;
  return op();
}

int sub_sleep() {
  double t;
  if (gdi_read_real(&t, false)) return 198;
  if (int rc = gdi_no_more()) return rc;
  // The range is checked on the real value; since both limits are whole numbers, rounding can't
  // leave it. A time of 2.5 becomes 3 milliseconds.
  if (int rc = chk_realrange("time", t, 1, GDI_SLEEP_MAX)) return rc;
  return gdi_sleep(gdi_round(t));
}

// The operations passed here return nothing, so once the word has been accepted the result is 0.
int sub_switch(void (*op)(bool)) {
  int32_t code;
  if (int rc = read_exact(YESNO, &code)) return rc;
  op(code != 0);
  return 0;
}

// Pens are numbered from 1 to 9, and a number outside that never reaches gdi_pen.
int sub_pen() {
  int32_t pen;
  if (need_equals() || gdi_read_int(&pen)) return 198;
  if (int rc = chk_intrange("pen", pen, 1, 9)) return rc;
  return gdi_pen(pen);
}

int sub_rgb(int (*op)(int32_t, int32_t, int32_t)) {
  int32_t rgb[3];
  if (int rc = read_rgb(rgb)) return rc;
  return op(rgb[0], rgb[1], rgb[2]);
}

// No range is applied at this level; op gets whatever the expression gave, and its return code
// becomes the command's.
int sub_exp(int (*op)(double)) {
  double v;
  if (int rc = read_exp(&v)) return rc;
  return op(v);
}

// The name goes to chk_realrange for its report, and both it and the limits come from the entry in
// SUBS.
int sub_exp_range(int (*op)(double), const char *name, double lo, double hi) {
  double v;
  if (int rc = read_exp(&v)) return rc;
  if (int rc = chk_realrange(name, v, lo, hi)) return rc;
  return op(v);
}

// The exact flag selects the reader: read_exact for tables of whole words, read_abbrev for those
// where minlen matters.
int sub_words(int (*op)(int32_t), const Word *words, bool exact) {
  int32_t code;
  if (int rc = exact ? read_exact(words, &code) : read_abbrev(words, &code)) return rc;
  return op(code);
}

int sub_linedash() {
  if (need_equals()) return 198;
  // gdi_current can be used without a null test because the entry for linedash in SUBS has
  // needs_graph set.
  const GraphContext *c = gdi_current;
  const double longer = c->page_width > c->page_height ? c->page_width : c->page_height;
  // Lengths are turned into running end positions, scaled so that the longer page side is 65000
  // units, times gbeta. With a longer side of 10, gbeta 1 and lengths 1 and 2, the sums are 6500
  // and 19500 and the block starts 3, 0, 6500, 19500. An empty list leaves the block all zero.
  int32_t block[GPH_DASH_MAX + 1] = {0};
  int n = 0;
  double s = 0;
  for (const char *t = tok_next(tok_chars_name); *t; t = tok_next(tok_chars_name)) {
    // At most 18 lengths are taken, so the last index written is 19 and GPH_DASH_MAX must be at
    // least that; raising this limit means raising the array size too.
    if (n == 18) return err_notallowed(t);
    double li;
    if (parse_real(t, &li, false)) return 198;
    // The sum is kept as a real and rounded only when stored, so rounding errors don't build up
    // along the pattern. A page without size adds 0 rather than dividing by zero.
    s += longer > 0 ? li / longer * 65000 : 0;
    block[2 + n++] = gdi_round(c->gbeta * s);
  }
  if (n) block[0] = n + 1;
  return gdi_linedash(block);
}

int sub_textangle() {
  double v;
  if (int rc = read_exp(&v)) return rc;
  if (int rc = chk_realrange("textangle", v, -360, 360)) return rc;
  // The operation takes tenths of a degree: 45 becomes 450, and 22.57 becomes 226.
  return gdi_textangle(gdi_round(10 * v));
}

int sub_textfont() {
  if (need_equals()) return 198;
  // The name is a single token, so a second word is refused by gdi_no_more.
  const std::string name = tok_next(tok_chars_std);
  if (name.empty()) return 198;
  if (int rc = gdi_no_more()) return rc;
  return gdi_textfont(name.c_str());
}

// The limits are passed on in the order typed, with no swap or comparison here; missing values are
// refused with 198.
int sub_bounds(int (*op)(double, double)) {
  double lo, hi;
  if (need_equals() || gdi_read_real(&lo, false) || gdi_read_real(&hi, false)) return 198;
  if (int rc = cmd_no_args(true)) return rc;
  return op(lo, hi);
}

// The array holds four values, so n must not exceed 4. Passing op the array lets one signature
// serve the points (2 values) and the line and rectangle (4 values).
int sub_coords(int n, int (*op)(const double *)) {
  double v[4];
  bool missing;
  if (int rc = read_coords(v, n, &missing)) return rc;
  return missing ? 0 : op(v);
}

int sub_text() {
  double v[2];
  bool missing;
  if (int rc = read_coords(v, 2, &missing)) return rc;
  if (missing) return 0;
  // The text is taken raw from the line, not token by token, so its inner spacing is kept; both
  // coordinates must have been read first, because rest_text starts where the last token ended.
  return gdi_text(v[0], v[1], rest_text().c_str());
}

int sub_ctext() { return gdi_ctext(rest_text().c_str()); }

int sub_pieslice() {
  double v[5];
  bool missing;
  // Only the first two values, the position, may be missing, and then nothing is drawn and the
  // result is 0; a missing value among the other three is an error.
  if (int rc = read_coords(v, 2, &missing)) return rc;
  if (missing) return 0;
  for (int i = 2; i < 5; ++i)
    if (gdi_read_real(&v[i], false)) return 198;
  if (int rc = gdi_no_more()) return rc;
  return gdi_pieslice(v[0], v[1], v[2], v[3], v[4]);
}

int sub_poly(int (*op)()) {
  if (int rc = cmd_no_args(true)) return rc;
  return op();
}

int sub_natscale() {
  double lo, hi;
  int32_t n;
  if (gdi_read_real(&lo, false) || gdi_read_real(&hi, false) || gdi_read_int(&n)) return 198;
  // A further word gives a plain 198 here, without the "not allowed" report of gdi_no_more.
  if (*tok_next(tok_chars_std)) return 198;
  double delta;
  // lo, hi and n go in as the request and come back replaced, so the results stored below are the
  // adjusted values, not the typed ones.
  if (gdi_natscale(&lo, &hi, &n, &delta)) return 198;
  // The old results are cleared only after the scale has been computed, so a failing natscale
  // leaves the previous ones in place.
  rret_clear();
  if (int rc = rret_setnum("delta", delta)) return rc;
  if (int rc = rret_setnum("max", hi)) return rc;
  if (int rc = rret_setnum("min", lo)) return rc;
  return rret_setnum("n", n);
}

// The subcommands in the order they are tried.
struct Sub {
  const char *word;
  int minlen;         // 0: the whole word
  // Tested in gdi_cmd before run is called, so functions whose entry sets it may rely on a current
  // graph.
  bool needs_graph;
  int (*run)();
};

// The first entry that matches is run. Minimum lengths keep similar words apart: "scatterl" is
// long enough for scatterline, scatterlabel needs "scatterlab", and "scatter" must be whole. The
// lambdas capture nothing, which lets them convert to the plain function pointer in run. The entry
// for resetregs calls gdi_force first and resets only if that succeeds; the one for end supplies
// the 0 itself after gdi_close.
const Sub SUBS[] = {
    {"init", 4, false, sub_init},
    {"resetregs", 0, true, [] { return sub_none([] { return gdi_force() ? 198 : gdi_resetregs(); }); }},
    {"update", 6, true, [] { return sub_none(gdi_update); }},
    {"end", 3, false, [] { return sub_none([] { gdi_close(); return 0; }); }},
    {"pen", 3, true, sub_pen},
    {"linergb", 7, true, [] { return sub_rgb(gdi_linergb); }},
    {"gm_linewidth", 0, true, [] { return sub_exp_range(gdi_gm_linewidth, "gm_linewidth", 0, 100); }},
    {"linedash", 8, true, sub_linedash},
    {"penchange", 9, true, [] { return sub_none(gdi_penchange); }},
    {"scatterline_connect_type", 0, true,
     [] { return sub_words(gdi_scatterline_connect_type, CONNECT, true); }},
    {"scatterline_connect_missing", 0, true,
     [] { return sub_words(gdi_scatterline_connect_missing, YESNO, true); }},
    {"record", 0, false, [] { return sub_switch(gdi_record); }},
    {"maybedraw", 0, false, [] { return sub_switch(gdi_maybedraw); }},
    {"shadergb", 8, true, [] { return sub_rgb(gdi_shadergb); }},
    {"shadelevel", 10, true, [] { return sub_exp_range(gdi_shadelevel, "level", 0, 100); }},
    {"shadepattern", 12, true, [] { return sub_words(gdi_shadepattern, PATTERNS, false); }},
    {"shadechange", 11, true, [] { return sub_none(gdi_shadechange); }},
    {"textrgb", 0, true, [] { return sub_rgb(gdi_textrgb); }},
    {"textsize", 0, true, [] { return sub_exp(gdi_textsize); }},
    {"gm_textsize", 0, true, [] { return sub_exp(gdi_gm_textsize); }},
    {"textangle", 0, true, sub_textangle},
    {"texthalign", 0, true, [] { return sub_words(gdi_texthalign, HALIGN, false); }},
    {"textvalign", 0, true, [] { return sub_words(gdi_textvalign, VALIGN, false); }},
    {"textfont", 0, true, sub_textfont},
    {"textchange", 0, true, [] { return sub_none(gdi_textchange); }},
    {"xalpha", 6, true, [] { return sub_exp(gdi_xalpha); }},
    {"xbeta", 5, true, [] { return sub_exp(gdi_xbeta); }},
    {"yalpha", 6, true, [] { return sub_exp(gdi_yalpha); }},
    {"ybeta", 5, true, [] { return sub_exp(gdi_ybeta); }},
    {"gbeta", 5, true, [] { return sub_exp(gdi_gbeta); }},
    {"xtransform", 0, true, [] { return sub_words(gdi_xtransform, TRANSFORMS, true); }},
    {"ytransform", 0, true, [] { return sub_words(gdi_ytransform, TRANSFORMS, true); }},
    {"gm_jitter", 0, true, [] { return sub_exp(gdi_gm_jitter); }},
    {"jitterseed", 0, true, [] { return sub_exp(gdi_jitterseed); }},
    {"xbounds", 0, true, [] { return sub_bounds(gdi_xbounds); }},
    {"ybounds", 0, true, [] { return sub_bounds(gdi_ybounds); }},
    {"moveto", 0, true,
     [] { return sub_coords(2, [](const double *v) { return gdi_moveto(v[0], v[1]); }); }},
    {"lineto", 0, true,
     [] { return sub_coords(2, [](const double *v) { return gdi_lineto(v[0], v[1]); }); }},
    {"rmoveto", 0, true,
     [] { return sub_coords(2, [](const double *v) { return gdi_rmoveto(v[0], v[1]); }); }},
    {"rlineto", 0, true,
     [] { return sub_coords(2, [](const double *v) { return gdi_rlineto(v[0], v[1]); }); }},
    {"gm_rmoveto", 0, true,
     [] { return sub_coords(2, [](const double *v) { return gdi_gm_rmoveto(v[0], v[1]); }); }},
    {"gm_rlineto", 0, true,
     [] { return sub_coords(2, [](const double *v) { return gdi_gm_rlineto(v[0], v[1]); }); }},
    {"line", 4, true,
     [] { return sub_coords(4, [](const double *v) { return gdi_line(v[0], v[1], v[2], v[3]); }); }},
    {"rectangle", 9, true,
     [] {
       return sub_coords(4, [](const double *v) { return gdi_rectangle(v[0], v[1], v[2], v[3]); });
     }},
    {"point", 5, true,
     [] { return sub_coords(2, [](const double *v) { return gdi_point(v[0], v[1]); }); }},
    {"cpoint", 6, true, [] { return sub_none(gdi_cpoint); }},
    {"sleep", 5, true, sub_sleep},
    {"text", 4, true, sub_text},
    {"ctext", 5, true, sub_ctext},
    {"symbol", 6, true, [] { return sub_words(gdi_symbol, SYMBOLS, false); }},
    {"symbolsize", 0, true, [] { return sub_exp(gdi_symbolsize); }},
    {"gm_symbolsize", 0, true, [] { return sub_exp(gdi_gm_symbolsize); }},
    {"pointcloud", 0, true, [] { return gdi_cmd_series("pointcloud"); }},
    {"scatter", 0, true, [] { return gdi_cmd_series("scatter"); }},
    {"scattervalue", 8, true, [] { return gdi_cmd_series("scattervalue"); }},
    {"scatterlabel", 10, true, [] { return gdi_cmd_series("scatterlabel"); }},
    {"scatterweight", 10, true, [] { return gdi_cmd_series("scatterweight"); }},
    {"scatterline", 8, true, [] { return gdi_cmd_series("scatterline"); }},
    {"pieslice", 0, true, sub_pieslice},
    {"polybegin", 0, true, [] { return sub_poly(gdi_polybegin); }},
    {"polyend", 0, true, [] { return sub_poly(gdi_polyend); }},
    {"natscale", 0, false, sub_natscale},
    {"tsnatscale", 0, false, tsnatscale_cmd},
};

}  // namespace

// The token is consumed by the test, so this belongs after the last argument has been read.
int gdi_no_more() {
  const char *t = tok_next(tok_chars_std);
  return *t ? err_notallowed(t) : 0;
}

// A nonzero result of the parser becomes 198, so callers have one code to pass on.
int gdi_read_int(int32_t *v) { return parse_int(tok_next(tok_chars_name), v) ? 198 : 0; }

int gdi_read_real(double *v, bool allow_missing) {
  return parse_real(tok_next(tok_chars_name), v, allow_missing) ? 198 : 0;
}

int gdi_cmd() {
  const std::string sub = tok_next(tok_chars_std);
  for (const Sub &s : SUBS) {
    const bool hit = s.minlen ? match_abbrev(sub.c_str(), s.word, s.minlen) : sub == s.word;
    if (!hit) continue;
    // The graph is tested before any argument is read, so without one even a malformed line gives
    // 198 and no other report.
    if (s.needs_graph && !gdi_current) return 198;
    return s.run();
  }
  // No entry matched: 199 marks an unknown subcommand, as distinct from the 198 of a bad argument.
  return 199;
}
