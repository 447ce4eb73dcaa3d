// creturn list: the listing of the system values, as a table of headings,
// rows and block ends in the order shown.
#include "engine/session/creturn.h"

#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/cvalue.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {
// Prints the system values by walking one constant table from top to bottom, where the kind of an
// item decides whether a heading, a row or a closing rule is written. The table holds only names
// and links; creturn_row fetches the values from cvalue and cvalue_text at print time, so a name
// must match an entry there or its row silently disappears. CR_DEBUG is a heading that also ends
// the listing when debug is off, and CR_OLDROW is a row shown only under old version settings. The
// helpers write straight to the output and set out_class themselves.
enum : unsigned char { CR_TITLE, CR_ROW, CR_END, CR_DEBUG, CR_OLDROW };
// One step of the listing. The text is null only for a block end, and a null link means that the
// row ends after its value.
struct CrItem {
  unsigned char kind;
  const char *text;            // heading or name
  const char *link = nullptr;  // Qtag text; SET_LINK for "{help NAME:set NAME}"
};
}  // namespace

// A marker recognised by its address, not by its characters. Rows must pass this very array; an
// equal string literal elsewhere would be printed as link text.
static constexpr char SET_LINK[] = "=set";

// The link is left to its default of null, as headings have none.
static constexpr CrItem T(const char *heading) { return {CR_TITLE, heading}; }
// The link is Qtag text that is printed inside parentheses as it stands, so it may hold several
// {help} directives or none.
static constexpr CrItem R(const char *name, const char *link = nullptr) {
  return {CR_ROW, name, link};
}
// For a setting whose help entry and set command share the name of the value: "linesize" gets the
// link "{help linesize:set linesize}".
static constexpr CrItem S(const char *name) { return {CR_ROW, name, SET_LINK}; }
static constexpr CrItem E{CR_END, nullptr};

// The order here is the order on screen. CR_DEBUG has to stay behind all the ordinary sections,
// because with debug off nothing after it is reached. Each block closes with E, and a section may
// have several blocks under one heading.
static constexpr CrItem creturn_items[] = {
    T("System values"),
    R("current_date"), R("current_time"), R("rmsg_time", "seconds, from {help rmsg:set rmsg}"), E,
    R("nuvra_version"), R("version", "{help version}"), E,
    R("born_date"), R("flavor"), R("Wide"), R("Grid"),
    R("processors", "{help nuvra/grid:Nuvra/Grid}, {help set processors}"), R("processors_mach"),
    R("processors_max"), R("mode"), R("console"), E,
    R("os"), R("osdtl"), R("machine_type"), R("byteorder"), R("username"), E,
    T("Directories and paths"),
    R("sysdir_nuvra", "{help sysdir}"), R("sysdir_updates", "{help sysdir}"),
    R("sysdir_base", "{help sysdir}"), R("sysdir_site", "{help sysdir}"),
    R("sysdir_plus", "{help sysdir}"), R("sysdir_personal", "{help sysdir}"),
    R("sysdir_oldplace", "{help sysdir}"), E,
    R("adopath", "{help adopath}"), R("pwd", "{help cd}"), R("dirsep"), E,
    T("System limits"),
    R("max_N_theory"), R("max_k_theory"), R("max_width_theory"), E,
    R("max_N_current", "{help memory:set memory}"), R("max_k_current", "{help memory:set memory}"),
    R("max_width_current"), E,
    R("max_matsize"), R("min_matsize"), E,
    R("max_macrolen"), R("macrolen"), R("max_cmdlen"), R("cmdlen"), R("namelen"), E,
    T("Numerical and string limits"),
    R("mindouble"), R("maxdouble"), R("epsdouble"), E,
    R("minfloat"), R("maxfloat"), R("epsfloat"), E,
    R("minlong"), R("maxlong"), E,
    R("minint"), R("maxint"), E,
    R("minbyte"), R("maxbyte"), E,
    R("maxstrvarlen"), E,
    T("Current dataset"),
    R("N"), R("k"), R("width"), R("changed"), R("filename"), R("filedate"), E,
    T("Memory settings"),
    R("memory", "{help memory:set memory}"), R("maxvar"), R("matsize", "{help matsize:set matsize}"), E,
    T("Output settings"),
    S("more"), S("rmsg"), S("dp"), S("linesize"), S("pagesize"), S("logtype"), E,
    T("Interface settings"),
    S("dockable"), S("dockingguides"), S("locksplitters"), S("persistfv"), S("persistvtopic"),
    S("pinnable"), S("reventries"), S("smalldlg"), S("xptheme"), S("doublebuffer"), S("linegap"),
    S("scrollbufsize"), S("varlabelpos"), S("maxdb"), E,
    T("Graphics settings"),
    R("graphics", "{help set_graphics:set graphics}"), S("autotabgraphs"),
    R("scheme", "{help set_scheme:set scheme}"), R("printcolor", "{help set_printcolor:set printcolor}"),
    R("copycolor", "{help set_printcolor:set copycolor}"), {CR_OLDROW, "textsize", SET_LINK}, E,
    T("Efficiency settings"),
    S("adosize"), S("virtual"), E,
    T("Network settings"),
    S("checksum"), S("timeout1"), S("timeout2"), E,
    S("httpproxy"), S("httpproxyhost"), S("httpproxyport"), E,
    S("httpproxyauth"), S("httpproxyuser"), S("httpproxypw"), E,
    T("Update settings"),
    S("update_query"), S("update_interval"), S("update_prompt"), E,
    T("Trace (program debugging) settings"),
    R("trace", "{help trace:set trace}"), R("tracedepth", "{help trace:set tracedepth}"),
    R("tracesep", "{help trace:set tracesep}"), R("traceindent", "{help trace:set traceindent}"),
    R("traceexpand", "{help trace:set traceexpand}"),
    R("tracenumber", "{help trace:set tracenumber}"),
    R("tracehilite", "{help trace:set tracehilite}"), E,
    T("Tovi settings"),
    R("tovistrict", "{help tovi_set:set tovistrict}"), R("tovilnum", "{help tovi_set:set tovilnum}"),
    R("tovioptimize", "{help tovi_set:set tovioptimize}"),
    R("tovifavor", "{help tovi_set:set tovifavor}"), R("tovicache", "{help tovi_set:set tovicache}"),
    R("tovilibs", "{help tovi_set:set tovilibs}"), R("tovitofirst", "{help tovi_set:set tovitofirst}"),
    E,
    T("Other settings"),
    R("type", "{help generate:set type}"), S("level"), S("maxiter"), S("searchdefault"), S("seed"),
    S("varabbrev"), E,
    T("Other"),
    R("pi"), R("alpha"), R("ALPHA"), R("Mons"), R("Months"), R("Wdays"), R("Weekdays"),
    R("rc", "{help capture}"), E,
    {CR_DEBUG, "Debug settings"},
    R("compile_number"), R("debug", "set debug"), R("guixeqcmd", "set guixeqcmd"),
    R("di_g", "set gi_d"), R("loghelp", "set loghelp"), R("update_oride", "set update_oride"),
    R("charset", "set charset"), R("profiling", "set profiling"), R("netdebug", "set netdebug"),
    R("pollrate", "set pollrate"), R("polltime", "set polltime"), R("getsockopt", "set getsocopt"),
    R("cmdtitle", "set cmdtitle"), R("unlinktimeout", "set unlinktimeout"),
    R("helpcolor", "set helpcolor"), R("tracecode", "set tracecode"),
    R("tracetime", "set tracetime"), E,
    R("tol_0", "set tol 0"), R("tol_1", "set tol 1"), R("tol_2", "set tol 2"),
    R("tol_r", "set tol r"), E,
    R("tokenlen"), R("filenamelen"), R("maxoptions"), R("jitterseed"), E,
    R("curscm", "set curscm"), E,
};

