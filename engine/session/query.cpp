// The query command: the settings in titled sections of rows, each row a
// link to the setting's help, and the words that store values instead.
#include "engine/session/query.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/expr/random.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/shuffle.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/setcmd.h"
#include "engine/session/settings.h"
#include "engine/session/setspecial.h"
#include "net/netprefs.h"
#include "tovi/compiler/tovi.h"
#include "w/bridge.h"
#include "w/console.h"

// Lists the settings for `query` and, for a few words, stores values for later commands. query_cmd
// reads at most one word: with none, query_all runs the functions in query_sections in order,
// otherwise the first fitting entry of query_words is run. The section functions print through
// small row helpers that all end in query_row, which sets the global out_class before each piece
// of text. A section returns break_pending, so a nonzero code stops the listing between sections.
// The words that fill query_results or r() clear both before storing anything.
QueryResults query_results;

// The text shown by `query born`. query_born counts its days from a calendar date written out
// separately, so the two have to be changed together.
static constexpr const char *BORN_DATE = "26 Jun 2007";

// ---- rows ------------------------------------------------------------------------

static void query_header(const char *title) {
  // A row without a note can leave out_class at the result class, so each header, separator and
  // row sets the class for itself instead of relying on what was printed before.
  out_class = OUT_TEXT;
  out_qtag("{hline}\n");
  out_text("    ");
  out_text(title);
  out_newline();
}

static void query_separator() {
  out_class = OUT_TEXT;
  out_qtag("{col 9}{hline 50}\n");
}

// One row: "set NAME" (a link to topic, none when topic is null), the value
// from column 29 in the result class when result is set, and the note from
// column 40 (a single blank before a note that begins with "_").
static void query_row(bool result, const char *topic, const char *name, const char *value,
                      const char *note = nullptr) {
  out_class = OUT_TEXT;
  out_qtag("{col 9}");
  char buf[160];
  if (topic) {
    // Topic and name must be short enough for the closing brace to fit: snprintf cuts what passes
    // 159 characters, and a link cut there would lose its end. With topic "trace" and name
    // "tracesep" the markup is "{help trace:set tracesep}".
    snprintf(buf, sizeof buf, "{help %s:set %s}", topic, name);
    out_qtag(buf);
  } else {
    out_text("set ");
    out_text(name);
  }
  out_qtag("{col 29}");
  out_class = result ? OUT_RESULT : OUT_TEXT;
  // The value is written as plain text while the notes go through out_qtag. A setting that holds
  // free text, such as a proxy host or a highlight pattern, is therefore shown with its braces and
  // not read as markup.
  out_text(value);
  if (note) {
    out_class = OUT_TEXT;
    if (note[0] == '_') {
      out_text(" ");
      out_qtag(note + 1);
    } else {
      out_qtag("{col 40}");
      out_qtag(note);
    }
  }
  out_newline();
}

static void query_row_int(const char *topic, const char *name, int32_t v,
                          const char *note = nullptr) {
  char buf[16];
  // The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes hold any
  // 32-bit integer.
  snprintf(buf, sizeof buf, "%d", (int)v);
  query_row(true, topic, name, buf, note);
}

static void query_row_onoff(const char *topic, const char *name, bool on,
                            const char *note = nullptr) {
  query_row(true, topic, name, on ? "on" : "off", note);
}

// The row whose help topic is its own name.
static void row(const char *name, const char *value, const char *note = nullptr) {
  query_row(true, name, name, value, note);
}
static void row_int(const char *name, int32_t v, const char *note = nullptr) {
  query_row_int(name, name, v, note);
}
static void row_onoff(const char *name, bool on, const char *note = nullptr) {
  query_row_onoff(name, name, on, note);
}

// ---- sections ------------------------------------------------------------------------

static int section_memory() {
  query_header("Memory settings");
  char buf[16];
  row("memory", numfmt_mem_size(buf, memory));
  // The buffer that was given to numfmt_mem_size is used again here; this works because the memory
  // row has been written out by now.
  snprintf(buf, sizeof buf, "%d", (int)maxvar);
  query_row(false, "maxvar", "maxvar", buf, "(not settable in this version of Nuvra)");
  row_int("matsize", matsize);
  // Each section ends this way: its rows are all written even if Break comes midway, and the
  // caller learns of the Break from the returned value.
  return break_pending;
}

