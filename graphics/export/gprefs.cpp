// The gprefs command: shows, sets and resets the screen settings record and
// the three custom pen schemes in memory (the settings store gets them at
// exit).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/setcmd.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"
#include "viewer/trsettings.h"

namespace {

struct Word {
  const char *word;
  int minlen;  // 0: the whole word
};

// A custom scheme has minlen 0 and must be typed in full, since "custom" alone could not tell the
// three apart. The others go through match_abbrev, so "mono" is enough for monochrome.
bool word_is(const char *w, const Word &k) {
  return k.minlen ? match_abbrev(w, k.word, k.minlen) : strcmp(w, k.word) == 0;
}

// The scheme words by scheme number: query targets and set values alike.
constexpr Word SCHEME_WORDS[GPH_NSCHEMES] = {{"blackbg", 5}, {"whitebg", 5},  {"monochrome", 4},
                                             {"custom1", 0}, {"custom2", 0}, {"custom3", 0}};
constexpr Word WINDOW_WORD = {"window", 3};

// The scheme number a word names (exact custom words), -1 for none.
int scheme_of(const char *w) {
  // The index found is used directly as the subscript of gph_schemes and as the stored scheme
  // value, so SCHEME_WORDS must stay in record order.
  for (int k = 0; k < GPH_NSCHEMES; ++k)
    if (word_is(w, SCHEME_WORDS[k])) return k;
  return -1;
}

// Takes a token to find out, so it belongs after a command's last argument and before anything is
// changed.
int nothing_more() { return tok_next(tok_chars_std)[0] ? err_report(198) : 0; }

// ---- query -------------------------------------------------------------------

int rule(const char *mid) {
  // The mid text picks the junction drawn at the two column borders: "TT" for the top rule, "+"
  // for the middle and "BT" for the bottom. The widths add up to 23 + 1 + 35 + 1 + 13 = 73
  // columns.
  char text[64];
  snprintf(text, sizeof text, "{hline 23}{c %s}{hline 35}{c %s}{hline 13}", mid, mid);
  out_class = OUT_TEXT;
  out_qtag(text);
  return out_newline() ? 1 : 0;
}

const char *onoff(uint8_t flag) { return flag ? "on" : "off"; }

int query_window() {
  const GphScreenSettings &s = gexp_screen;
  char x[32], y[32];
  snprintf(x, sizeof x, "%.2f", s.xsize);
  snprintf(y, sizeof y, "%.2f", s.ysize);
  // load_int takes any integer from the store, so the number is checked before it indexes the
  // table. A scheme out of range is shown as an empty word.
  const char *scheme = s.scheme >= 0 && s.scheme < GPH_NSCHEMES ? SCHEME_WORDS[s.scheme].word : "";
  if (rule("TT")) return 1;
  // A blank name and an empty value leave the right half of the row without an entry.
  if (int rc = tr_query_row("scheme", scheme, " ", "")) return rc;
  if (int rc = tr_query_row("fontface", s.fontface, " ", "")) return rc;
  if (rule("+")) return 1;
  if (int rc = tr_query_row("usegphsize", onoff(s.usegphsize), "xsize", x)) return rc;
  if (int rc = tr_query_row("displaythick", onoff(s.dithick), "ysize", y)) return rc;
  return rule("BT");
}

// k must be a valid record number, which gprefs_query makes sure of. The built-in schemes can be
// shown too, although set and reset refuse them.
int query_scheme(int k) {
  const GphScheme &s = gph_schemes[k];
  auto colour = [&](int pen, char (&buf)[48]) {
    snprintf(buf, sizeof buf, "%3d %3d %3d", (int)s.pens[pen][0], (int)s.pens[pen][1],
             (int)s.pens[pen][2]);
  };
  char value[48], right[48], name[32], rname[32];
  if (rule("TT")) return 1;
  // Pen 0 is the background, so it gets a row of its own without a thickness, and the loop below
  // starts at pen 1.
  colour(0, value);
  if (int rc = tr_query_row("background_color", value, " ", "")) return rc;
  for (int i = 1; i < GPH_SCHEME_PENS; ++i) {
    colour(i, value);
    snprintf(right, sizeof right, "%3d", (int)s.pens[i][3]);
    // These row names are the ones set_custom builds and matches, so what the listing shows can be
    // typed back after set.
    snprintf(name, sizeof name, "pen%d_color", i);
    snprintf(rname, sizeof rname, "pen%d_thick", i);
    if (int rc = tr_query_row(name, value, rname, right)) return rc;
  }
  if (rule("+")) return 1;
  // Rows pair the magnifications all/x, O/o, S/d, T/p (record order: all,
  // O, o, S, T, d, p, x).
  static constexpr int pairs[4][2] = {{0, 7}, {1, 2}, {3, 5}, {4, 6}};
  // The pair {3, 5}, for example, puts symmag_S on the left and symmag_d on the right.
  for (const auto &p : pairs) {
    snprintf(value, sizeof value, "%3d", (int)s.symmag[p[0]]);
    snprintf(right, sizeof right, "%3d", (int)s.symmag[p[1]]);
    if (int rc = tr_query_row(GEXP_SYMMAG_NAMES[p[0]], value, GEXP_SYMMAG_NAMES[p[1]], right))
      return rc;
  }
  return rule("BT");
}

int query_listing() {
  out_class = OUT_TEXT;
  out_text("please query one of the following:");
  out_newline();
  // In each link the text before the colon is the command to run and the text after it is what is
  // shown. The paragraph opened here is closed by {p_end} after the loop.
  std::string links = "{p 4 4}{nuvra gprefs query window:window}, ";
  for (int k = 0; k < GPH_NSCHEMES; ++k) {
    const char *w = SCHEME_WORDS[k].word;
    links += std::string("{nuvra gprefs query ") + w + ":" + w + "}";
    links += k + 1 < GPH_NSCHEMES ? ", " : "";
  }
  links += "{p_end}";
  out_qtag(links.c_str());
  return out_newline() ? 1 : 0;
}

int gprefs_query() {
  rret_clear();
  const std::string what = tok_next(tok_chars_std);
  if (what.empty()) return query_listing();
  if (word_is(what.c_str(), WINDOW_WORD)) return query_window();
  const int k = scheme_of(what.c_str());
  if (k < 0) return err_notallowed(what.c_str());
  return query_scheme(k);
}

// ---- reset ---------------------------------------------------------------------

int gprefs_reset() {
  const std::string what = tok_next(tok_chars_std);
  if (what.empty()) return err_report(198);
  if (word_is(what.c_str(), WINDOW_WORD)) {
    gexp_defaults_screen(&gexp_screen);
    return 0;
  }
  const int k = scheme_of(what.c_str());
  // One test refuses both an unknown word, which gives -1, and the built-in schemes 0 to 2.
  if (k < 3) return err_notallowed(what.c_str());
  gph_scheme_defaults(&gph_schemes[k]);
  return 0;
}

// ---- set -----------------------------------------------------------------------

int invalid_option(const char *name) {
  return err_line((std::string("\"") + name + "\" invalid option").c_str(), 198);
}

int set_scheme() {
  std::string w = tok_next(tok_chars_std);
  if (w.empty()) return err_report(198);
  // Case is ignored for the scheme's name here, so "Custom1" works. The cast to unsigned char is
  // needed because tolower is undefined for negative values other than EOF.
  for (char &c : w) c = (char)tolower((unsigned char)c);
  const int k = scheme_of(w.c_str());
  if (k < 0) return err_line(("scheme \"" + w + "\" invalid ").c_str(), 198);
  // The trailing check comes before the assignment, so a command with extra words leaves the
  // scheme unchanged.
  if (int rc = nothing_more()) return rc;
  gexp_screen.scheme = k;
  return 0;
}

int set_fontface() {
  std::string text;
  if (int rc = tr_quoted_value(&text)) return rc;
  // The precision cuts the name to 47 characters, well within the 80-byte field. The cast is there
  // because "*" takes an int.
  snprintf(gexp_screen.fontface, sizeof gexp_screen.fontface, "%.*s", (int)GEXP_FONT_KEEP,
           text.c_str());
  return 0;
}

// The field changes only after the text has parsed, lies within 0.5 to 20 inches and is the last
// word. A size of 30 is refused and the old one stays.
int set_size(const char *name, double *field) {
  const std::string v = tok_next(tok_chars_name);
  if (v.empty()) return err_report(198);
  double d;
  if (parse_real(v.c_str(), &d, false))
    return err_line((v + " found where number expected").c_str(), 198);
  if (int rc = chk_realrange(name, d, 0.5, 20.0)) return rc;
  if (int rc = nothing_more()) return rc;
  *field = d;
  return 0;
}

int set_update() {
  if (int rc = nothing_more()) return rc;
  GraphContext *ctx = gph_current();
  // Without a current graph, or with one that has no window, there is nothing to redraw and the
  // command still succeeds. The other window settings change the record without redrawing.
  if (ctx && ctx->window) gph_window_redraw(ctx);
  return 0;
}

// Each handler reads its own value from the tokenizer, so the name must be taken first. "scheme"
// and "update" need the whole word; the others accept the abbreviation lengths given, so "xs"
// stands for xsize.
int set_window() {
  const std::string name = tok_next(tok_chars_std);
  const char *n = name.c_str();
  GphScreenSettings &s = gexp_screen;
  if (name.empty()) return err_report(198);
  if (name == "scheme") return set_scheme();
  if (match_abbrev(n, "fontface", 5)) return set_fontface();
  if (match_abbrev(n, "xsize", 2)) return set_size("xsize", &s.xsize);
  if (match_abbrev(n, "ysize", 2)) return set_size("ysize", &s.ysize);
  if (match_abbrev(n, "usegphsize", 6)) return parse_onoff(&s.usegphsize, true);
  if (match_abbrev(n, "nuvrafonts", 6)) return parse_onoff(&s.nuvrafonts, true);
  if (match_abbrev(n, "displaythick", 7)) return parse_onoff(&s.dithick, true);
  if (name == "update") return set_update();
  return invalid_option(n);
}

// count integers, then nothing; the fields change only when all are good.
int read_ints(int32_t *out, int count) {
  // Room for three values, so count must not exceed 3; the callers ask for a colour's three
  // components or for a single number.
  int32_t v[3];
  for (int i = 0; i < count; ++i) {
    const std::string w = tok_next(tok_chars_name);
    if (w.empty()) return err_report(198);
    if (parse_int(w.c_str(), &v[i]) != 0)
      return err_line(("\"" + w + "\" found where integer expected").c_str(), 198);
  }
  if (int rc = nothing_more()) return rc;
  for (int i = 0; i < count; ++i) out[i] = v[i];
  return 0;
}

int set_custom(GphScheme *s) {
  const std::string name = tok_next(tok_chars_std);
  const char *n = name.c_str();
  if (name.empty()) return err_report(198);
  // Only components 0 to 2 of a pen are written by a colour, so its thickness in component 3 is
  // kept.
  if (match_abbrev(n, "background_color", 12)) return read_ints(s->pens[0], 3);
  for (int i = 1; i < GPH_SCHEME_PENS; ++i) {
    char colour[16], thick[16];
    snprintf(colour, sizeof colour, "pen%d_color", i);
    snprintf(thick, sizeof thick, "pen%d_thick", i);
    // Six letters are the fewest that separate the two names of a one-digit pen: "pen1_c" against
    // "pen1_t".
    if (match_abbrev(n, colour, 6)) return read_ints(s->pens[i], 3);
    if (match_abbrev(n, thick, 6)) return read_ints(&s->pens[i][3], 1);
  }
  // The names are compared exactly, because symmag_O and symmag_o differ only in case.
  for (int m = 0; m < 8; ++m)
    if (name == GEXP_SYMMAG_NAMES[m]) return read_ints(&s->symmag[m], 1);
  if (name == "usepens") return parse_onoff(&s->flag, true);
  return invalid_option(n);
}

int gprefs_set() {
  const std::string what = tok_next(tok_chars_std);
  if (word_is(what.c_str(), WINDOW_WORD)) return set_window();
  const int k = scheme_of(what.c_str());
  if (k < 3) return err_notallowed(what.c_str());
  return set_custom(&gph_schemes[k]);
}

}  // namespace

// Each level takes one word from the tokenizer and hands the rest on. "q" is enough for query,
// while reset must be spelled out because it discards settings.
int gprefs_cmd() {
  const std::string sub = tok_next(tok_chars_std);
  if (sub.empty()) return err_report(198);
  if (sub == "reset") return gprefs_reset();
  if (match_abbrev(sub.c_str(), "query", 1)) return gprefs_query();
  if (match_abbrev(sub.c_str(), "set", 3)) return gprefs_set();
  return err_notallowed(sub.c_str());
}
