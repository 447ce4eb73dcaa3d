// Calendar arithmetic on daily dates (days since 01jan1960, a Friday) and on
// weekly, monthly, quarterly, half-yearly and yearly period numbers, and the
// readers of dates and periods from text by a mask.  Pure functions: integer
// arithmetic, no allocation.
#pragma once
#include <cstdint>

// The result of an integer routine when the date is invalid.
constexpr int32_t DATE_MARKER = -2147483647;
// The calendar's range: 01jan0100 and 31dec9999.
constexpr int32_t DATE_FIRST = -679350;
constexpr int32_t DATE_LAST = 2936549;

// floor(x) into *out; true (and *out 0) when it does not fit 32 bits, which
// every missing value fails.
bool date_toint(double x, int32_t *out);
bool date_valid_mdy(int32_t month, int32_t day, int32_t year);
// The day number of a valid triple, else DATE_MARKER.
int32_t date_mdy_int(int32_t month, int32_t day, int32_t year);
// Each argument floored; "." when any fails or the triple is invalid.
double date_mdy(double month, double day, double year);
// The month, day and year of day d; true on failure (all three the marker).
bool date_split(double d, int32_t *month, int32_t *day, int32_t *year);
// which 1 the month, 2 the day, else the year; the marker on failure.
int32_t date_part(double d, int which);
// 0 (Sunday) to 6; the marker outside -679350..2936550.
int32_t date_dow(double d);
// The weekly date of a valid day number.
int32_t date_wofd_int(int32_t d);

// Period conversions, double in and out, "." on any failure.
double date_dofh(double h);
double date_dofq(double q);
double date_dofm(double m);
double date_dofw(double w);
double date_dofy(double y);
double date_hofd(double d);
double date_qofd(double d);
double date_mofd(double d);
double date_wofd(double d);
double date_halfyear(double d);
double date_quarter(double d);
double date_week(double d);
double date_doy(double d);
double date_day(double d);
double date_month(double d);
double date_year(double d);
double date_dow_fn(double d);
// yw(), ym(), yq(), yh() with kind 'w', 'm', 'q', 'h'.
double date_yperiod(double y, double p, char kind);

// The day-month-year reader behind date() before version 10: mask of the
// letters m, d and y (a century may stand before y), topyear "." for none.
double date_parse(const char *text, const char *mask, double topyear);
// The period readers behind yearly() ... weekly(): kind 'y', 'h', 'q', 'm'
// or 'w'.
double date_parse_period(char kind, const char *text, const char *mask, double topyear);
// A text read as a date of the kind of a format letter: 'd' day, month and
// year; 'w', 'm', 'q', 'h', 'y' by their masks; any other letter a plain
// number.  "." when it does not parse.
double date_parse_by_letter(char letter, const char *text);

// The English month names, January first, and their lookup: the month (1 to
// 12) of the first name of which word (len letters, any case) is a prefix at
// least 3 letters long, or 0.
extern const char *const date_month_names[12];
int date_month_of_word(const char *word, int len);
