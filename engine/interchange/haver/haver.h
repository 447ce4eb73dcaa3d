// Haver Analytics databases: the client library, loaded at run time and
// called through haver_dlx_abi.h; the frequency and period-code tables that
// haver describe and haver use share; the haver command's dispatch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/interchange/haver/haver_dlx_abi.h"
#include "engine/interp/tokenizer.h"

constexpr int HAVER_PATH_MAX = 498;
// The library's location, "" when none is set.
extern char haver_dll[HAVER_PATH_MAX + 1];
// The name loaded along the loader's search path when no location is set.
constexpr const char *HAVER_DLL_NAME = "libdlxapi32.so";
// Series names a command line may give.
constexpr int HAVER_NAMES_MAX = 2048;
// The library's mark of a value that is not available.
constexpr double HAVER_NA = 1000000000.0;
// What a fetch buffer holds where the library wrote nothing.
constexpr double HAVER_UNSET = 4294967295.0;

// When the file exists, takes path (cut to 498 characters) as the location
// and returns 0; otherwise prints, in the error class, a newline, the path,
// " is not a valid path." and a newline, clears the location and returns 601.
[[nodiscard]] int haver_set_dll(const char *path);

// The loaded library: its handle and one pointer per call.  loaded is set
// only when every call was found.
struct HaverLibrary {
  void *handle = nullptr;
  bool loaded = false;
  HaverOpenDatabaseFn open = nullptr;
  HaverCloseDatabaseFn close = nullptr;
  HaverGetDescFn get_desc = nullptr;
  HaverGetInfoFn get_info = nullptr;
  HaverGetAllDataFn get_all_data = nullptr;
  HaverGetDataFn get_data = nullptr;
  HaverGetNextVarFn get_next_var = nullptr;
  HaverGetObsNumFn get_obs_num = nullptr;
  HaverGetDateFn get_date = nullptr;
  HaverConvertModifiedDateFn convert_modified_date = nullptr;
};
extern HaverLibrary haver_lib;

// Loads the library once per process: 0, or 684 after its message (none
// when an earlier load stopped half way).
[[nodiscard]] int haver_load();

// Frequencies by the tens of their codes.
enum HaverFreq { HF_ANNUAL, HF_QUARTERLY, HF_MONTHLY, HF_WEEKLY, HF_DAILY, HF_OTHER };
HaverFreq haver_freq_kind(int32_t code);
const char *haver_freq_name(int32_t code);    // "Annual" ... "UNKNOWN"
const char *haver_freq_format(int32_t code);  // "%ty" ... "%td"
// Codes of one frequency: their tens agree.
inline bool haver_same_freq(int32_t a, int32_t b) { return a / 10 == b / 10; }

// The system's date of a period code (years, quarters, months or days); 0
// for a frequency outside the table.
double haver_period_date(int32_t code, int32_t freq);
// The period code of a date of the frequency's units.
int32_t haver_date_period(double date, int32_t freq);
// The date one period later (a daily step goes from Friday to Monday) or
// one period earlier (from Monday to Friday).
double haver_next_date(double date, int32_t freq);
double haver_prev_date(double date, int32_t freq);
// A date rendered by the frequency's display format.
std::string haver_date_text(double date, int32_t freq);

// One series as the engine keeps it: the record's fields, its texts read
// within their fields.
struct HaverSeries {
  std::string name, datatype, group, source, description;
  int32_t first = 0, last = 0, nobs = 0, freq = 0, modified = 0;
  int32_t magnitude = 0, decprecision = 0, diftype = 0, aggtype = 0;
  HaverSeriesRecord record{};
};
// Walks the database: the series after the one whose name is in key (""
// for the first); true with *out filled and key advanced, false after the
// last.
bool haver_next_series(std::string &key, HaverSeries *out);
// The date modified as "%td" text, or the raw number when the library
// cannot convert it.
std::string haver_modified_text(int32_t modified);
// A fetch's status: 0; 1 601 for the path; 2 and 3 104 after the message
// naming the series; any other 691 after "Unknown error from Haver DLL.".
[[nodiscard]] int haver_fetch_status(int32_t status, const char *path, const char *series);
// Closes the database; a failing close prints "bad connection close".
void haver_close();

// The names before `using` and the file of a describe or use line, then
// its options (the option table filled; nothing else may follow).
struct HaverLine {
  std::vector<std::string> names;
  char file[TOK_FILENAME_MAX + 1] = "";
};
[[nodiscard]] int haver_parse_line(HaverLine *line);
// Whether the series name is selected by the names (all without names).
bool haver_selected(const HaverLine &line, const std::string &name);

// haver describe and haver use.
[[nodiscard]] int haver_describe();
[[nodiscard]] int haver_use();
// The haver command.
[[nodiscard]] int haver_cmd();