// Serves both under a heading and at a block end, so two neighbouring blocks are divided by a
// single rule.
static void creturn_rule() {
  out_class = OUT_TEXT;
  out_apply_class();
  out_qtag("    {hline}\n");
}

static void creturn_title(const char *heading) {
  out_class = OUT_TEXT;
  out_apply_class();
  out_newline();
  // The directive and newline take 9 bytes and the null 1, which leaves room for a heading of 86
  // characters.
  char line[96];
  snprintf(line, sizeof line, "{title:%s}\n", heading);
  out_qtag(line);
  out_newline();
}

static void creturn_row(const char *name, const char *link) {
  double x;
  const char *text;
  // Only the kind is used from this call: it decides whether the row exists and whether it is
  // quoted. The text pointer is not kept, since cvalue_text looks the name up again and that
  // lookup clears the shared result buffer.
  const int kind = cvalue(name, &x, &text);
  // Leaves before anything is printed, so an unavailable value such as smalldlg on another system
  // family makes no blank line.
  if (kind == CVAL_NONE) return;
  // At most 19 characters are shown. A longer text keeps its first 17 and ends in two dots, so
  // alpha is listed as "a b c d e f g h i..".
  char value[20];
  cvalue_text(name, value, sizeof value);
  out_class = OUT_TEXT;
  // Right-aligns the names at column 20: "pi" is preceded by 18 spaces, "current_date" by 8.
  const int pad = 20 - (int)strlen(name);
  if (pad > 0) out_spaces(pad);
  out_text("c(");
  out_text(name);
  out_text(") = ");
  // The quotes are written in the text class, so only the value itself carries the result class.
  if (kind == CVAL_STRING) out_text("\"");
  out_class = OUT_RESULT;
  out_text(value);
  out_class = OUT_TEXT;
  if (kind == CVAL_STRING) out_text("\"");
  // The widest row before the link is 20 for the name, 6 for "c(" and ") = ", 2 quotes and 19 for
  // the value, 47 in all, so column 54 is always still ahead.
  if (link) {
    out_apply_class();
    char qtag[160];
    // Compares pointers on purpose; see SET_LINK.
    if (link == SET_LINK)
      snprintf(qtag, sizeof qtag, "{col 54}({help %s:set %s})", name, name);
    else
      snprintf(qtag, sizeof qtag, "{col 54}(%s)", link);
    out_qtag(qtag);
  }
  out_newline();
}

int creturn_cmd() {
  char word[TOK_BUF_SIZE];
  strcpy(word, tok_next(tok_chars_std));
  if (!match_abbrev(word, "list", 1)) return err_report(198);
  // Any word after "list" is a syntax error, found before the first line is printed.
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  bool first = true;
  for (const CrItem &it : creturn_items) {
    switch (it.kind) {
      case CR_DEBUG:
        // With debug off this is the normal end of the listing, and the return value is 0 unless a
        // Break is pending.
        if (!debug) return break_pending;
        [[fallthrough]];
      case CR_TITLE:
        // Break is looked at only between sections, so a section that has begun is finished. A
        // Break already pending at the start still lets the first section through and stops the
        // listing at the second heading.
        if (!first && break_pending) return break_pending;
        first = false;
        creturn_title(it.text);
        creturn_rule();
        break;
      case CR_OLDROW:
        // The version setting is held in hundredths, so 800 stands for version 8.
        if (version < 800) creturn_row(it.text, it.link);
        break;
      case CR_ROW:
        creturn_row(it.text, it.link);
        break;
      // Only CR_END is left for this case.
      default:
        creturn_rule();
        break;
    }
  }
  return break_pending;
}
