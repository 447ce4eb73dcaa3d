// The system's side of the Haver Analytics client library: where it is
// loaded from and how, the calls' status codes, the period codes and
// frequencies of its series, the command line of its subcommands and the
// haver command itself.
#include "engine/interchange/haver/haver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/expr/datefmt.h"
#include "engine/expr/dates.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"

// Opens the client library at run time, converts its period codes to dates and back, and copies
// its series records into strings and numbers. haver_cmd loads the library before it passes
// control to a subcommand, an order that the calls through haver_lib's function pointers depend
// on. haver_lib is shared state that outlives a command, so a later haver_load returns at once.
// The conversions and date steps branch on haver_freq_kind, which is where a frequency code gets
// its meaning.
char haver_dll[HAVER_PATH_MAX + 1] = "";
HaverLibrary haver_lib;

// haver_load reads the location only while no library is open, so a path set after that does not
// change the library in use.
int haver_set_dll(const char *path) {
  if (file_exists(path) == 1) {
    txt_lcopy(haver_dll, path, sizeof haver_dll);
    return 0;
  }
  out_class = OUT_ERROR;
  out_newline();
  out_text(path);
  out_text(" is not a valid path.");
  out_newline();
  // A rejected path also drops the earlier one; a library not yet open is then looked for under
  // HAVER_DLL_NAME.
  haver_dll[0] = 0;
  return 601;
}

// ---- loading ------------------------------------------------------------------

namespace {

// The calls in the order they are resolved; all must exist.  The symbol's
// address is copied into the function pointer's bytes, the one portable way
// from dlsym's void * to a function pointer.
struct HaverCall {
  const char *name;
  void *slot;
  size_t size;
};

template <typename Fn>
HaverCall call(const char *name, Fn *fn) {
  // haver_load copies a void * into the slot, which would overrun it or leave bytes unset if the
  // sizes differed.
  static_assert(sizeof(Fn) == sizeof(void *));
  return {name, fn, sizeof(Fn)};
}

int load_failed(const char *lines[], int n) {
  for (int i = 0; i < n; i++) out_line_in(OUT_ERROR, {lines[i]});
  return 684;
}

}  // namespace

// handle and loaded together tell three states apart. Neither set means nothing is open, so a
// failed dlopen can be tried again; handle alone means a call was missing; both mean ready.
int haver_load() {
  if (haver_lib.loaded) return 0;
  // A library that lacked a call stays loaded and refuses every later use.
  if (haver_lib.handle) return 684;
  // The setting names the file that `set haverdll` found; without a "/" the
  // loader would search its path for another one, so it is made relative.
  std::string name = HAVER_DLL_NAME;
  // A setting of "x.so" is opened as "./x.so", while "/opt/x.so" passes unchanged.
  if (haver_dll[0]) name = strchr(haver_dll, '/') ? haver_dll : std::string("./") + haver_dll;
  // RTLD_NOW makes unresolved functions fail here instead of in the middle of a later call.
  void *handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Must stay a named string: lines holds only a pointer to its text, which load_failed reads.
    const std::string first = std::string("The ") + HAVER_DLL_NAME + " could not be found on this system.";
    const char *lines[] = {first.c_str(), "Contact Haver Analytics for instructions on how ",
                           "to install the latest version of this DLL.", "",
                           "Until then, haver will be unavailable."};
    return load_failed(lines, 5);
  }
  // Stored before the calls are resolved, so that a missing one leaves handle set with loaded
  // false.
  haver_lib.handle = handle;
  const HaverCall calls[] = {
      call("DLXOpenDatabase", &haver_lib.open),
      call("DLXCloseDatabase", &haver_lib.close),
      call("DLXGetDesc", &haver_lib.get_desc),
      call("DLXGetInfo", &haver_lib.get_info),
      call("DLXGetAllData", &haver_lib.get_all_data),
      call("DLXGetData", &haver_lib.get_data),
      call("DLXGetNextVar", &haver_lib.get_next_var),
      call("GetObsNum", &haver_lib.get_obs_num),
      call("GetDate", &haver_lib.get_date),
      call("ConvertModifiedDate", &haver_lib.convert_modified_date),
  };
  for (const HaverCall &c : calls) {
    void *fn = dlsym(handle, c.name);
    if (!fn) {
      const std::string first =
          std::string("The function ") + c.name + " could not be found in " + HAVER_DLL_NAME + ", ";
      const char *lines[] = {first.c_str(), "therefore, some haver features may be unavailable."};
      return load_failed(lines, 2);
    }
    memcpy(c.slot, &fn, c.size);
  }
  haver_lib.loaded = true;
  return 0;
}

