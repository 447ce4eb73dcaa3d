// Time-series operators on variable names (L. F. D. S. with counts): the
// operator record and its canonical text, the command's operator table, the
// time-series set-up of the dataset, operated values found by time within
// panels, scratch variables for operated elements, and the tsrevar command.
#pragma once
#include <cstdint>

constexpr int TSOP_SEASONS = 8;         // seasonal terms one record holds
constexpr int TSOP_TABLE_MAX = 100;     // distinct records of one command
constexpr int TSOP_TEXT_MAX = 240;      // an operator text is shorter than this
constexpr int TSOP_CANON_MAX = 20;      // a canonical text is shorter than this
constexpr int TSOP_MAX_DIFF = 20;       // largest count of one D term

// One operator record: a net lag (negative for a lead), the count of
// differences and up to eight seasonal lags in ascending order.  Records
// are compared as the whole eleven integers.
struct tsop {
  int32_t lag = 0;
  int32_t diffs = 0;
  int32_t nseason = 0;
  int32_t season[TSOP_SEASONS] = {};
};
bool tsop_empty(const tsop *op);
bool tsop_equal(const tsop &a, const tsop &b);

// While set, tsop_parse and the parsers built on it fail with their codes
// but print nothing (tsvar_parse_quiet and tsname_abbrev set it).
extern bool tsop_quiet;

// Parses an operator text ("L2D.", "S12", "l.d") into op.  198 "operator
// invalid" or the D20 message, 1000 "operator too long", each printed after
// the stripped text; 1 without a message while tsop_quiet is set.
[[nodiscard]] int tsop_parse(tsop *op, const char *text);
// The canonical text ("L2D", "F", "S4S12"; a bare letter for a count of 1)
// with a final "." when with_dot; empty for a null or empty record.  A
// static buffer.
const char *tsop_text(const tsop *op, bool with_dot);
// OPS.name of a record and a variable, and of a list element (its base
// variable under its operators).  Static buffers.
const char *tsop_varname(const tsop *op, int var);
const char *tsop_elemname(int elem);
// The display abbreviation of OPS.name in width columns.
const char *tsname_abbrev(const char *text, int width);

// The command's operator table (in the parsed variable list).  Attaches op
// to list element elem (0-based): an empty or null record clears it; 1000
// "too many time-series operators" at the 101st distinct record.
[[nodiscard]] int varlist_set_tsop(const tsop *op, int elem);
// The base variable of element elem, and its record or null.
int varlist_var(int elem);
const tsop *ts_opvar(int elem);

// Reads _dta[_TStvar], _dta[_TSpanel] and _dta[_TSdelta] and checks the
// sort order.  111 "time variable not set" or the lookup's code, 459 bad
// step, 5 "not sorted".
[[nodiscard]] int ts_setup();
// The time variable, the panel variable (0 none) and the step of the last
// ts_setup.
extern int32_t ts_timevar, ts_panelvar;
extern double ts_delta;

// The observation whose time is k steps before observation i's within its
// panel, inside the command's range; 0 when there is none.
int32_t ts_lag_obs(int32_t i, int64_t k);
// Values: element elem at observation obs; variable var under op there.
double varlist_getnum(int elem, int32_t obs);
double ts_getnum(const tsop *op, int var, int32_t obs);
// Storage type of an operated variable: differences make byte and int
// float, long double.
int tsop_storage_type(int type, const tsop *op);

// Replaces every operated element of the list by a scratch variable holding
// its values over the command's range (Break status on a Break); the
// element's base variable stays known to varlist_var.
[[nodiscard]] int ts_make_vars();
[[nodiscard]] int ts_make_var(int elem);

// OPS.name into a record and a variable number (looked up, abbreviations as
// varabbrev allows).  The quiet form prints nothing for a name not found
// (111), an invalid operator (198) or a long one (1000).
[[nodiscard]] int tsvar_parse(tsop *op, int *var, const char *text);
[[nodiscard]] int tsvar_parse_quiet(tsop *op, int *var, const char *text);
// OPS.name into its canonical operator text (TSOP_CANON_MAX + 1 bytes;
// empty when none) and its name (33 bytes), the name checked, not looked up.
[[nodiscard]] int tsname_split(char *ops_out, char *name_out, const char *text);

// tsrevar [varlist] [, list substitute]
[[nodiscard]] int tsrevar_cmd();