static int section_output() {
  query_header("Output settings");
  // The sense is inverted: 0 shows as "on" and 1 as "off". Other values are shown as numbers, so
  // more = 25 gives the row "25".
  if (more != 0 && more != 1) row_int("more", more);
  else row_onoff("more", more == 0);
  row_onoff("rmsg", rmsg);
  row("dp", dp ? "comma" : "period", "may be {res:period} or {res:comma}");
  row_int("linesize", linesize, "characters");
  row_int("pagesize", pagesize, "lines");
  query_separator();
  row("logtype", logtype == 1 ? "text" : "qtag", "may be {res:qtag} or {res:text}");
  return break_pending;
}

static int section_interface() {
  query_header("Interface settings");
  row_onoff("dockable", dockable);
  row_onoff("dockingguides", dockingguides);
  row_onoff("floatresults", floatresults);
  row_onoff("floatwindows", floatwindows);
  row_onoff("locksplitters", locksplitters);
  row_onoff("pinnable", pinnable);
  row_onoff("persistfv", persistfv);
  row_onoff("persistvtopic", persistvtopic);
  row_onoff("doublebuffer", doublebuffer);
  query_separator();
  // Unlike its neighbours, this value is not read from a settings variable but asked of the
  // results window's code.
  row_int("linegap", results_get_linegap(), "pixels");
  row_int("scrollbufsize", scrollbufsize, "characters");
  row_int("varlabelpos", varlabelpos, "column number");
  row_int("reventries", reventries, "lines");
  query_separator();
  row_int("maxdb", maxdb, "dialog boxes");
  // The row is kept on other systems too, without a value, so the section has the same rows
  // everywhere.
  if (gui_os_family == 2) row_onoff("smalldlg", smalldlg);
  else query_row(false, "smalldlg", "smalldlg", "", "(not relevant)");
  return break_pending;
}

static int section_graphics() {
  query_header("Graphics settings");
  query_row_onoff("set_graphics", "graphics", graphics);
  row_onoff("autotabgraphs", autotabgraphs);
  query_row(true, "set_scheme", "scheme", scheme);
  static constexpr const char *colors =
      "may be {res:automatic}, {res:asis}, {res:gs1}, {res:gs2}, {res:gs3}";
  query_row(true, "set_printcolor", "printcolor", set_color_word(printcolor), colors);
  query_row(true, "set_printcolor", "copycolor", set_color_word(copycolor), colors);
  // Only the row depends on the version; the `set textsize` entry in the set table has no version
  // bound.
  if (version < 800) row_int("textsize", textsize, "percent; graph7 command");
  return break_pending;
}

static int section_efficiency() {
  query_header("Efficiency settings");
  row_int("adosize", adosize, "kilobytes");
  // The variable has a trailing underscore because virtual is a C++ keyword; the user still sees
  // the plain name.
  row_onoff("virtual", virtual_);
  return break_pending;
}

static int section_network() {
  query_header("Network settings");
  row_onoff("checksum", checksum);
  row_int("timeout1", timeout1, "seconds");
  row_int("timeout2", timeout2, "seconds");
  query_separator();
  row_onoff("httpproxy", net_proxy.use);
  row("httpproxyhost", net_proxy.host);
  row_int("httpproxyport", net_proxy.port);
  query_separator();
  row_onoff("httpproxyauth", net_proxy.auth);
  row("httpproxyuser", net_proxy.user);
  // One asterisk per character: the password itself is never shown.
  char stars[NET_PROXY_TEXT_MAX + 1];
  // The password may have at most NET_PROXY_TEXT_MAX characters, which leaves the last byte of
  // stars for the terminator. An empty password gives an empty value.
  const size_t n = strlen(net_proxy.password);
  memset(stars, '*', n);
  stars[n] = 0;
  row("httpproxypw", stars);
  return break_pending;
}

static int section_update() {
  query_header("Update settings");
  row_onoff("update_query", update_query);
  row_int("update_interval", update_interval);
  row_onoff("update_prompt", update_prompt);
  return break_pending;
}

static int section_trace() {
  query_header("Trace (programming debugging) settings");
  query_row_onoff("trace", "trace", trace);
  query_row_int("trace", "tracedepth", tracedepth);
  query_row_onoff("trace", "traceexpand", traceexpand);
  query_row_onoff("trace", "tracesep", tracesep);
  query_row_onoff("trace", "traceindent", traceindent);
  query_row_onoff("trace", "tracenumber", tracenumber);
  char pattern[TRACEHILITE_MAX + 8];
  // The eight extra bytes cover the suffix ", word", which needs six characters, and the
  // terminator.
  snprintf(pattern, sizeof pattern, "%s%s", tracehilite, tracehilite_word ? ", word" : "");
  query_row(true, "trace", "tracehilite", pattern);
  return break_pending;
}

