// Time-series operators: parsing and printing operator records, the
// command's operator table, the time-series set-up, operated values (lags
// found by time within panels, gaps giving missing values), scratch
// variables for operated elements and the tsrevar command.
#include "engine/interp/tsops.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

bool tsop_quiet = false;
int32_t ts_timevar = 0, ts_panelvar = 0;
double ts_delta = 1;

bool tsop_empty(const tsop *op) {
  return !op || (op->lag == 0 && op->diffs == 0 && op->nseason == 0);
}

bool tsop_equal(const tsop &a, const tsop &b) {
  if (a.lag != b.lag || a.diffs != b.diffs || a.nseason != b.nseason) return false;
  for (int k = 0; k < TSOP_SEASONS; ++k)
    if (a.season[k] != b.season[k]) return false;
  return true;
}

// ---- parsing and printing -----------------------------------------------------

// The failures of an operator text, printed unless quiet.
static int fail_invalid(const char *text, bool noisy) { return noisy ? err_opinvalid(text) : 198; }
static int fail_toolong(const char *text, bool noisy) { return noisy ? err_optoolong(text) : 1000; }
static int fail_diffmax(const char *text, bool noisy) { return noisy ? err_opdiffmax(text) : 198; }

// The count after an operator letter at *p: 1 when no sign or digit
// follows; otherwise the number there, rounded, strictly inside the 32-bit
// range.  False when it is no such number.
static bool tsop_number(const char **p, int64_t *count) {
  const char *s = *p;
  if (*s != '-' && (*s < '0' || *s > '9')) {
    *count = 1;
    return true;
  }
  const char *q = s + (*s == '-');
  while (*q >= '0' && *q <= '9') ++q;
  if (q == s + (*s == '-')) return false;
  double v;
  const auto r = std::from_chars(s, q, v);
  if (r.ec != std::errc() || r.ptr != q) return false;
  v = std::floor(v + 0.5);
  if (!(v > -2147483648.0 && v < 2147483647.0)) return false;
  *count = (int64_t)v;
  *p = q;
  return true;
}

// tsop_parse with the real codes, printing only when noisy.
static int tsop_parse_rc(tsop *op, const char *text, bool noisy) {
  *op = tsop{};
  std::string s;
  for (const char *p = text; *p; ++p)
    if (*p != '.' && *p != ' ') s.push_back(*p);
  const char *stripped = s.c_str();
  int64_t lag = 0;
  for (const char *p = stripped; *p;) {
    const char letter = *p++;
    int64_t n;
    if (!tsop_number(&p, &n)) return fail_invalid(stripped, noisy);
    switch (letter) {
      case 'D': case 'd':
        if (n < 0) return fail_invalid(stripped, noisy);
        if (n > TSOP_MAX_DIFF) return fail_diffmax(stripped, noisy);
        op->diffs += (int32_t)n;
        break;
      case 'F': case 'f': lag -= n; break;
      case 'L': case 'l': lag += n; break;
      case 'S': case 's': {
        if (n < 0) return fail_invalid(stripped, noisy);
        if (op->nseason >= TSOP_SEASONS) return fail_toolong(stripped, noisy);
        int k = op->nseason;
        while (k > 0 && op->season[k - 1] > n) {
          op->season[k] = op->season[k - 1];
          --k;
        }
        op->season[k] = (int32_t)n;
        ++op->nseason;
        break;
      }
      default: return fail_invalid(stripped, noisy);
    }
    // Each count is bounded, their sum is not: the net lag must stay
    // within 32 bits.
    if (lag <= -2147483648LL || lag >= 2147483647LL) return fail_invalid(stripped, noisy);
  }
  op->lag = (int32_t)lag;
  const char *canon = tsop_text(op, false);
  if (strlen(canon) >= (size_t)TSOP_CANON_MAX) {
    const std::string copy = canon;
    return fail_toolong(copy.c_str(), noisy);
  }
  return 0;
}

int tsop_parse(tsop *op, const char *text) {
  const int rc = tsop_parse_rc(op, text, !tsop_quiet);
  return rc && tsop_quiet ? 1 : rc;
}

// A count after its letter: nothing for 1.
static char *tsop_count_text(char *p, char letter, int64_t n) {
  *p++ = letter;
  if (n != 1) p += snprintf(p, 16, "%lld", (long long)n);
  return p;
}

