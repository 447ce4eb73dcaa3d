// The gph command: a program opens the old-style page, draws on it by row
// and column (numbers or whole variables) and closes it; each subcommand
// fails with its own code and a failure closes the page.  Also the bbox()
// option of the old graph commands and the posting of their page boxes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/fname.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/session/filelayer.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/core/muldiv.h"
#include "graphics/export/gr7common.h"
#include "w/console.h"

namespace {

// Longest text in bytes that the text subcommand draws; a longer one is cut without an error.
constexpr int GPH_TEXT_LEN = 79;

// Reads n page numbers (reals truncated toward zero), each checked to lie
// in lo..hi; rc on failure.
int read_page(int32_t *v, int n, double lo, double hi, int rc) {
  for (int i = 0; i < n; ++i) {
    double x;
    if (gdi_read_real(&x, false)) return rc;
    // Truncation comes before the range test, so with limits 0 and 32767 an input of 32767.9
    // passes as 32767 and -0.5 passes as 0.
    x = std::trunc(x);
    // Written as a negated test so that a NaN fails too. Testing the double first keeps the
    // conversion below within the int32 range.
    if (!(x >= lo && x <= hi)) return rc;
    v[i] = (int32_t)x;
  }
  return 0;
}

// The number is stored before it is tested, so v may hold a refused value when rc comes back;
// callers must return at once.
int read_int(int32_t *v, int32_t lo, int32_t hi, int rc) {
  if (gdi_read_int(v)) return rc;
  return *v >= lo && *v <= hi ? 0 : rc;
}

// ---- open ------------------------------------------------------------------

int open_page() {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.using_mode = 3;
  cmd_state.options_mode = 0;
  // The modes above have to be set before this call. A syntax error is returned ahead of the 198
  // for use outside a program.
  if (int rc = cmd_parse()) return rc;
  if (!prog_running) return 198;
  char file[TOK_FILENAME_MAX + 1] = "";
  const int sv = opt_saving(2, file, true);
  // The page size that stands unless gr7_opt_size changes it.
  double xsize = 6, ysize = 4;
  if (int rc = gr7_opt_size(&xsize, &ysize)) return rc;
  // Leftover options are refused here, before a saving file is begun or a page opened, so this
  // failure leaves nothing to undo.
  if (int rc = opt_finish()) return rc;
  if (sv)
    if (int rc = gr7_saving_begin(file, sv == 2)) return rc;
  bool was_open;
  gr7_open(&was_open, xsize, ysize, false);
  // Success is judged by gph_old_open; was_open is filled by the call but not used here.
  if (!gph_old_open) {
    // No graph could be started: the saving file goes unwritten.
    if (gr7_saving_open) (void)gr7_saving_end(true);
    return 950;
  }
  // A new page starts with pen 1, so drawing works before the first pen subcommand.
  gr7_pen(1);
  return 0;
}

// ---- number subcommands ------------------------------------------------------

int sub_clear() {
  int32_t v[4];
  if (int rc = read_page(v, 4, 0, GR7_COLS, 803)) return rc;
  // The second corner may equal the first but not lie before it: 100 200 50 400 fails with 803
  // because 50 is less than 100.
  if (v[2] < v[0] || v[3] < v[1]) return 803;
  gr7_clear_box(v[0], v[1], v[2], v[3]);
  return 0;
}

int sub_pen() {
  int32_t n;
  if (int rc = read_int(&n, 0, 9, 804)) return rc;
  gr7_pen(n);
  return 0;
}

int sub_text() {
  int32_t v[2], va[2];
  if (int rc = read_page(v, 2, 0, GR7_COLS, 805)) return rc;
  if (gdi_read_int(&va[0]) || gdi_read_int(&va[1])) return 805;
  // Takes whatever follows the four numbers, so it has to come after they have been read.
  std::string t = tok_rest();
  if (t.size() > (size_t)GPH_TEXT_LEN) t.resize(GPH_TEXT_LEN);
  gr7_text(t.c_str(), v[0], v[1], va[0], va[1]);
  return 0;
}

int sub_line() {
  int32_t v[4];
  if (int rc = read_page(v, 4, 0, GR7_COLS, 807)) return rc;
  gr7_line(v[0], v[1], v[2], v[3]);
  return 0;
}

int sub_box() {
  int32_t v[4], s;
  if (int rc = read_page(v, 4, 0, GR7_COLS, 811)) return rc;
  if (int rc = read_int(&s, 0, 4, 811)) return rc;
  gr7_box(v[0], v[1], v[2], v[3], s);
  return 0;
}

int sub_point() {
  int32_t v[2], size, sym;
  if (int rc = read_page(v, 2, 0, GR7_COLS, 812)) return rc;
  if (int rc = read_int(&size, 0, GR7_COLS, 812)) return rc;
  if (int rc = read_int(&sym, 0, 7, 812)) return rc;
  gr7_symbol(v[0], v[1], size, sym);
  return 0;
}

int sub_arc() {
  int32_t v[3], a[2], s;
  if (int rc = read_page(v, 3, 0, GR7_COLS, 814)) return rc;
  if (int rc = read_page(a, 1, 0, 32767, 814)) return rc;
  // The first value is the lower limit for the second: 5000 5000 is accepted, 5000 4000 fails with
  // 814.
  if (int rc = read_page(a + 1, 1, a[0], 32767, 814)) return rc;
  if (gdi_read_int(&s)) return 814;
  gr7_pie(v[0], v[1], v[2], a[0], a[1], s);
  return 0;
}

int sub_font() {
  int32_t v[2];
  if (int rc = read_page(v, 2, 0, GR7_COLS, 815)) return rc;
  gr7_text_size(v[0], v[1]);
  return 0;
}

// ---- variable subcommands ---------------------------------------------------

// A value as a page coordinate: -1 for a missing value, one below 0 after
// rounding, or one beyond the int32 range; the comparisons are made on the
// double before it is converted.
int32_t page_coord(double x) {
  if (is_missing(x)) return -1;
  // Halves round up: 2.5 gives 3 and -0.5 gives 0, while -0.6 gives floor(-0.1), which is -1, and
  // is refused below.
  const double r = std::floor(x + 0.5);
  if (r < 0 || r > 2147483647.0) return -1;
  return (int32_t)r;
}

// Both edges are excluded here, although read_page accepts 0 and GR7_COLS. The -1 that page_coord
// gives for a missing value fails as well, which is how the v-subcommands skip such observations.
bool usable(int32_t c) { return c > 0 && c < GR7_COLS; }

// k counts from 0 within the parsed variable list, so parse_vars must have accepted the count
// before this is called.
int32_t coord(int k, int32_t obs) { return page_coord(data_getnum(parsed_varlist.vars[k], obs)); }

// Parses the variable list of a v-subcommand: rc for a parse error or a
// count the test refuses.
template <class CountOk>
int parse_vars(int rc, bool options, CountOk ok) {
  cmd_state.varlist_mode = 1;
  cmd_state.if_mode = 0;
  cmd_state.in_mode = 0;
  cmd_state.tsop_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.using_mode = 3;
  // A caller that passes true has to read its options and call opt_finish itself, as sub_vpoint
  // does.
  cmd_state.options_mode = options ? 0 : 3;
  if (cmd_parse()) return rc;
  return ok(parsed_varlist.count) ? 0 : rc;
}

// Runs draw(obs) over the range inside if; draw returns the count drawn.
// The results are posted at the end; a Break returns 1 at once.
template <class Draw>
int over_obs(Draw draw) {
  const int32_t first = obs_range.first, last = obs_range.last;
  double n = 0;
  for (int32_t i = first; i <= last; ++i) {
    // The touse mark is consulted only when an if was given. n adds up what draw returns, so it
    // counts items drawn and not observations.
    if (!obs_range.if_given || cmd_touse(i)) n += draw(i);
    // A Break leaves before the old results are cleared. The 1 is a failure to gph_cmd, which then
    // closes the page.
    if (poll_step()) return 1;
  }
  ret_clear_slots();
  const SlotResult res[] = {{"nobs1", 1, (double)first}, {"nobs2", 2, (double)last}, {"N", 3, n}};
  if (int rc = ret_post_slots(res, 3)) return rc;
  return break_pending ? 1 : 0;
}

int sub_vtext() {
  if (int rc = parse_vars(806, false, [](int n) { return n == 3; })) return rc;
  // The third variable holds the text; the first two are row and column.
  const int sv = parsed_varlist.vars[2];
  return over_obs([&](int32_t i) {
    const int32_t r = coord(0, i), c = coord(1, i);
    if (!usable(r) || !usable(c)) return 0;
    char buf[2100];
    gr7_text(data_getstr(sv, i, buf), r, c, 0, 0);
    return 1;
  });
}

// Joins the points of one observation: each pair of variables is a row and a column. An unusable
// pair is skipped and the line bridges it, so with three pairs of which the second is missing, one
// line runs from the first to the third and the count is 1.
int sub_vpoly() {
  if (int rc = parse_vars(809, false, [](int n) { return n % 2 == 0; })) return rc;
  const int pairs = parsed_varlist.count / 2;
  return over_obs([&](int32_t i) {
    int drawn = 0;
    bool have = false;
    int32_t pr = 0, pc = 0;
    for (int k = 0; k < pairs; ++k) {
      const int32_t r = coord(2 * k, i), c = coord(2 * k + 1, i);
      if (!usable(r) || !usable(c)) continue;
      if (have) {
        gr7_line(pr, pc, r, c);
        ++drawn;
      }
      have = true, pr = r, pc = c;
    }
    return drawn;
  });
}

int sub_vline() {
  if (int rc = parse_vars(808, false, [](int n) { return n == 2; })) return rc;
  // These live outside the lambda, so the line continues from one observation to the next; in
  // sub_vpoly they start afresh for each observation. Observations that are skipped do not break
  // the line.
  bool have = false;
  int32_t pr = 0, pc = 0;
  return over_obs([&](int32_t i) {
    const int32_t r = coord(0, i), c = coord(1, i);
    if (!usable(r) || !usable(c)) return 0;
    // Remembers whether there was an earlier point before have is set. The first usable point
    // draws nothing, so 5 usable observations count as 4.
    const bool line = have;
    if (line) gr7_line(pr, pc, r, c);
    have = true, pr = r, pc = c;
    return line ? 1 : 0;
  });
}

int sub_vseg() {
  if (int rc = parse_vars(810, false, [](int n) { return n == 4; })) return rc;
  return over_obs([&](int32_t i) {
    int32_t v[4];
    // One unusable coordinate drops the whole segment.
    for (int k = 0; k < 4; ++k)
      if (!usable(v[k] = coord(k, i))) return 0;
    gr7_line(v[0], v[1], v[2], v[3]);
    return 1;
  });
}

int sub_vpoint() {
  if (int rc = parse_vars(813, true, [](int n) { return n >= 2 && n <= 4; })) return rc;
  // The option values fill in for variables that are not listed: with three variables the size
  // comes from the third and the symbol from here.
  const int sym = opt_int("symbol", 2, 1), size = opt_int("size", 2, 100);
  if (opt_finish()) return 813;
  const int nv = parsed_varlist.count;
  return over_obs([&](int32_t i) {
    const int32_t r = coord(0, i), c = coord(1, i);
    if (!usable(r) || !usable(c)) return 0;
    gr7_symbol(r, c, nv >= 3 ? coord(2, i) : size, nv == 4 ? coord(3, i) : sym);
    return 1;
  });
}

// One row of the dispatch table; a null run marks close, which gph_cmd handles itself.
struct GphSub {
  const char *word;
  int minlen;
  int (*run)();
};

// Each minlen equals the length of its word, so a subcommand has to be written in full. open is
// absent because gph_cmd accepts it only while no page is open.
constexpr GphSub SUBS[] = {
    {"close", 5, nullptr},    {"clear", 5, sub_clear},   {"pen", 3, sub_pen},
    {"text", 4, sub_text},    {"vtext", 5, sub_vtext},   {"line", 4, sub_line},
    {"vpoly", 5, sub_vpoly},  {"vline", 5, sub_vline},   {"vseg", 4, sub_vseg},
    {"box", 3, sub_box},      {"point", 5, sub_point},   {"vpoint", 6, sub_vpoint},
    {"arc", 3, sub_arc},      {"font", 4, sub_font},
};

}  // namespace

