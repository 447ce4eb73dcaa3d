// The c() system values: one table of names, each with the routine that
// answers it from the settings, the dataset, the limits or the system.
#include "engine/session/cvalue.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/expr/random.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/prefix.h"
#include "engine/output/numfmt.h"
#include "engine/session/settings.h"
#include "engine/session/setspecial.h"
#include "engine/session/startup.h"
#include "engine/session/sysinfo.h"
#include "graphics/core/gph.h"
#include "net/netprefs.h"
#include "net/sysdir.h"
#include "tovi/compiler/tovi.h"
#include "w/bridge.h"

// Answers a system value by name. cvalue scans cv_table for the name and calls the routine of that
// entry, which fills an Answer and returns whether it is a number, a string or nothing; cvalue
// then passes the matching half to its caller. cvalue_text sits on top and turns either kind into
// text in the caller's buffer. Many string answers point into the static buffers below or straight
// at a live setting, so a caller must use or copy the text before it makes another lookup or
// changes the setting.
time_t (*cvalue_clock)() = [] { return time(nullptr); };

// The result buffer: computed texts (dates, the directory, the generator
// state, the trace pattern with ", word"), cleared at every lookup.
static char result[1024];
// Kept apart from result, so cvalue does not clear it; the username entry empties it itself when
// no name is found.
static char user_buf[32];
// Holds the altered copy of a system directory, because the text from sysdir_get is const and is
// not edited in place.
static char dir_buf[128];

namespace {
// What an entry hands back to cvalue. A routine sets only the member that goes with the kind it
// returns. The text starts out at result, which cvalue has just emptied, so an answer that is
// never filled in reads as an empty string.
struct Answer {
  double num = 0;
  const char *text = result;
};
using CvFn = int (*)(Answer &a);
// The routine returns one of the CVAL_ kinds. The lambdas in the table capture nothing, so they
// convert to plain function pointers and the whole table can be constant.
struct CvEntry {
  const char *name;
  CvFn fn;
};
}  // namespace

// Stores the number and returns its kind, so that a table entry can be a single return expression.
// Integers arrive here converted to double.
static int num(Answer &a, double x) {
  a.num = x;
  return CVAL_NUMBER;
}
// Keeps the pointer and copies nothing. The text must outlive the call, so pass a literal, a
// static buffer or a setting, never a local array.
static int str(Answer &a, const char *t) {
  a.text = t;
  return CVAL_STRING;
}
// For on/off settings. Settings with other words, or with the sense reversed such as more, where 0
// means "on", call str directly.
static int sw(Answer &a, bool on) { return str(a, on ? "on" : "off"); }
// A macro that is not defined answers as an empty string and not as CVAL_NONE, so the value still
// exists and its row is still listed.
static int glob(Answer &a, const char *macro) {
  const char *t = macro_find(macro);
  return str(a, t ? t : "");
}

// The date and time texts are the macro expander's, on the same clock.
static int clock_date(Answer &a, bool time_of_day) { return str(a, now_text(result, time_of_day)); }

// A system directory; one that ends in a backslash gets "/" in its place.
static int sysdir_answer(Answer &a, const char *word) {
  // A null directory is treated as an empty one, which keeps the strlen below valid and gives an
  // empty answer.
  const char *d = sysdir_get(word);
  if (!d) d = "";
  const size_t n = strlen(d);
  // Only the last character is replaced; separators inside the path stay. "C:\ado\plus\" becomes
  // "C:\ado\plus/". The size test leaves room for the null, so paths of up to 127 characters are
  // copied, and a longer one is answered as it stands.
  if (n > 0 && n < sizeof dir_buf && d[n - 1] == '\\') {
    // The n + 1 bytes include the terminating null.
    memcpy(dir_buf, d, n + 1);
    dir_buf[n - 1] = '/';
    return str(a, dir_buf);
  }
  return str(a, d);
}

// Also feeds max_width_theory, which answers the larger of this width and 24576: a current width
// of 10000 gives 24576, one of 30000 gives 30000.
static int max_width_current() { return data_maxwidth(); }