static int section_tovi() {
  query_header("Tovi settings");
  query_row_onoff("tovi_set", "tovistrict", tovistrict);
  query_row_onoff("tovi_set", "tovilnum", tovilnum);
  query_row_onoff("tovi_set", "tovioptimize", tovioptimize);
  query_row(true, "tovi_set", "tovifavor", tovifavor ? "speed" : "space",
            "may be {res:space} or {res:speed}");
  query_row_int("tovi_set", "tovicache", tovicache, "kilobytes");
  // This has to come before the next row, which reads tovi_libs as the call leaves it.
  tovi_libs_reset();
  query_row(true, "tovi_set", "tovilibs", tovi_libs);
  query_row_onoff("tovi_set", "tovitofirst", tovitofirst);
  return break_pending;
}

static int section_other() {
  query_header("Other settings");
  query_row(true, "generate", "type", type_name(type), "may be {res:float} or {res:double}");
  char buf[40];
  query_row(true, "level", "level", level_format(buf, level), "percent confidence intervals");
  row_int("maxiter", maxiter, "max iterations for estimation commands");
  // Value 1 is "local" and 2 is "net"; everything else reads as "all", which covers the 3 that the
  // set table also admits.
  row("searchdefault", searchdefault == 1 ? "local" : searchdefault == 2 ? "net" : "all",
      "may be {res:local}, {res:net}, or {res:all}");
  char state[RNG_STATE_SIZE];
  row("seed", rng_state_string(state));
  row_onoff("varabbrev", varabbrev);
  query_row_int("nuvra/grid", "processors", 1);
  return break_pending;
}

static int section_debug() {
  query_header("Debug");
  static constexpr const char *onoff_note = "may be {cmd:on} or {cmd:off}";
  // The rows of this section pass a null topic, so query_row prints the words "set" and the name
  // without a help link.
  query_row_onoff(nullptr, "debug", debug);
  query_row_onoff(nullptr, "tovidebug", tovidebug);
  query_row_onoff(nullptr, "guixeqcmd", guixeqcmd);
  query_row_onoff(nullptr, "di_g", di_g);
  query_row_onoff(nullptr, "loghelp", loghelp);
  query_row_onoff(nullptr, "update_oride", update_oride);
  query_row_onoff(nullptr, "update_query", update_query, onoff_note);
  query_row_onoff(nullptr, "update_prompt", update_prompt, onoff_note);
  query_row_int(nullptr, "update_interval", update_interval);
  query_row(true, nullptr, "charset", charset == 0 ? "latin1" : "mac",
            "may be {res:latin1} or {res:mac}");
  query_row_onoff(nullptr, "profiling", profiling);
  query_row_onoff(nullptr, "netdebug", netdebug);
  query_row_onoff(nullptr, "xptheme", xptheme);
  query_row_int(nullptr, "pollrate", pollrate);
  query_row_int(nullptr, "polltime", polltime);
  query_row_onoff(nullptr, "getsockopt", getsockopt_on);
  query_row_onoff(nullptr, "cmdtitle", cmdtitle);
  query_row_int(nullptr, "unlinktimeout", unlinktimeout);
  query_row(false, nullptr, "helpcolor", "", "(not relevant)");
  query_row(true, nullptr, "curscm", curscm);
  query_row(false, nullptr, "tracecode", tracecode ? "on" : "off");
  query_row(false, nullptr, "tracetime", tracetime ? "on" : "off");
  query_separator();
  char buf[48];
  // The array runs parallel to names below: a tolerance added to one needs an entry in the other
  // and a higher loop bound.
  const double tols[] = {tol_0, tol_1, tol_2};
  static constexpr const char *names[] = {"tol 0", "tol 1", "tol 2"};
  for (int i = 0; i < 3; ++i) {
    // The width of 12 pads on the left: 1e-8 becomes " 1.00000e-08", with one leading blank.
    // Skipping the blanks puts the first digit in the value column like the other rows.
    snprintf(buf, sizeof buf, "%12.5e", tols[i]);
    const char *p = buf;
    while (*p == ' ') ++p;
    query_row(true, nullptr, names[i], p);
  }
  query_row_int(nullptr, "tol r", tol_r);
  return break_pending;
}

// ---- words that store values --------------------------------------------------------

static int query_born() {
  out_class = OUT_TEXT;
  out_text(BORN_DATE);
  out_newline();
  using namespace std::chrono;
  // The count is in days since 1 January 1960, so this date gives 17343, which goes into the macro
  // S_1 as decimal text.
  const int days = (sys_days{2007y / June / 26} - sys_days{1960y / January / 1}).count();
  char buf[16];
  snprintf(buf, sizeof buf, "%d", days);
  return macro_set("S_1", buf);
}