const char *tsop_text(const tsop *op, bool with_dot) {
  // Longest: F2147483647 D#  and eight S2147483647, the dot and the NUL.
  static char buf[160];
  char *p = buf;
  if (!tsop_empty(op)) {
    if (op->lag > 0) p = tsop_count_text(p, 'L', op->lag);
    if (op->lag < 0) p = tsop_count_text(p, 'F', -(int64_t)op->lag);
    if (op->diffs) p = tsop_count_text(p, 'D', op->diffs);
    for (int k = 0; k < op->nseason && k < TSOP_SEASONS; ++k)
      p = tsop_count_text(p, 'S', op->season[k]);
    if (with_dot) *p++ = '.';
  }
  *p = 0;
  return buf;
}

const char *tsop_varname(const tsop *op, int var) {
  static char buf[200];
  const char *name = var >= 1 && var <= var_table.count ? var_table.names[var - 1] : "";
  snprintf(buf, sizeof buf, "%s%s", tsop_text(op, true), name);
  return buf;
}

const char *tsop_elemname(int elem) { return tsop_varname(ts_opvar(elem), varlist_var(elem)); }

const char *tsname_abbrev(const char *text, int width) {
  static char buf[TSOP_TEXT_MAX + 40];
  if (text[0] == '.') ++text;
  const char *dot = strrchr(text, '.');
  if (!dot) return abbrev_name(text, width);
  std::string ops(text, (size_t)(dot - text));
  const char *name = dot + 1;
  tsop op;
  const bool parsed =
      ops.size() < (size_t)TSOP_TEXT_MAX && tsop_parse_rc(&op, ops.c_str(), false) == 0;
  if (parsed) ops = tsop_text(&op, false);
  else if (ops.size() >= 20) ops = ops.substr(0, 18) + ".";
  int room = width - (int)ops.size() - 1;
  if (room < 5) {
    if (width < 8) width = 8;
    room = width - (int)ops.size() - 1;
    if (room < 5 && (int)strlen(name) > room) {
      ops = ops.substr(0, (size_t)(width - 7)) + "..";
      room = 5;
    }
  }
  snprintf(buf, sizeof buf, "%s.%s", ops.c_str(), abbrev_name(name, room));
  return buf;
}

// ---- the operator table ---------------------------------------------------------

// Makes the per-element arrays as long as the element array.
static void opidx_fit() {
  ParsedVarlist &pv = parsed_varlist;
  const size_t n = pv.vars.size();
  if (pv.opidx.size() < n) pv.opidx.resize(n, -1);
  if (pv.basevars.size() < n) pv.basevars.resize(n, 0);
}

int varlist_set_tsop(const tsop *op, int elem) {
  ParsedVarlist &pv = parsed_varlist;
  if (elem < 0 || (size_t)elem >= pv.vars.size()) return 0;
  opidx_fit();
  if (tsop_empty(op)) {
    pv.opidx[(size_t)elem] = -1;
    return 0;
  }
  pv.basevars[(size_t)elem] = pv.vars[(size_t)elem];
  int k = 0;
  while (k < pv.ntsops && !tsop_equal(pv.optable[k], *op)) ++k;
  if (k == pv.ntsops) {
    if (pv.ntsops >= TSOP_TABLE_MAX) {
      out_error("too many time-series operators");
      out_newline();
      return 1000;
    }
    pv.optable[pv.ntsops++] = *op;
  }
  pv.opidx[(size_t)elem] = k;
  return 0;
}

const tsop *ts_opvar(int elem) {
  const ParsedVarlist &pv = parsed_varlist;
  if (pv.ntsops == 0 || elem < 0 || (size_t)elem >= pv.opidx.size()) return nullptr;
  const int32_t k = pv.opidx[(size_t)elem];
  return k >= 0 && k < pv.ntsops ? &pv.optable[k] : nullptr;
}

int varlist_var(int elem) {
  const ParsedVarlist &pv = parsed_varlist;
  if (ts_opvar(elem)) return pv.basevars[(size_t)elem];
  return elem >= 0 && (size_t)elem < pv.vars.size() ? pv.vars[(size_t)elem] : 0;
}

// ---- set-up ------------------------------------------------------------------------

// _TSdelta: empty means 1; otherwise a real number above 0.
static int ts_delta_read(double *out) {
  char text[66];
  char_get_n("_dta", "_TSdelta", text, sizeof text);
  *out = 1;
  if (text[0] == 0) return 0;
  double v;
  if (parse_real(text, &v, false) || !(v > 0) || is_missing(v)) {
    out_error("characteristic _dta[_TSdelta] invalid");
    out_newline();
    return 459;
  }
  *out = v;
  return 0;
}