// The table, in the order of the creturn listing, then the names it does
// not print.
static constexpr CvEntry cv_table[] = {
    // System values
    {"current_date", [](Answer &a) { return clock_date(a, false); }},
    {"current_time", [](Answer &a) { return clock_date(a, true); }},
    {"rmsg_time", [](Answer &a) { return num(a, cmd_last_elapsed); }},
    {"nuvra_version", [](Answer &a) { return num(a, 10); }},
    {"version", [](Answer &a) { return num(a, version / 100.0); }},
    {"born_date", [](Answer &a) { return str(a, "26 Jun 2007"); }},
    {"flavor", [](Answer &a) { return str(a, version >= 1000 ? "Core" : "Standard"); }},
    {"Wide", [](Answer &a) { return num(a, 0); }},
    {"Grid", [](Answer &a) { return num(a, 0); }},
    {"processors", [](Answer &a) { return num(a, 1); }},
    {"processors_mach", [](Answer &a) { return num(a, sys_processors()); }},
    {"processors_max", [](Answer &a) { return num(a, 1); }},
    {"mode", [](Answer &a) { return glob(a, "S_MODE"); }},
    {"console", [](Answer &a) { return glob(a, "S_CONSOLE"); }},
    {"os", [](Answer &a) { return glob(a, "S_OS"); }},
    {"osdtl", [](Answer &a) { return glob(a, "S_OSDTL"); }},
    {"machine_type", [](Answer &a) { return glob(a, "S_MACH"); }},
    {"byteorder", [](Answer &a) { return str(a, "lohi"); }},
    {"username",
     [](Answer &a) {
       // Without this a failed call could leave the name from an earlier lookup, or part of one,
       // in the buffer.
       if (!user_name(user_buf)) user_buf[0] = 0;
       return str(a, user_buf);
     }},
    // Directories and paths
    {"sysdir_nuvra", [](Answer &a) { return sysdir_answer(a, "NUVRA"); }},
    {"sysdir_updates", [](Answer &a) { return sysdir_answer(a, "UPDATES"); }},
    {"sysdir_base", [](Answer &a) { return sysdir_answer(a, "BASE"); }},
    {"sysdir_site", [](Answer &a) { return sysdir_answer(a, "SITE"); }},
    {"sysdir_plus", [](Answer &a) { return sysdir_answer(a, "PLUS"); }},
    {"sysdir_personal", [](Answer &a) { return sysdir_answer(a, "PERSONAL"); }},
    {"sysdir_oldplace", [](Answer &a) { return sysdir_answer(a, "OLDPLACE"); }},
    {"adopath", [](Answer &a) { return glob(a, "S_ADO"); }},
    {"pwd", [](Answer &a) { return str(a, os_curdir_text(result)); }},
    {"dirsep",
     [](Answer &a) {
       // The same separator that sysdir_answer puts at the end of a directory.
       strcpy(result, "/");
       return str(a, result);
     }},
    // System limits
    {"max_N_theory", [](Answer &a) { return num(a, 2147483647.0); }},
    {"max_k_theory", [](Answer &a) { return num(a, maxvar); }},
    {"max_width_theory",
     [](Answer &a) { return num(a, max_width_current() > 24576 ? max_width_current() : 24576); }},
    {"max_N_current", [](Answer &a) { return num(a, data_maxobs() - 1.0); }},
    {"max_k_current", [](Answer &a) { return num(a, data_maxwidth_lim()); }},
    {"max_width_current", [](Answer &a) { return num(a, max_width_current()); }},
    {"max_matsize", [](Answer &a) { return num(a, 800); }},
    {"min_matsize", [](Answer &a) { return num(a, 10); }},
    {"max_macrolen", [](Answer &a) { return num(a, 165200); }},
    {"macrolen", [](Answer &a) { return num(a, line_capacity); }},
    {"max_cmdlen", [](Answer &a) { return num(a, 165216); }},
    {"cmdlen", [](Answer &a) { return num(a, line_capacity + 16.0); }},
    {"namelen", [](Answer &a) { return num(a, 32); }},
    // Numerical and string limits
    {"mindouble", [](Answer &a) { return num(a, eng_fplimits.double_min); }},
    {"maxdouble", [](Answer &a) { return num(a, eng_fplimits.double_max); }},
    {"epsdouble", [](Answer &a) { return num(a, eng_fplimits.double_epsilon); }},
    {"minfloat", [](Answer &a) { return num(a, eng_fplimits.float_min); }},
    {"maxfloat", [](Answer &a) { return num(a, eng_fplimits.float_max); }},
    {"epsfloat", [](Answer &a) { return num(a, eng_fplimits.float_epsilon); }},
    {"minlong", [](Answer &a) { return num(a, -2147483647.0); }},
    {"maxlong", [](Answer &a) { return num(a, CELL_LONG_MAX); }},
    {"minint", [](Answer &a) { return num(a, -32767); }},
    {"maxint", [](Answer &a) { return num(a, CELL_INT_MAX); }},
    {"minbyte", [](Answer &a) { return num(a, -127); }},
    {"maxbyte", [](Answer &a) { return num(a, CELL_BYTE_MAX); }},
    {"maxstrvarlen", [](Answer &a) { return num(a, TYPE_STR_MAX); }},
    // Current dataset
    {"N", [](Answer &a) { return num(a, dataset.N); }},
    {"k", [](Answer &a) { return num(a, var_table.count); }},
    {"width", [](Answer &a) { return num(a, var_table.count ? data_width_used() : 0); }},
    {"changed", [](Answer &a) { return num(a, data_change_count != 0); }},
    {"filename", [](Answer &a) { return glob(a, "S_FN"); }},
    {"filedate", [](Answer &a) { return glob(a, "S_FNDATE"); }},
    // Memory settings
    {"memory", [](Answer &a) { return num(a, (double)memory); }},
    {"maxvar", [](Answer &a) { return num(a, maxvar); }},
    {"matsize", [](Answer &a) { return num(a, matsize); }},
    // Output settings
    {"more", [](Answer &a) { return str(a, more == 0 ? "on" : "off"); }},
    {"rmsg", [](Answer &a) { return sw(a, rmsg); }},
    {"dp", [](Answer &a) { return str(a, dp ? "comma" : "period"); }},
    {"linesize", [](Answer &a) { return num(a, linesize); }},
    {"pagesize", [](Answer &a) { return num(a, pagesize); }},
    {"logtype", [](Answer &a) { return str(a, logtype == 1 ? "text" : "qtag"); }},
    // Interface settings
    {"dockable", [](Answer &a) { return sw(a, dockable); }},
    {"dockingguides", [](Answer &a) { return sw(a, dockingguides); }},
    {"locksplitters", [](Answer &a) { return sw(a, locksplitters); }},
    {"persistfv", [](Answer &a) { return sw(a, persistfv); }},
    {"persistvtopic", [](Answer &a) { return sw(a, persistvtopic); }},
    {"pinnable", [](Answer &a) { return sw(a, pinnable); }},
    {"reventries", [](Answer &a) { return num(a, reventries); }},
    {"smalldlg", [](Answer &a) { return gui_os_family == 2 ? sw(a, smalldlg) : CVAL_NONE; }},
    {"xptheme", [](Answer &a) { return sw(a, xptheme); }},
    {"doublebuffer", [](Answer &a) { return sw(a, doublebuffer); }},
    {"linegap", [](Answer &a) { return num(a, results_get_linegap()); }},
    {"scrollbufsize", [](Answer &a) { return num(a, scrollbufsize); }},
    {"varlabelpos", [](Answer &a) { return num(a, varlabelpos); }},
    {"maxdb", [](Answer &a) { return num(a, maxdb); }},
    // Graphics settings
    {"graphics", [](Answer &a) { return sw(a, graphics); }},
    {"autotabgraphs", [](Answer &a) { return sw(a, autotabgraphs); }},
    {"scheme", [](Answer &a) { return str(a, scheme); }},
    {"printcolor", [](Answer &a) { return str(a, set_color_word(printcolor)); }},
    {"copycolor", [](Answer &a) { return str(a, set_color_word(copycolor)); }},
    {"textsize", [](Answer &a) { return num(a, textsize); }},
    // Efficiency settings
    {"adosize", [](Answer &a) { return num(a, adosize); }},
    {"virtual", [](Answer &a) { return sw(a, virtual_); }},
    // Network settings
    {"checksum", [](Answer &a) { return sw(a, checksum); }},
    {"timeout1", [](Answer &a) { return num(a, timeout1); }},
    {"timeout2", [](Answer &a) { return num(a, timeout2); }},
    {"httpproxy", [](Answer &a) { return sw(a, net_proxy.use); }},
    {"httpproxyhost", [](Answer &a) { return str(a, net_proxy.host); }},
    {"httpproxyport", [](Answer &a) { return num(a, net_proxy.port); }},
    {"httpproxyauth", [](Answer &a) { return sw(a, net_proxy.auth); }},
    {"httpproxyuser", [](Answer &a) { return str(a, net_proxy.user); }},
    // The password itself is never answered.
    {"httpproxypw", [](Answer &a) { return str(a, net_proxy.password[0] ? "*" : ""); }},
    // Update settings
    {"update_query", [](Answer &a) { return sw(a, update_query); }},
    {"update_interval", [](Answer &a) { return num(a, update_interval); }},
    {"update_prompt", [](Answer &a) { return sw(a, update_prompt); }},
    // Trace settings
    {"trace", [](Answer &a) { return sw(a, trace); }},
    {"tracedepth", [](Answer &a) { return num(a, tracedepth); }},
    {"tracesep", [](Answer &a) { return sw(a, tracesep); }},
    {"traceindent", [](Answer &a) { return sw(a, traceindent); }},
    {"traceexpand", [](Answer &a) { return sw(a, traceexpand); }},
    {"tracenumber", [](Answer &a) { return sw(a, tracenumber); }},
    {"tracehilite",
     [](Answer &a) {
       // Without the word flag the pattern is answered directly from the setting. With it, the
       // answer is composed in result, so a pattern "foo" reads "foo, word"; snprintf cuts the
       // whole at 1023 characters.
       if (!tracehilite_word) return str(a, tracehilite);
       snprintf(result, sizeof result, "%s, word", tracehilite);
       return str(a, result);
     }},
    // Tovi settings
    {"tovistrict", [](Answer &a) { return sw(a, tovistrict); }},
    {"tovilnum", [](Answer &a) { return sw(a, tovilnum); }},
    {"tovioptimize", [](Answer &a) { return sw(a, tovioptimize); }},
    {"tovifavor", [](Answer &a) { return str(a, tovifavor ? "speed" : "space"); }},
    {"tovicache", [](Answer &a) { return num(a, tovicache); }},
    {"tovilibs", [](Answer &a) { return str(a, tovi_libs); }},
    {"tovitofirst", [](Answer &a) { return sw(a, tovitofirst); }},
    // Other settings
    {"type", [](Answer &a) { return str(a, type_name(type)); }},
    {"level", [](Answer &a) { return num(a, level); }},
    {"maxiter", [](Answer &a) { return num(a, maxiter); }},
    {"searchdefault",
     [](Answer &a) {
       // Any number other than 1 and 2 reads as "all".
       return str(a, searchdefault == 1 ? "local" : searchdefault == 2 ? "net" : "all");
     }},
    {"seed", [](Answer &a) { return str(a, rng_state_string(result)); }},
    {"varabbrev", [](Answer &a) { return sw(a, varabbrev); }},
    // Other
    {"pi", [](Answer &a) { return num(a, 3.141592653589793); }},
    {"alpha", [](Answer &a) { return str(a, "a b c d e f g h i j k l m n o p q r s t u v w x y z"); }},
    {"ALPHA", [](Answer &a) { return str(a, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"); }},
    {"Mons", [](Answer &a) { return str(a, "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec"); }},
    {"Months",
     [](Answer &a) {
       // The two literals are joined into one string. The blank at the end of the first is what
       // separates October from November.
       return str(a, "January February March April May June July August September October "
                     "November December");
     }},
    {"Wdays", [](Answer &a) { return str(a, "Sun Mon Tue Wed Thu Fri Sat"); }},
    {"Weekdays",
     [](Answer &a) { return str(a, "Sunday Monday Tuesday Wednesday Thursday Friday Saturday"); }},
    {"rc", [](Answer &a) { return num(a, capture_rc); }},
    // Debug settings
    {"compile_number", [](Answer &a) { return str(a, "Compile number 527"); }},
    {"debug", [](Answer &a) { return sw(a, debug); }},
    {"guixeqcmd", [](Answer &a) { return sw(a, guixeqcmd); }},
    {"di_g", [](Answer &a) { return sw(a, di_g); }},
    {"loghelp", [](Answer &a) { return sw(a, loghelp); }},
    {"update_oride", [](Answer &a) { return sw(a, update_oride); }},
    {"charset", [](Answer &a) { return str(a, charset == 0 ? "latin1" : "mac"); }},
    {"profiling", [](Answer &a) { return sw(a, profiling); }},
    {"netdebug", [](Answer &a) { return sw(a, netdebug); }},
    {"pollrate", [](Answer &a) { return num(a, pollrate); }},
    {"polltime", [](Answer &a) { return num(a, polltime); }},
    {"getsockopt", [](Answer &a) { return sw(a, getsockopt_on); }},
    {"cmdtitle", [](Answer &a) { return sw(a, cmdtitle); }},
    {"unlinktimeout", [](Answer &a) { return num(a, (double)(uint32_t)unlinktimeout); }},
    {"helpcolor", [](Answer &a) { return str(a, "off"); }},
    {"tracecode", [](Answer &a) { return sw(a, tracecode); }},
    {"tracetime", [](Answer &a) { return sw(a, tracetime); }},
    {"tol_0", [](Answer &a) { return num(a, tol_0); }},
    {"tol_1", [](Answer &a) { return num(a, tol_1); }},
    {"tol_2", [](Answer &a) { return num(a, tol_2); }},
    {"tol_r", [](Answer &a) { return num(a, tol_r); }},
    {"tokenlen", [](Answer &a) { return num(a, 504); }},
    {"filenamelen", [](Answer &a) { return num(a, 499); }},
    {"maxoptions", [](Answer &a) { return num(a, 70); }},
    {"jitterseed", [](Answer &a) { return num(a, gph_random_seed()); }},
    {"curscm", [](Answer &a) { return str(a, curscm); }},
    // Known but not listed by creturn
    {"fastscroll", [](Answer &a) { return sw(a, fastscroll); }},
    {"tovidebug", [](Answer &a) { return sw(a, tovidebug); }},
    {"min_k", [](Answer &a) { return num(a, 2048); }},
    {"osclass", [](Answer &a) { return str(a, "Unix"); }},
    {"procs_use", [](Answer &a) { return num(a, 1); }},
    {"procs_mach", [](Answer &a) { return num(a, sys_missing); }},
    {"sysdir_krvplus", [](Answer &a) { return sysdir_answer(a, "PLUS"); }},
    {"sysdir_pqplus", [](Answer &a) { return sysdir_answer(a, "PLUS"); }},
};

// Returns the kind of the value, and CVAL_NONE when there is no such name. Names are compared in
// full and by case: "alpha" and "ALPHA" are different entries, and abbreviations are not accepted.
// Both output pointers are written on every call, so neither may be null.
int cvalue(const char *name, double *num_out, const char **text) {
  // Has to come before the entry runs, because several routines build their text in this buffer.
  // It also empties any text that an earlier lookup returned from it. The outputs start as 0 and
  // an empty string, so a caller that ignores the kind still reads defined values.
  result[0] = 0;
  *num_out = 0;
  *text = result;
  // A plain scan from the top, ending at the first match. A new value needs only a new entry here,
  // plus a row in the creturn table if it is to be listed.
  for (const CvEntry &e : cv_table) {
    if (strcmp(name, e.name) != 0) continue;
    // Made afresh for the one entry that matches, so nothing carries over from an earlier lookup.
    Answer a;
    const int kind = e.fn(a);
    // Only the output that belongs to the kind is changed; the other keeps its 0 or empty string.
    if (kind == CVAL_NUMBER) *num_out = a.num;
    else if (kind == CVAL_STRING) *text = a.text;
    // This can be CVAL_NONE although the name is in the table: smalldlg answers so unless
    // gui_os_family is 2. Callers cannot tell that from an unknown name.
    return kind;
  }
  return CVAL_NONE;
}

// Writes the value as text into dst and returns dst. Numbers are formatted, strings are copied
// without quotes, and a value that does not exist gives an empty string, so a caller that must
// tell empty from absent has to ask cvalue for the kind.
char *cvalue_text(const char *name, char *dst, size_t size) {
  double x;
  const char *text;
  const int kind = cvalue(name, &x, &text);
  // Declared at function level because text may point into it until the final copy.
  char numbuf[512];
  if (kind == CVAL_NONE) {
    // An empty text lets the unknown name take the ordinary copying path below.
    text = "";
  } else if (kind == CVAL_NUMBER) {
    // The two version numbers use a narrower format than all the other numbers.
    const bool ver = !strcmp(name, "version") || !strcmp(name, "nuvra_version");
    numfmt_number_to(numbuf, ver ? "%11.0g" : "%18.0g", x);
    // The formats ask for a fixed width, so the padding is trimmed before the length is taken.
    text = txt_trim(numbuf);
  }
  const size_t len = strlen(text);
  // Callers that expand macros pass the macro length limit to ask for the
  // whole text.
  if (size == (size_t)line_capacity || len + 1 <= size) {
    // Copies the null too. When size equals line_capacity the length has not been compared with
    // it, so such a caller must have room for the longest text an entry can give. memmove allows
    // for a text that overlaps dst.
    memmove(dst, text, len + 1);
    return dst;
  }
  // The text is too long: keep its beginning, then write two dots and the null, using exactly size
  // bytes. With size 20, m is 19, so 17 characters are kept, the dots go to positions 17 and 18
  // and the null to 19. The size must be at least 3, because m - 2 is unsigned and would wrap
  // below that.
  const size_t m = size - 1;
  memmove(dst, text, m - 2);
  dst[m - 2] = '.';
  dst[m - 1] = '.';
  dst[m] = 0;
  return dst;
}