// ---- frequencies and period codes ----------------------------------------------

namespace {

// Division in C++ cuts toward zero, so one is taken off when a remainder exists and the signs
// differ. floor_div(-1, 4) is -1 and floor_mod(-1, 4) is 3, which keeps quarters and months before
// 1960 in range.
int32_t floor_div(int32_t a, int32_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
int32_t floor_mod(int32_t a, int32_t b) { return a - floor_div(a, b) * b; }

}  // namespace

// A code outside the list, such as 50 or 58, is HF_OTHER and not an error.
HaverFreq haver_freq_kind(int32_t code) {
  if (code == 10) return HF_ANNUAL;
  if (code == 30) return HF_QUARTERLY;
  if (code == 40) return HF_MONTHLY;
  if (code >= 51 && code <= 57) return HF_WEEKLY;
  if (code == 60) return HF_DAILY;
  return HF_OTHER;
}

const char *haver_freq_name(int32_t code) {
  // Indexed by HaverFreq, so the entries must follow the order of its enumerators; the same holds
  // for the formats below.
  static constexpr const char *names[] = {"Annual", "Quarterly", "Monthly", "Weekly", "Daily", "UNKNOWN"};
  return names[haver_freq_kind(code)];
}

const char *haver_freq_format(int32_t code) {
  // Weekly series use the daily format because haver_period_date gives them a day, not a week
  // number.
  static constexpr const char *formats[] = {"%ty", "%tq", "%tm", "%td", "%td", "%td"};
  return formats[haver_freq_kind(code)];
}

// A day that yields DATE_MARKER and an unknown frequency both give 0, which is also the value of
// quarter code 601.
double haver_period_date(int32_t code, int32_t freq) {
  switch (haver_freq_kind(freq)) {
    case HF_ANNUAL: return (double)code + 1900;
    // The last digit is the quarter and the rest the year since 1900: 993 gives (99 - 60) * 4 + 3
    // - 1 = 158.
    case HF_QUARTERLY: return (double)(code / 10 - 60) * 4 + code % 10 - 1;
    case HF_MONTHLY: return (double)(code / 100 - 60) * 12 + code % 100 - 1;
    case HF_WEEKLY:
    case HF_DAILY: {
      // Code 1000229 splits into month 2, day 29 and year 100 + 1900 = 2000.
      const int32_t d = date_mdy_int((code / 100) % 100, code % 100, code / 10000 + 1900);
      return d == DATE_MARKER ? 0 : d;
    }
    case HF_OTHER: break;
  }
  return 0;
}

int32_t haver_date_period(double date, int32_t freq) {
  int32_t t = 0;
  if (date_toint(date, &t)) return 0;
  switch (haver_freq_kind(freq)) {
    case HF_ANNUAL: return t - 1900;
    // Value 158 gives (60 + 39) * 10 + 2 + 1 = 993, and -1 gives 59 * 10 + 3 + 1 = 594, the last
    // quarter of 1959.
    case HF_QUARTERLY: return (60 + floor_div(t, 4)) * 10 + floor_mod(t, 4) + 1;
    case HF_MONTHLY: return (60 + floor_div(t, 12)) * 100 + floor_mod(t, 12) + 1;
    case HF_WEEKLY:
    case HF_DAILY: {
      int32_t m, d, y;
      if (date_split(t, &m, &d, &y)) return 0;
      return (y - 1900) * 10000 + m * 100 + d;
    }
    case HF_OTHER: break;
  }
  return 0;
}

double haver_next_date(double date, int32_t freq) {
  switch (haver_freq_kind(freq)) {
    case HF_WEEKLY: return date + 7;
    // Daily series have five periods a week: from day 5 the step of 3 lands on day 1. A start on
    // day 6 moves by 1 to day 0, so the walk must begin on days 1 to 5 to stay on them.
    case HF_DAILY: return date + (date_dow(date) == 5 ? 3 : 1);
    default: return date + 1;
  }
}

double haver_prev_date(double date, int32_t freq) {
  switch (haver_freq_kind(freq)) {
    case HF_WEEKLY: return date - 7;
    case HF_DAILY: return date - (date_dow(date) == 1 ? 3 : 1);
    default: return date - 1;
  }
}

std::string haver_date_text(double date, int32_t freq) {
  char buf[TFMT_BUF_SIZE];
  return tfmt_format_value(buf, haver_freq_format(freq), date);
}

// ---- series ---------------------------------------------------------------------

namespace {

// A text field the library need not end.
std::string field_text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

// key is the cursor of the walk: it goes in as the previous name and comes back as the new one, so
// the caller passes the same string again. On false, key and out are unchanged.
bool haver_next_series(std::string &key, HaverSeries *out) {
  // The library may write past the record: it gets room to spare, zeroed.
  alignas(HaverSeriesRecord) unsigned char room[HAVER_RECORD_ROOM] = {};
  char name[HAVER_RECORD_ROOM] = {};
  // One byte of the zeroed buffer is left over, so the name stays NUL-ended.
  memcpy(name, key.data(), std::min(key.size(), sizeof name - 1));
  auto *rec = reinterpret_cast<HaverSeriesRecord *>(room);
  if (haver_lib.get_next_var(0, name, rec) != 0) return false;
  HaverSeriesRecord &r = out->record;
  memcpy(&r, room, sizeof r);
  out->name = field_text(r.name, sizeof r.name);
  out->datatype = field_text(r.datatype, sizeof r.datatype);
  out->group = field_text(r.group, sizeof r.group);
  out->source = field_text(r.source, sizeof r.source);
  out->description = field_text(r.description, sizeof r.description);
  out->first = r.first;
  out->last = r.last;
  out->nobs = r.nobs;
  out->freq = r.freq;
  out->modified = r.modified;
  out->magnitude = r.magnitude;
  out->decprecision = r.decprecision;
  out->diftype = r.diftype;
  out->aggtype = r.aggtype;
  // The next call names the series by at most 9 characters.
  key = out->name.substr(0, 9);
  return true;
}

// Falls back to the raw number when the library cannot convert it or the day is impossible.
std::string haver_modified_text(int32_t modified) {
  HaverTime tm{};
  if (haver_lib.convert_modified_date(modified, &tm) == 0) {
    // HaverTime counts months from 0 and years from 1900: mon 0, mday 5, year 124 is 5 January
    // 2024.
    const int32_t d = date_mdy_int(tm.mon + 1, tm.mday, tm.year + 1900);
    if (d != DATE_MARKER) {
      char buf[TFMT_BUF_SIZE];
      return tfmt_format_value(buf, "%td", d);
    }
  }
  return std::to_string(modified);
}

int haver_fetch_status(int32_t status, const char *path, const char *series) {
  switch (status) {
    case 0: return 0;
    case 1: return file_error(601, path);
    case 2:
    case 3: {
      const std::string msg = std::string(status == 2 ? "Unable to find variable \"" : "Unable to load variable data for \"") +
                              series + "\", therefore aborting.";
      out_line_in(OUT_ERROR, {msg.c_str()});
      return err_report(104);
    }
    default:
      out_line_in(OUT_ERROR, {"Unknown error from Haver DLL."});
      return err_report(691);
  }
}

// A failed close is printed but not returned, so it cannot change the caller's return code.
void haver_close() {
  if (haver_lib.close() != 0) out_line_in(OUT_ERROR, {"bad connection close"});
}

// ---- the command line -------------------------------------------------------------

int haver_parse_line(HaverLine *line) {
  // The words up to a comma: names before `using`, else the file first.
  tok_state start;
  // The first pass only looks for using; the line is then read again from here, because its first
  // word is a name in one form and the file in the other.
  tok_save(&start);
  bool has_using = false;
  for (;;) {
    const char *w = tok_next(tok_chars_std);
    if (!w[0] || tok_is(w, ",")) break;
    if (tok_is(w, "using")) {
      has_using = true;
      break;
    }
  }
  tok_restore(&start);
  if (has_using) {
    // Needs no test for the end of the line, since the first pass has already met using.
    for (;;) {
      const char *w = tok_next(tok_chars_std);
      if (tok_is(w, "using")) break;
      if ((int)line->names.size() >= HAVER_NAMES_MAX) return err_report(103);
      line->names.emplace_back(w[0] == '"' ? w + 1 : w);
    }
  }
  if (tok_filename(line->file)) return err_report(198);
  return cmd_parse_options_only(true);
}

// Without names every series is selected; otherwise the match is exact, letter case included.
bool haver_selected(const HaverLine &line, const std::string &name) {
  return line.names.empty() || std::find(line.names.begin(), line.names.end(), name) != line.names.end();
}

// ---- the command --------------------------------------------------------------------

int haver_cmd() {
  // Loading comes first, so a library that cannot be used is reported even when the subcommand is
  // wrong.
  if (int rc = haver_load()) return rc;
  const std::string word = tok_next(tok_chars_std);
  if (word.empty()) return err_report(198);
  if (match_abbrev(word.c_str(), "use", 3)) return haver_use();
  if (match_abbrev(word.c_str(), "describe", 3)) return haver_describe();
  const std::string msg = word + " not allowed";
  out_line_in(OUT_ERROR, {msg.c_str()});
  return 101;
}