int ts_setup() {
  ts_timevar = ts_panelvar = 0;
  ts_delta = 1;
  char tname[66], pname[66];
  char_get_n("_dta", "_TStvar", tname, sizeof tname);
  char_get_n("_dta", "_TSpanel", pname, sizeof pname);
  double delta;
  if (int rc = ts_delta_read(&delta)) return rc;
  if (tname[0] == 0) {
    out_error("time variable not set");
    out_newline();
    return 111;
  }
  const int t = var_lookup(tname, VAR_EXISTING, !varabbrev);
  if (t < 0) return -t;
  int p = 0;
  const int16_t *keys = var_table.sort_list;
  if (pname[0]) {
    p = var_lookup(pname, VAR_EXISTING, !varabbrev);
    if (p < 0) return -p;
    if (!keys || keys[0] != p || keys[1] != t) return err_report(5);
  } else if (!keys || keys[0] != t) {
    return err_report(5);
  }
  ts_timevar = t;
  ts_panelvar = p;
  ts_delta = delta;
  return 0;
}

// ---- operated values ------------------------------------------------------------

namespace {
// The target of one lag search: a time within a panel.
struct LagTarget {
  double time;
  double panel;
};
}  // namespace

// -1 when observation j lies before the target, 0 at it, 1 after it.
static int ts_obs_compare(int32_t j, const LagTarget &t) {
  if (ts_panelvar) {
    const double p = data_getnum(ts_panelvar, j);
    if (p < t.panel) return -1;
    if (p > t.panel) return 1;
  }
  const double x = data_getnum(ts_timevar, j);
  if (x == t.time) return 0;
  return x < t.time ? -1 : 1;
}

// Bisects between lo (before the target) and hi (after it).
static int32_t ts_bisect(int64_t lo, int64_t hi, const LagTarget &t) {
  for (;;) {
    const int64_t mid = (lo + hi) / 2;
    if (mid == lo) return 0;
    const int c = ts_obs_compare((int32_t)mid, t);
    if (c == 0) return (int32_t)mid;
    if (c < 0) lo = mid;
    else hi = mid;
  }
}

int32_t ts_lag_obs(int32_t i, int64_t k) {
  if (!ts_timevar) return 0;
  const int64_t first = obs_range.first, last = obs_range.last;
  if (first > last) return 0;
  const double ti = data_getnum(ts_timevar, i);
  if (is_missing(ti)) return 0;
  LagTarget t{ti - (double)k * ts_delta, ts_panelvar ? data_getnum(ts_panelvar, i) : 0};
  int64_t g = (int64_t)i - k;
  if (g < first) g = first;
  if (g > last) g = last;
  int c = ts_obs_compare((int32_t)g, t);
  if (c == 0) return (int32_t)g;
  if (k >= 1) {
    if (c < 0) return ts_bisect(g, i, t);
    for (int64_t after = g, j = g; j > first;) {
      j = j - k < first ? first : j - k;
      c = ts_obs_compare((int32_t)j, t);
      if (c == 0) return (int32_t)j;
      if (c < 0) return ts_bisect(j, after, t);
      after = j;
    }
    return 0;
  }
  if (c > 0) return ts_bisect(i, g, t);
  for (int64_t before = g, j = g; j < last;) {
    j = j - k > last ? last : j - k;
    c = ts_obs_compare((int32_t)j, t);
    if (c == 0) return (int32_t)j;
    if (c > 0) return ts_bisect(before, j, t);
    before = j;
  }
  return 0;
}

// The n-th difference at observation obs: the window of obs and the n
// observations one step before each other, differenced n times in place
// (the same subtractions as differencing recursively, without its 2^n
// repeated look-ups).
static double ts_diff_value(int var, int32_t obs, int n) {
  if (n == 0) return data_getnum(var, obs);
  // One window kept between calls: no allocation per observation.
  static std::vector<double> window;
  if (window.size() < (size_t)n + 1) window.resize((size_t)n + 1);
  double *d = window.data();
  int32_t j = obs;
  for (int m = 0; m <= n; ++m) {
    if (m > 0 && !(j = ts_lag_obs(j, 1))) return sys_missing;
    d[m] = data_getnum(var, j);
    if (is_missing(d[m])) return sys_missing;
  }
  for (int level = 1; level <= n; ++level)
    for (int m = 0; m + level <= n; ++m)
      d[m] = is_missing(d[m]) || is_missing(d[m + 1]) ? sys_missing : d[m] - d[m + 1];
  return is_missing(d[0]) ? sys_missing : d[0];
}