static int query_memory_results() {
  // Clearing comes first, so that neither the slot nor r() keeps a value from an earlier command,
  // even if a later step fails.
  query_results = QueryResults{};
  rret_clear();
  const double m = memory;
  const double ms = matsize;
  // The sizes were turned into doubles above so that the matrix formula cannot overflow an
  // integer. With matsize 400, m_matsize is 400 * 88 + 400 * 400 * 8 = 1315200. The memory size is
  // posted twice, divided by 1024 as "memory" and undivided as "m_memory", and m_maxvar is always
  // missing.
  const struct {
    const char *name;
    double value;
  } posted[] = {
      {"maxvar", (double)maxvar},   {"memory", (double)(memory / 1024)},
      {"matsize", ms},              {"m_memory", m},
      {"m_maxvar", sys_missing},    {"m_matsize", ms * 88 + ms * ms * 8},
  };
  // The values are posted before anything is printed. The first failure ends the command without a
  // listing, and the values posted up to then are not taken back.
  for (const auto &p : posted)
    if (int rc = rret_setnum(p.name, p.value)) return rc;
  return section_memory();
}

static int query_graphics_slot() {
  query_results = QueryResults{};
  rret_clear();
  const int rc = section_graphics();
  // The slot is filled whatever the section returned, so a Break during the listing does not leave
  // it at 0.
  query_results.slot1 = graphics;
  return rc;
}

static int query_pagesize() {
  query_results = QueryResults{};
  rret_clear();
  // The page size is only stored and nothing is printed; `query output` is the word that shows it.
  query_results.slot1 = pagesize;
  return 0;
}

static int query_sortseed() {
  query_results = QueryResults{};
  rret_clear();
  // Only r(sortseed) is set, again without output, and a failure to store it becomes the command's
  // return code.
  return rret_setnum("sortseed", rand_seed_get());
}

static int query_compile_number() {
  out_class = OUT_TEXT;
  out_text("Compile number 527");
  out_newline();
  return 0;
}

// The full listing's sections, in order.
static constexpr int (*query_sections[])() = {
    section_memory, section_output,  section_interface, section_graphics, section_efficiency,
    section_network, section_update, section_trace,     section_tovi,     section_other,
};

namespace {
// One word that `query` accepts. The length is handed to set_word_matches, the same test the set
// command uses for its names.
struct QueryWord {
  const char *word;
  uint8_t minlen;  // 0 exact
  int (*run)();
  // When true, the word is recognized only while the debug setting is on.
  bool debug_only = false;
};
}  // namespace

// Searched from the top, first match wins. `query memory` and `query graphics` have functions of
// their own here, which store values and then run the section; the full listing calls the plain
// sections and so leaves r() and the slot alone.
static constexpr QueryWord query_words[] = {
    {"born", 0, query_born},
    {"compilenumber", 0, query_compile_number},
    {"efficiency", 3, section_efficiency},
    {"interface", 5, section_interface},
    {"graphics", 5, query_graphics_slot},
    {"tovi", 4, section_tovi},
    {"memory", 3, query_memory_results},
    {"network", 3, section_network},
    {"update", 2, section_update},
    {"other", 3, section_other},
    {"output", 3, section_output},
    {"pagesize", 0, query_pagesize},
    {"sortseed", 0, query_sortseed},
    {"trace", 0, section_trace},
    {"debug", 0, section_debug, true},
};

static int query_all() {
  out_newline();
  // A section that returns nonzero ends the listing at once, without the closing line.
  for (auto section : query_sections)
    if (int rc = section()) return rc;
  // The debug rows follow the regular sections, and only while debug is on.
  if (debug)
    if (int rc = section_debug()) return rc;
  out_class = OUT_TEXT;
  out_qtag("{hline}\n");
  return 0;
}

int query_cmd() {
  char word[TOK_BUF_SIZE];
  // The word is copied because tok_next is called again, to look for a second word, before the
  // first one is looked up.
  strcpy(word, tok_next(tok_chars_std));
  if (!word[0]) return query_all();
  if (strlen(word) > 32) return err_report(198);
  // `query` takes a single word, so a second token of any kind, a comma included, gives 198.
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  for (const QueryWord &q : query_words) {
    // With debug off the entry is passed over, so `query debug` ends in the same 198 as an unknown
    // word.
    if (q.debug_only && !debug) continue;
    if (set_word_matches(word, q.word, q.minlen)) return q.run();
  }
  return err_report(198);
}
