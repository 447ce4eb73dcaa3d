// haver use: series of a database into an empty dataset as time-series
// data, one double per series and a time variable that numbers the periods,
// optionally within a window; periods without any value go unless `fill`.
// The dataset is built in full or not at all.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/dropkeep.h"
#include "engine/datacmd/infile.h"
#include "engine/expr/dates.h"
#include "engine/interchange/haver/haver.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

namespace {

// Values a series' buffer holds at least.
constexpr size_t HAVER_BUFFER_MIN = 2100;

// What read_options gathers. The bounds text of tin() and twithin() ends up in the same window
// field, and an empty one means the whole span is wanted. Without hmissing() a value that is not
// available becomes sys_missing.
struct UseOptions {
  bool fill = false;
  char tvar[TOK_BUF_SIZE] = "";
  double hmissing = sys_missing;
  char window[TOK_BUF_SIZE] = "";
  bool within = false;  // twithin(): the bounds themselves are left out
};

// A selected series with its fetch buffer. s starts as a copy of the walked series, and fetch then
// rewrites its first, last and nobs to describe what values holds, which is what store reads. var
// is the series' variable number, counted from 1.
struct LoadedSeries {
  HaverSeries s;
  int var = 0;
  std::vector<double> values;
};

// Both bounds are inclusive once read_window is done, since twithin() bounds have by then been
// moved inward. A side whose has_ flag is false is open.
struct Window {
  bool given = false, has_lower = false, has_upper = false;
  double lower = 0, upper = 0;  // dates in the time variable's units
};

// State shared by the steps of load. freq comes from the first series taken. The time variable is
// added after the last series, so the series are variables 1 to timevar - 1, and make_observations
// and finish_marks loop on that.
struct HaverUse {
  HaverLine line;
  UseOptions opt;
  std::vector<LoadedSeries> series;
  int32_t freq = 0;
  int timevar = 0;
  Window win;
  int32_t found = 0;  // the observation the last store found
};

// Hands rc back so that a caller can print and return in one statement.
int error_lines(std::initializer_list<const char *> lines, int rc) {
  for (const char *l : lines) out_line_in(OUT_ERROR, {l});
  return rc;
}

std::string trimmed(const char *text) {
  std::string t = text;
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Variables added earlier in the same load count as taken too, so a second series of the same name
// is renamed.
bool name_free(const char *name) { return var_index(name) == 0; }

// The variable name of a series: its own when valid and free, else the
// first free var%i.  0, or 900 when the counter runs out.
int variable_name(const std::string &series, int *counter, std::string *out) {
  if (name_check(series.c_str(), false) == 0 && !name_is_reserved(series.c_str()) && name_free(series.c_str())) {
    *out = series;
    return 0;
  }
  // The counter belongs to load and lives across series, so numbers already tried are not tried
  // again: the first renamed series gets var0 if that is free, the counter moves to 1, and the
  // next search starts at var1.
  for (; *counter < HAVER_NAMES_MAX; ++*counter) {
    const std::string v = "var" + std::to_string(*counter);
    if (!name_free(v.c_str())) continue;
    ++*counter;
    *out = v;
    const std::string msg = "\"" + series + "\" has been renamed to \"" + v + "\"";
    out_note({msg.c_str()});
    return 0;
  }
  return err_report(900);
}

int set_characteristics(const char *owner, const HaverSeries &s) {
  const std::pair<const char *, std::string> chars[] = {
      {"DateTimeMod", haver_modified_text(s.modified)},
      {"Magnitude", std::to_string(s.magnitude)},
      {"DecPrecision", std::to_string(s.decprecision)},
      {"DifType", std::to_string(s.diftype)},
      {"AggType", std::to_string(s.aggtype)},
      {"DataType", s.datatype},
      {"Group", s.group},
      {"Source", s.source},
  };
  for (const auto &[name, text] : chars)
    if (int rc = char_set(owner, name, text.c_str())) return rc;
  return 0;
}

// Takes one selected series: its variable, label, characteristics and
// buffer.
int take_series(HaverUse &u, const HaverSeries &s, int *counter) {
  // Only the tens of the codes are compared, so 41 and 45 go together while 41 and 51 do not. The
  // time variable has one unit, which is why a mixture is refused.
  if (!u.series.empty() && !haver_same_freq(u.freq, s.freq)) {
    out_line_in(OUT_ERROR, {"Frequencies of variables(Weekly, Annual, Daily, etc.) must be consistent."});
    return err_report(451);
  }
  // With 2046 series held one more is taken, with 2047 none is. The time variable then brings the
  // total to 2048 at most.
  if (u.series.size() + 1 >= (size_t)HAVER_NAMES_MAX) return err_report(103);
  std::string name;
  if (int rc = variable_name(s.name, counter, &name)) return rc;
  if (int rc = var_add(name.c_str(), TYPE_DOUBLE)) return rc;
  const int v = var_table.count;
  if (varlab_set(v, s.description.substr(0, 80).c_str())) return err_report(950);
  if (int rc = set_characteristics(name.c_str(), s)) return rc;
  if (u.series.empty()) u.freq = s.freq;
  LoadedSeries ls;
  ls.s = s;
  ls.var = v;
  // The buffer holds every value the record announces and one more.
  const size_t nobs = (size_t)std::max<int32_t>(s.nobs, 0);
  try {
    // Every entry starts as HAVER_UNSET so that fetch can tell what the library wrote. An
    // announced count of 3000 gives 3001 entries; 100, or a negative count, gives the minimum of
    // 2100.
    ls.values.assign(std::max(HAVER_BUFFER_MIN, nobs + 1), HAVER_UNSET);
    u.series.push_back(std::move(ls));
  } catch (const std::bad_alloc &) {
    return err_report(909);
  }
  return 0;
}

// Names that matched no series lead to a note, not an error, so the result is 0 either way.
// Sorting and removing duplicates first makes a name given twice count once.
int report_missing_names(const HaverUse &u) {
  if (u.line.names.empty()) return 0;
  std::vector<std::string> names = u.line.names;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  size_t missing = 0;
  for (const std::string &n : names)
    if (std::none_of(u.series.begin(), u.series.end(), [&](const LoadedSeries &l) { return l.s.name == n; }))
      ++missing;
  if (missing == 1) out_note({"A variable specified could not be loaded, because it did not exist in database."});
  if (missing > 1) {
    out_note({"Some variables specified could not be loaded, because they "});
    out_note({"did not exist in database."});
  }
  return 0;
}

// Adds the time variable under the tvar() name, else "time", else "t". It must run after the last
// take_series, because it needs u.freq for the format and its number has to follow those of the
// series.
int make_timevar(HaverUse &u) {
  std::string name = trimmed(u.opt.tvar);
  if (name.empty()) {
    name = "time";
    if (!name_free("time")) {
      out_line_in(OUT_ERROR, {"Time variable \"time\" is already defined, trying \"t\"."});
      name = "t";
      if (!name_free("t"))
        return error_lines({"Time variable \"t\" is also defined.",
                            "You will have to specify time variable name with the \"tvar\" option."},
                           110);
    }
  }
  if (int rc = var_add(name.c_str(), TYPE_DOUBLE)) return rc;
  u.timevar = var_table.count;
  // Variable numbers count from 1, the formats array from 0.
  txt_lcopy(var_table.formats[u.timevar - 1], haver_freq_format(u.freq), VAR_FORMAT_SIZE);
  if (varlab_set(u.timevar, "Timeseries Variable")) return err_report(950);
  for (const char *c : {"_TStvar", "tis"})
    if (int rc = char_set("_dta", c, name.c_str())) return rc;
  return char_set("_dta", "_TSitrvl", "1");
}

// The window's bounds as dates; 198 for a bound that does not parse, an
// empty range or a frequency outside the table.
int read_window(HaverUse &u) {
  // Without tin() or twithin() the window stays not given, and fetch then takes the call that
  // reads whole series.
  Window &w = u.win;
  if (!u.opt.window[0]) return 0;
  w.given = true;
  if (haver_freq_kind(u.freq) == HF_OTHER) return err_report(198);
  const char *fmt = haver_freq_format(u.freq);
  // The date parser wants the unit letter of the display format: "%ty" gives y, "%td" gives d.
  const char letter = fmt[1] == 't' ? fmt[2] : fmt[1] == 'd' ? 'd' : 0;
  const std::string text = u.opt.window;
  const size_t comma = text.find(',');
  // Relies on read_options having refused a window without a comma; with none, both halves would
  // be the whole text. A blank half leaves that side open, so "," alone sets no bound.
  const std::string lo = trimmed(text.substr(0, comma).c_str()), hi = trimmed(text.substr(comma + 1).c_str());
  auto parse = [&](const std::string &t, double *out) {
    *out = date_parse_by_letter(letter, t.c_str());
    return !is_missing(*out);
  };
  if (!lo.empty()) {
    if (!parse(lo, &w.lower)) return err_report(198);
    w.has_lower = true;
    // Excluding the bound means starting one period later: on daily data a lower bound on a Friday
    // becomes the Monday after it.
    if (u.opt.within) w.lower = haver_next_date(w.lower, u.freq);
  }
  if (!hi.empty()) {
    if (!parse(hi, &w.upper)) return err_report(198);
    w.has_upper = true;
    if (u.opt.within) w.upper = haver_prev_date(w.upper, u.freq);
  }
  // The bounds as the library's period codes and back, so that a date
  // inside a period stands for the period.
  if (w.has_lower) w.lower = haver_period_date(haver_date_period(w.lower, u.freq), u.freq);
  if (w.has_upper) w.upper = haver_period_date(haver_date_period(w.upper, u.freq), u.freq);
  // Compared after the moves and the rounding, so two dates within one period are refused as well
  // as reversed ones.
  if (w.has_lower && w.has_upper && !(w.lower < w.upper))
    return error_lines({"Invalid date range specification", "Upper bound must be greater than lower bound"}, 198);
  return 0;
}

// The observations of the span, each period (or day) once, the time
// variable numbering them and every series missing.
int make_observations(HaverUse &u) {
  // The span is the union of the series' spans, which the window can only narrow. Series covering
  // 10 to 20 and 15 to 30 give 10 to 30, 21 observations; a window from 12 to 25 leaves 14.
  double start = 0, end = 0;
  bool any = false;
  for (const LoadedSeries &l : u.series) {
    const double f = haver_period_date(l.s.first, u.freq), z = haver_period_date(l.s.last, u.freq);
    start = any ? std::min(start, f) : f;
    end = any ? std::max(end, z) : z;
    any = true;
  }
  if (u.win.has_lower) start = std::max(start, u.win.lower);
  if (u.win.has_upper) end = std::min(end, u.win.upper);
  const int64_t n = (int64_t)(end - start) + 1;
  if (n < 1) return error_lines({"Invalid date range specification", "No data for selected time span"}, 198);
  // One observation below the limit is held back for the scratch observation that finish_marks
  // adds.
  const int64_t most = (int64_t)data_maxobs() - 1;
  if (n > most) {
    (void)chk_intrange("obs", (int)std::min<int64_t>(n, INT32_MAX), 0, (int)std::max<int64_t>(most, 0));
    return error_lines({"As a possible solution, try increasing memory using -set memory-"}, 198);
  }
  if (int rc = infile_room_for((int32_t)n)) return err_report(rc);
  dataset.N = (int32_t)n;
  for (int32_t i = 1; i <= dataset.N; ++i) {
    for (int v = 1; v < u.timevar; ++v) data_putnum(v, i, sys_missing);
    data_putnum(u.timevar, i, start + (i - 1));
  }
  return 0;
}

// The day of the weekday on or after (step 1) or before (step -1) date.
double to_weekday(double date, int weekday, int step) {
  while (date_dow(date) != weekday) date += step;
  return date;
}
// Days 0 and 6 are Sunday and Saturday. From a Saturday, step 1 ends on Monday and step -1 on
// Friday.
double skip_weekend(double date, int step) {
  while (date_dow(date) == 0 || date_dow(date) == 6) date += step;
  return date;
}

// Fetches one series' values into its buffer, within the window when one
// was given.  0 or the printed code of the library's status.
int fetch(HaverUse &u, LoadedSeries &l) {
  HaverSeries &s = l.s;
  std::fill(l.values.begin(), l.values.end(), HAVER_UNSET);
  const HaverFreq kind = haver_freq_kind(s.freq);
  if (!u.win.given) {
    int32_t first = 0, last = 0;
    const int32_t status = haver_lib.get_all_data(0, &s.record, &first, &last, l.values.data());
    if (int rc = haver_fetch_status(status, u.line.file, s.name.c_str())) return rc;
    // The record's count is used here, held to one less than the buffer so that store cannot read
    // past its end.
    s.nobs = std::clamp<int32_t>(s.nobs, 0, (int32_t)(l.values.size() - 1));
    return 0;
  }
  const double own_first = haver_period_date(s.first, s.freq), own_last = haver_period_date(s.last, s.freq);
  const double lower = u.win.has_lower ? u.win.lower : own_first;
  const double upper = u.win.has_upper ? u.win.upper : own_last;
  // Set before the early returns, so that a series lying outside the window has nothing for store
  // to copy and its variable stays missing.
  s.nobs = 0;
  if (upper < own_first || lower > own_last) return 0;
  int32_t first = s.first, last = s.last;
  if (lower > own_first) {
    double d = lower;
    // Weekly periods keep the weekday of the series' own dates. If those are Fridays, a lower
    // bound on Wednesday moves forward two days, and an upper bound on Wednesday moves back five,
    // so neither leaves the window.
    if (kind == HF_WEEKLY) d = to_weekday(d, date_dow(own_first), 1);
    if (kind == HF_DAILY) d = skip_weekend(d, 1);
    first = haver_date_period(d, s.freq);
  }
  if (upper < own_last) {
    double d = upper;
    if (kind == HF_WEEKLY) d = to_weekday(d, date_dow(own_last), -1);
    if (kind == HF_DAILY) d = skip_weekend(d, -1);
    last = haver_date_period(d, s.freq);
  }
  s.first = first;
  s.last = last;
  // The inward moves can make the bounds cross: a Saturday lower bound becomes Monday while a
  // Sunday upper bound becomes the Friday before. Nothing is then fetched.
  if (haver_period_date(first, s.freq) > haver_period_date(last, s.freq)) return 0;
  const int32_t status = haver_lib.get_data(0, &s.record, first, last, s.freq, l.values.data());
  if (int rc = haver_fetch_status(status, u.line.file, s.name.c_str())) return rc;
  // The library wrote from the start; the buffer's last entry stays unset.
  const auto end = std::find(l.values.begin(), l.values.end() - 1, HAVER_UNSET);
  s.nobs = (int32_t)(end - l.values.begin());
  return 0;
}

// The observation whose time value is date: from the one found last to the
// end, then from the first; 0 when none.
int32_t find_obs(HaverUse &u, double date) {
  // Starting at the last hit makes the rising dates of store cheap to find, and the second loop
  // serves a later series that begins earlier. A miss leaves found as it was.
  const int32_t n = dataset.N;
  if (u.found < 1 || u.found > n) u.found = 1;
  for (int32_t i = u.found; i <= n; ++i)
    if (data_getnum(u.timevar, i) == date) return u.found = i;
  for (int32_t i = 1; i < u.found; ++i)
    if (data_getnum(u.timevar, i) == date) return u.found = i;
  return 0;
}

// Values carry no dates of their own: the j-th belongs to the j-th period from s.first. The first
// date without an observation ends the series.
int store(HaverUse &u, const LoadedSeries &l) {
  double date = haver_period_date(l.s.first, u.freq);
  for (int32_t j = 0; j < l.s.nobs; ++j) {
    if (int brk = poll_step()) return brk;
    const int32_t i = find_obs(u, date);
    if (i == 0) break;
    const double x = l.values[(size_t)j];
    // missing_z is a temporary mark that keeps a value reported as not available apart from a
    // period that was never stored, which is still sys_missing. finish_marks depends on the
    // difference.
    data_putnum(l.var, i, x == HAVER_NA ? missing_z : x);
    date = haver_next_date(date, u.freq);
  }
  return 0;
}

// The library's not-available marks become the hmissing() value; without
// fill the observations where no series has a value go.
int finish_marks(HaverUse &u) {
  const int ndata = u.timevar - 1;
  const double na = u.opt.hmissing;
  auto convert = [&](int32_t i) {
    bool all_missing = true;
    for (int v = 1; v <= ndata; ++v) {
      const double x = data_getnum(v, i);
      // Tested on the value before its replacement, so an observation holding only not-available
      // marks still counts as filled and is kept, even when hmissing() turns those marks into
      // sys_missing.
      if (x != sys_missing) all_missing = false;
      if (x == missing_z) data_putnum(v, i, na);
    }
    return all_missing;
  };
  if (u.opt.fill) {
    for (int32_t i = 1; i <= dataset.N; ++i) (void)convert(i);
    return 0;
  }
  // A negative result is an error code with its sign turned; otherwise it is the number of the
  // temporary variable that flags the observations to drop.
  const int marker = var_add_delete(TYPE_LONG, true);
  if (marker < 0) return -marker;
  int32_t kept = 0;
  for (int32_t i = 1; i <= dataset.N; ++i) {
    const bool drop = convert(i);
    data_putlong(marker, i, drop ? 1 : 0);
    if (!drop) ++kept;
  }
  if (kept != dataset.N) obs_compact(marker, kept);
  dataset.N = kept;
  // The marker goes through the scratch observation after the last.
  const int32_t scratch = ++dataset.N;
  for (int v = 1; v <= var_table.count; ++v) data_putnum(v, scratch, v == marker ? 1 : 0);
  var_dropmarked();
  return 0;
}

// The order matters: the first series fixes the frequency that the time variable and window need,
// and make_observations must see the full spans before fetch narrows them. An error leaves the
// dataset half built for haver_use to clear.
int load(HaverUse &u) {
  std::string key;
  HaverSeries s;
  int counter = 0;
  while (haver_next_series(key, &s)) {
    if (int brk = poll_step()) return brk;
    if (!haver_selected(u.line, s.name)) continue;
    if (int rc = take_series(u, s, &counter)) return rc;
  }
  if (u.series.empty()) return err_report(104);
  if (int rc = report_missing_names(u)) return rc;
  if (int rc = make_timevar(u)) return rc;
  if (int rc = read_window(u)) return rc;
  if (int rc = make_observations(u)) return rc;
  for (LoadedSeries &l : u.series)
    if (int rc = fetch(u, l)) return rc;
  for (const LoadedSeries &l : u.series)
    if (int rc = store(u, l)) return rc;
  return finish_marks(u);
}

int read_options(HaverUse &u) {
  (void)opt_switch("clear", 5, 0);
  u.opt.fill = opt_switch("fill", 2, 0) == 1;
  char hm[TOK_BUF_SIZE] = "", within[TOK_BUF_SIZE] = "";
  if (!opt_text("tvar", 2, u.opt.tvar, sizeof u.opt.tvar) || !opt_text("hmissing", 2, hm, sizeof hm) ||
      !opt_text("tin", 2, u.opt.window, sizeof u.opt.window) || !opt_text("twithin", 2, within, sizeof within))
    return err_report(9701);
  const std::string h = trimmed(hm);
  if (!h.empty() && parse_real(h.c_str(), &u.opt.hmissing, true))
    return error_lines({"incorrectly specified missing value"}, 198);
  // Checked before the twithin() text is copied over the window, when the two can still be told
  // apart.
  if (u.opt.window[0] && within[0]) return error_lines({"tin and twithin are mutually exclusive options"}, 198);
  if (int rc = opt_finish()) return rc;
  if (within[0]) {
    memcpy(u.opt.window, within, sizeof within);
    u.opt.within = true;
  }
  if (u.opt.window[0] && !strchr(u.opt.window, ',')) return err_report(198);
  return 0;
}

}  // namespace

int haver_use() {
  cmd_clear_option();
  if (var_table.count || dataset.N) return err_report(18);
  HaverUse u;
  if (int rc = haver_parse_line(&u.line)) return rc;
  if (int rc = read_options(u)) return rc;
  if (haver_lib.open(u.line.file) != 0) return file_error(601, u.line.file);
  int rc = load(u);
  // Closes before rc is looked at, so that success and failure both release the database.
  haver_close();
  if (rc) {
    // The dataset was empty on entry, so clearing it removes only what this load added.
    data_clear(false);
    cmd_state.nvars_visible = 0;
    return rc;
  }
  data_touch();
  cmd_state.nvars_visible = var_table.count;
  const bool blank = strchr(u.line.file, ' ') != nullptr;
  const std::string note = std::string("(data from ") + (blank ? "\"" : "") + u.line.file + (blank ? "\"" : "") +
                           " loaded)";
  out_note({note.c_str()});
  return 0;
}