static double ts_seasonal_value(const tsop *op, int var, int32_t obs, int depth) {
  if (depth >= op->nseason) return ts_diff_value(var, obs, op->diffs);
  const int32_t j = ts_lag_obs(obs, op->season[depth]);
  if (!j) return sys_missing;
  const double a = ts_seasonal_value(op, var, obs, depth + 1);
  if (is_missing(a)) return sys_missing;
  const double b = ts_seasonal_value(op, var, j, depth + 1);
  return is_missing(b) ? sys_missing : a - b;
}

double ts_getnum(const tsop *op, int var, int32_t obs) {
  if (tsop_empty(op)) return data_getnum(var, obs);
  if (op->lag && !(obs = ts_lag_obs(obs, op->lag))) return sys_missing;
  if (op->diffs || op->nseason) return ts_seasonal_value(op, var, obs, 0);
  return data_getnum(var, obs);
}

double varlist_getnum(int elem, int32_t obs) {
  if (const tsop *op = ts_opvar(elem)) return ts_getnum(op, varlist_var(elem), obs);
  return data_getnum(parsed_varlist.vars[(size_t)elem], obs);
}

int tsop_storage_type(int type, const tsop *op) {
  if (!op || (!op->diffs && !op->nseason)) return type;
  if (type == TYPE_BYTE || type == TYPE_INT) return TYPE_FLOAT;
  if (type == TYPE_LONG) return TYPE_DOUBLE;
  return type;
}

// ---- scratch variables --------------------------------------------------------

// Fills variable v with op applied to base over the command's range; the
// observations outside it are system missing.
static void ts_fill(int v, const tsop *op, int base) {
  for (int32_t i = 1; i <= dataset.N; ++i) {
    const bool inside = i >= obs_range.first && i <= obs_range.last;
    data_putnum(v, i, inside ? ts_getnum(op, base, i) : sys_missing);
  }
}

static void copy_format(int to, int from) {
  memcpy(var_table.formats[to - 1], var_table.formats[from - 1], VAR_FORMAT_SIZE);
}

int ts_make_var(int elem) {
  const tsop *op = ts_opvar(elem);
  if (!op) return 0;
  const int base = varlist_var(elem);
  const int v = var_add_delete(tsop_storage_type(var_table.types[base - 1], op), false);
  if (v < 0) return -v;
  copy_format(v, base);
  ts_fill(v, op, base);
  parsed_varlist.vars[(size_t)elem] = v;
  return 0;
}

int ts_make_vars() {
  if (parsed_varlist.ntsops == 0) return 0;
  (void)var_add_delete(0, false);
  for (int e = 0; e < parsed_varlist.count; ++e) {
    if (int rc = ts_make_var(e)) return rc;
    poll_messages();
    if (break_pending) return 1;
  }
  return 0;
}

// ---- OPS.name texts ---------------------------------------------------------------

// The variable named exactly or by a unique abbreviation; 111 without a
// message when none begins with the name, else var_lookup's result (which
// prints for an ambiguous or invalid name).
static int lookup_quiet(const char *name) {
  if (name_check(name, false)) return -198;
  if (int v = var_index(name)) return v;
  bool any = false;
  if (varabbrev)
    for (int v = 1; v <= var_table.count && !any; ++v)
      any = txt_isprefix(name, var_table.names[v - 1]);
  if (!any) return -111;
  return var_lookup(name, VAR_EXISTING, !varabbrev);
}

static int tsvar_parse_with(tsop *op, int *var, const char *text, bool quiet) {
  *op = tsop{};
  const char *dot = strrchr(text, '.');
  const char *name = dot ? dot + 1 : text;
  const int v = quiet ? lookup_quiet(name) : var_lookup(name, VAR_EXISTING, !varabbrev);
  if (v < 0) return -v;
  *var = v;
  if (!dot) return 0;
  const std::string ops(text, (size_t)(dot - text));
  if (ops.size() >= (size_t)TSOP_TEXT_MAX) return quiet ? 1000 : err_optoolong(ops.c_str());
  return tsop_parse_rc(op, ops.c_str(), !quiet && !tsop_quiet);
}

int tsvar_parse(tsop *op, int *var, const char *text) {
  return tsvar_parse_with(op, var, text, false);
}

int tsvar_parse_quiet(tsop *op, int *var, const char *text) {
  return tsvar_parse_with(op, var, text, true);
}