// Two states decide what is accepted. Without an open page the only valid word is open, and others
// give 801. With a page open the table applies; a second open is not in it, so it ends the page
// and returns 198 like an unknown word.
int gph_cmd() {
  const std::string sub = tok_next(tok_chars_std);
  if (!gph_old_open) {
    if (!match_abbrev(sub.c_str(), "open", 4)) return 801;
    return err_report(open_page());
  }
  for (const GphSub &s : SUBS) {
    if (!match_abbrev(sub.c_str(), s.word, s.minlen)) continue;
    if (!s.run) return gph_old_end(false);
    if (int rc = s.run()) {
      (void)gph_old_end(false);
      // The result of ending the page is dropped above so that the caller sees the subcommand's
      // own code.
      return rc;
    }
    // Copies the back buffer to the window after each successful subcommand, so the drawing shows
    // while the page is still open.
    gph_window_blit(gdi_current);
    return 0;
  }
  (void)gph_old_end(false);
  return 198;
}

// ---- bbox() and the posted boxes -------------------------------------------

int gph_opt_bbox(GraphBox *box, GraphBox *strip, bool *given) {
  *given = false;
  // A nonzero answer means there is no bbox option to read; given stays false and the result is 0
  // unless a Break is pending.
  if (opt_find("bbox", 4, false)) return break_pending ? 1 : 0;
  double v[7];
  const int n = opt_numlist("bbox", 4, v, 7, false);
  if (n == 0) return 0;
  if (n != 7) return 198;
  int32_t iv[7];
  for (int k = 0; k < 7; ++k) {
    const double t = std::trunc(v[k]);
    // Converting a double outside the int32 range is undefined, so such a value becomes 0.
    iv[k] = t >= -2147483648.0 && t <= 2147483647.0 ? (int32_t)t : 0;
  }
  *box = {iv[0], iv[1], iv[2], iv[3], iv[4], iv[5], iv[6]};
  // The strip's height is 2.98 percent of the box's: a box 10000 rows high gives 298.
  gbox_cut_side(box, 2, muldiv_round(box->row1 - box->row0, 298, 10000), strip, box);
  *given = true;
  // The limits are tested after box, strip and given have been filled, so a caller that gets 198
  // must not use them.
  const bool ok = iv[0] >= 0 && iv[0] <= GR7_ROWS && iv[1] >= 0 && iv[1] <= GR7_COLS &&
                  iv[2] >= iv[0] && iv[2] <= GR7_ROWS && iv[3] >= iv[1] && iv[3] <= GR7_COLS &&
                  v[4] > 0 && v[4] <= GR7_COLS && v[5] > 0 && v[5] <= GR7_COLS &&
                  (iv[6] == 0 || iv[6] == 1);
  return ok ? 0 : 198;
}

namespace {

int post_box(const GraphBox *b, const char *result, const char *global) {
  // Seven int32 values of at most 11 characters, six commas and the NUL need 84 bytes.
  char text[128];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d", b->row0, b->col0, b->row1, b->col1,
                b->text_height, b->text_width, b->rotate);
  // The result is posted first; when that fails the global macro is left as it was.
  if (int rc = rret_setstr(result, text)) return rc;
  return macro_set(global, text);
}

}  // namespace

int gph_post_gbox(const GraphBox *box) { return post_box(box, "gbox", "S_G1"); }
int gph_post_dbox(const GraphBox *box) { return post_box(box, "dbox", "S_G2"); }