int tsname_split(char *ops_out, char *name_out, const char *text) {
  ops_out[0] = name_out[0] = 0;
  const char *dot = strrchr(text, '.');
  const char *name = dot ? dot + 1 : text;
  if (int rc = name_check(name, !tsop_quiet)) return rc;
  snprintf(name_out, VAR_NAME_SIZE, "%s", name);
  if (!dot) return 0;
  const std::string ops(text, (size_t)(dot - text));
  if (ops.size() >= (size_t)TSOP_TEXT_MAX) return tsop_quiet ? 1 : err_optoolong(ops.c_str());
  tsop op;
  if (int rc = tsop_parse(&op, ops.c_str())) return rc;
  snprintf(ops_out, TSOP_CANON_MAX + 1, "%s", tsop_text(&op, false));
  return 0;
}

// ---- tsrevar --------------------------------------------------------------------------

// Characteristic texts longer than this never name an operated variable.
constexpr size_t TSREVAR_TEXT_MAX = 54;

// The variable whose characteristic "tsrevar" holds text; 0 when none.
static int tsrevar_find(const char *text) {
  char owner[CHAR_NAME_SIZE], name[CHAR_NAME_SIZE];
  for (const char *t = char_next_text(nullptr, nullptr, owner, name); t;
       t = char_next_text(t, nullptr, owner, name)) {
    if (strcmp(name, "tsrevar") != 0 || strlen(t) > TSREVAR_TEXT_MAX) continue;
    if (strcmp(t, text) != 0) continue;
    if (int v = var_index(owner)) return v;
  }
  return 0;
}

// Forgets the operated texts of the variables made after the first keep, so
// that a failed call leaves nothing half-made for a later one to reuse.
static void tsrevar_unmark(int keep) {
  for (int v = keep + 1; v <= var_table.count; ++v)
    (void)char_set(var_table.names[v - 1], "tsrevar", nullptr);
}

// Appends a name to the result; false when the result would reach the
// longest command line.
static bool result_add(std::string &out, const char *name) {
  if (!out.empty()) out.push_back(' ');
  out += name;
  return out.size() < (size_t)line_capacity;
}

// r(varlist): the base variables, each once, in dataset order.
static int tsrevar_list() {
  std::vector<char> mark((size_t)var_table.count + 1, 0);
  for (int e = 0; e < parsed_varlist.count; ++e) {
    const int v = varlist_var(e);
    if (v >= 1 && v <= var_table.count) mark[(size_t)v] = 1;
  }
  std::string out;
  for (int v = 1; v <= var_table.count; ++v)
    if (mark[(size_t)v] && !result_add(out, var_table.names[v - 1])) return err_report(1000);
  return rret_setstr("varlist", out.c_str());
}

// A new variable holding the operated element e, marked with its text.
static int tsrevar_make(int e, const char *text, int *out) {
  const tsop *op = ts_opvar(e);
  const int base = varlist_var(e);
  char name[16];
  tmp_varname(name);
  if (int rc = var_add(name, tsop_storage_type(var_table.types[base - 1], op))) return rc;
  const int v = var_table.count;
  copy_format(v, base);
  ts_fill(v, op, base);
  *out = v;
  return char_set(name, "tsrevar", text);
}

// r(varlist): each element's name, an operated one replaced by a variable
// holding its values (made once, found again by its text).
static int tsrevar_substitute() {
  const int keep = var_table.count;
  std::string out;
  int rc = 0;
  for (int e = 0; e < parsed_varlist.count && !rc; ++e) {
    int v = parsed_varlist.vars[(size_t)e];
    if (ts_opvar(e)) {
      const std::string text = tsop_elemname(e);
      v = tsrevar_find(text.c_str());
      if (!v) rc = tsrevar_make(e, text.c_str(), &v);
    }
    if (!rc && !result_add(out, var_table.names[v - 1])) rc = err_report(1000);
    poll_messages();
    if (!rc && break_pending) rc = 1;
  }
  if (!rc) rc = rret_setstr("varlist", out.c_str());
  if (rc) tsrevar_unmark(keep);
  else cmd_state.nvars_visible = var_table.count;  // the made variables are kept
  return rc;
}

int tsrevar_cmd() {
  cmd_state.tsop_mode = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const int list = opt_switch("list", 1, 0);
  const int subst = opt_switch("substitute", 3, 0);
  if (int rc = opt_finish()) return rc;
  if (list && subst) return err_report(198);
  rret_clear();
  if (!parsed_varlist.given || parsed_varlist.count == 0) return 0;
  return list ? tsrevar_list() : tsrevar_substitute();
}
