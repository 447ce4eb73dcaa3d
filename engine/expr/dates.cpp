// Calendar dates and periods: day numbers to month, day and year and back
// (the Fliegel-Van Flandern conversion through Julian day numbers), the
// period conversions, and the text readers of dates and periods by a mask.
#include "engine/expr/dates.h"

#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/expr/clock.h"
#include "engine/session/settings.h"

// Kept in lower case and in calendar order, because date_month_of_word lowers only the reader's
// letter before comparing and returns the index plus one as the month.
const char *const date_month_names[12] = {"january", "february", "march",     "april",
                                          "may",     "june",     "july",      "august",
                                          "september", "october", "november", "december"};

// These helpers test ASCII ranges only, so their answers do not change with the locale and bytes
// above 127 are neither digits nor letters.
static inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
static inline bool is_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
static inline unsigned char lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c;
}
// Floor division and the non-negative remainder.
static inline int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
// Unlike the % operator this never goes negative for a positive b: fmod_pos(-1, 12) is 11, which
// puts the month before January 1960 in December 1959.
static inline int64_t fmod_pos(int64_t a, int64_t b) { return a - b * floor_div(a, b); }

bool date_toint(double x, int32_t *out) {
  const double f = std::floor(x);
  // Written as a negated range test so that a NaN, for which each comparison is false, also takes
  // the failure branch; the cast below would be undefined for it.
  if (!(f >= -2147483648.0 && f <= 2147483647.0)) {
    *out = 0;
    return true;
  }
  *out = (int32_t)f;
  return false;
}

static bool leap_year(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The gate in front of the arithmetic in date_mdy_int and the final check of split_int. The leap
// year rule is applied unchanged to the whole range of years 100 to 9999.
bool date_valid_mdy(int32_t month, int32_t day, int32_t year) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 100 || year > 9999) return false;
  if (month == 2) return day <= (leap_year(year) ? 29 : 28);
  if (month == 4 || month == 6 || month == 9 || month == 11) return day <= 30;
  return true;
}

int32_t date_mdy_int(int32_t month, int32_t day, int32_t year) {
  if (!date_valid_mdy(month, day, year)) return DATE_MARKER;
  // Division truncates toward zero, so e is -1 for January and February and 0 from March on. This
  // counts those two months with the preceding year, which puts the leap day at the end of the
  // counted year.
  const int32_t e = (month - 14) / 12;
  // The divisions must truncate exactly where they stand, so the terms cannot be regrouped. For 1
  // January 1960, e is -1 and the sum is 1 + 2468724 + 336 - 51 - 2469010 = 0, the origin of day
  // numbers.
  return day + 1461 * (year + e + 4800) / 4 + 367 * (month - 2 - 12 * e) / 12 -
         3 * ((year + e + 4900) / 100) / 4 - 2469010;
}

// Bridges the two failure conventions: the integer routines return DATE_MARKER, the double ones
// the missing value.
static inline double from_int(int32_t v) { return v == DATE_MARKER ? sys_missing : (double)v; }

double date_mdy(double month, double day, double year) {
  int32_t m, d, y;
  if (date_toint(month, &m) || date_toint(day, &d) || date_toint(year, &y)) return sys_missing;
  return from_int(date_mdy_int(m, d, y));
}

// The conversion in 64 bits, so that no day number that fits 32 bits can
// overflow it; date_valid_mdy then refuses everything outside the calendar.
static bool split_int(int64_t d, int32_t *month, int32_t *day, int32_t *year) {
  // The inverse of date_mdy_int: c counts centuries, y the years within the century and j the
  // months, with years again starting in March. For d = 0, c is 68, y is 59 and j is 11.
  const int64_t c = (4 * d + 10022016) / 146097;
  int64_t e = d + 2505504 - (146097 * c + 3) / 4;
  const int64_t y = 4000 * (e + 1) / 1461001;
  e = e - 1461 * y / 4 + 31;
  const int64_t j = 80 * e / 2447;
  const int64_t dd = e - 2447 * j / 80;
  // t is 1 when j is 11 or more, which is January or February of the next calendar year; it takes
  // 12 off the month and adds 1 to the year. For d = 0 this gives month 11 + 2 - 12 = 1 and year
  // 100 * 19 + 1 + 59 = 1960.
  const int64_t t = j / 11;
  const int64_t mm = j + 2 - 12 * t;
  const int64_t yy = 100 * (c - 49) + t + y;
  // The ranges are tested in 64 bits before the casts, so a value far outside the calendar cannot
  // be narrowed into one that looks valid.
  if (mm < 1 || mm > 12 || dd < 1 || dd > 31 || yy < 100 || yy > 9999 ||
      !date_valid_mdy((int32_t)mm, (int32_t)dd, (int32_t)yy)) {
    *month = *day = *year = DATE_MARKER;
    return true;
  }
  *month = (int32_t)mm;
  *day = (int32_t)dd;
  *year = (int32_t)yy;
  return false;
}

bool date_split(double d, int32_t *month, int32_t *day, int32_t *year) {
  int32_t di;
  // The bounds are tested on the floored day, so a fraction belongs to the day it falls in, also
  // before 1960: -0.5 is day -1, 31 December 1959.
  if (date_toint(d, &di) || di < DATE_FIRST || di > DATE_LAST) {
    *month = *day = *year = DATE_MARKER;
    return true;
  }
  return split_int(di, month, day, year);
}

int32_t date_part(double d, int which) {
  int32_t m, dd, y;
  if (date_split(d, &m, &dd, &y)) return DATE_MARKER;
  return which == 1 ? m : which == 2 ? dd : y;
}

int32_t date_dow(double d) {
  int32_t di;
  if (date_toint(d, &di) || di < DATE_FIRST || di > DATE_LAST + 1) return DATE_MARKER;
  // Day 0 is a Friday, number 5, hence the shift by 5. The non-negative remainder keeps earlier
  // days right: day -6 gives -1, which becomes 6, a Saturday.
  return (int32_t)fmod_pos((int64_t)di + 5, 7);
}

int32_t date_wofd_int(int32_t d) {
  int32_t m, dd, y;
  if (split_int(d, &m, &dd, &y)) return DATE_MARKER;
  const int32_t d1 = date_mdy_int(1, 1, y);
  int32_t w = (d - d1) / 7;
  // Each year has exactly 52 weeks, so the last one absorbs the 8 or 9 remaining days. 31 December
  // 1960 is 365 days after 1 January, 365 / 7 is 52, and it is held at 51, the 52nd week.
  if (w > 51) w = 51;
  return (y - 1960) * 52 + w;
}

// ---- Period conversions ------------------------------------------------------

// The first day of a period: the year and month of period p of n a year.
static double first_day(double p, int n) {
  int32_t pi;
  if (date_toint(p, &pi)) return sys_missing;
  // Floor division is needed for periods before 1960. Quarter -1 gives year 1959 and remainder 3,
  // so the month is 3 * (12 / 4) + 1 = 10, and the result is 1 October 1959.
  const int64_t y = floor_div(pi, n) + 1960;
  const int64_t r = fmod_pos(pi, n);
  if (y < 100 || y > 9999) return sys_missing;
  return from_int(date_mdy_int((int32_t)(r * (12 / n) + 1), 1, (int32_t)y));
}

double date_dofh(double h) { return first_day(h, 2); }
double date_dofq(double q) { return first_day(q, 4); }
double date_dofm(double m) { return first_day(m, 12); }
double date_dofw(double w) {
  int32_t wi;
  if (date_toint(w, &wi)) return sys_missing;
  const int64_t y = floor_div(wi, 52) + 1960;
  if (y < 100 || y > 9999) return sys_missing;
  // The year has just been checked, so date_mdy_int cannot return the marker here and its result
  // can be added to directly. Week -1 is 1 January 1959 plus 7 * 51 days.
  return date_mdy_int(1, 1, (int32_t)y) + 7.0 * (double)fmod_pos(wi, 52);
}
double date_dofy(double y) { return date_mdy(1, 1, y); }

double date_hofd(double d) {
  int32_t m, dd, y;
  if (date_split(d, &m, &dd, &y)) return sys_missing;
  return (y - 1960) * 2.0 + (m > 6 ? 1 : 0);
}
double date_qofd(double d) {
  int32_t m, dd, y;
  if (date_split(d, &m, &dd, &y)) return sys_missing;
  // The integer division (m - 1) / 3 maps January to March to 0 and October to December to 3. It
  // must be done before the sum becomes double.
  return (y - 1960) * 4.0 + (m - 1) / 3;
}
double date_mofd(double d) {
  int32_t m, dd, y;
  if (date_split(d, &m, &dd, &y)) return sys_missing;
  return (y - 1960) * 12.0 + m - 1;
}
double date_wofd(double d) {
  int32_t di;
  if (date_toint(d, &di) || di < DATE_FIRST || di > DATE_LAST) return sys_missing;
  return from_int(date_wofd_int(di));
}
double date_halfyear(double d) {
  int32_t m, dd, y;
  if (date_split(d, &m, &dd, &y)) return sys_missing;
  return m > 6 ? 2 : 1;
}
double date_quarter(double d) {
  int32_t m, dd, y;
  if (date_split(d, &m, &dd, &y)) return sys_missing;
  return (m - 1) / 3 + 1;
}
double date_week(double d) {
  int32_t m, dd, y, di;
  if (date_split(d, &m, &dd, &y)) return sys_missing;
  (void)date_toint(d, &di);
  // Weeks are numbered without gaps across years, so the difference from the week of 1 January,
  // plus 1, is the week within the year, 1 to 52.
  return date_wofd_int(di) - date_wofd_int(date_mdy_int(1, 1, y)) + 1;
}
double date_doy(double d) {
  int32_t m, dd, y, di;
  if (date_split(d, &m, &dd, &y)) return sys_missing;
  (void)date_toint(d, &di);
  // The daily number di is floored, so a fractional d still gives a whole day of the year; 1
  // January is 1.
  return di - date_mdy_int(1, 1, y) + 1;
}
double date_day(double d) { return from_int(date_part(d, 2)); }
double date_month(double d) { return from_int(date_part(d, 1)); }
double date_year(double d) { return from_int(date_part(d, 3)); }
double date_dow_fn(double d) { return from_int(date_dow(d)); }

double date_yperiod(double y, double p, char kind) {
  const int n = kind == 'w' ? 52 : kind == 'm' ? 12 : kind == 'q' ? 4 : 2;
  // The negated form refuses a NaN as well. The year must be at least 1000 here, while the text
  // readers and the other conversions accept years from 100.
  if (!(y >= 1000 && y <= 9999 && p >= 1 && p <= n)) return sys_missing;
  // Period 1 of 1960 is number 0: for quarter 1 of 2008 this is 1 + 4 * 48 - 1 = 192.
  return p + n * (y - 1960) - 1;
}

// ---- Text readers --------------------------------------------------------------

int date_month_of_word(const char *word, int len) {
  // Three letters are the fewest that tell all the months apart: "mar" from "may" and "jun" from
  // "jul".
  if (len < 3) return 0;
  for (int m = 0; m < 12; m++) {
    const char *name = date_month_names[m];
    // A word longer than the name cannot be its prefix, and skipping it keeps the loop below from
    // indexing past the end of the name.
    if ((int)strlen(name) < len) continue;
    int i = 0;
    while (i < len && lower((unsigned char)word[i]) == (unsigned char)name[i]) i++;
    if (i == len) return m + 1;
  }
  return 0;
}

namespace {

// What the readers share: the text as a blank-separated copy, a position in
// it, and the year rules.
constexpr int READ_MAX = 511;
// A negative value, since 0 is a century that a mask can give.
constexpr int NO_CENTURY = -1;

struct DateText {
  char buf[READ_MAX + 1];
  int pos = 0;
  bool ok = true;
};

// Trims the text into t and blanks ' , - . / : except at its two ends;
// false when it is too long to read.
bool prepare(DateText &t, const char *text) {
  while (*text == ' ') text++;
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') n--;
  if (n > (size_t)READ_MAX) return false;
  memcpy(t.buf, text, n);
  t.buf[n] = 0;
  // The bound is written i + 1 < n because n - 1 would wrap around for an empty text. A separator
  // at either end stays in place, and the field readers then refuse it.
  for (size_t i = 1; i + 1 < n; i++)
    if (strchr("',-./:", t.buf[i])) t.buf[i] = ' ';
  return true;
}

void skip_blanks(DateText &t) {
  while (t.buf[t.pos] == ' ') t.pos++;
}

// A run of digits as a number; false when there is none.  Runs longer than
// nine digits read as a value no field accepts.
bool read_digits(DateText &t, int64_t *value, int *ndigits) {
  int n = 0;
  int64_t v = 0;
  while (is_digit((unsigned char)t.buf[t.pos])) {
    // Accumulation stops after ten digits so that a long run cannot overflow v, while the position
    // still moves past the entire run.
    if (n < 10) v = v * 10 + (t.buf[t.pos] - '0');
    t.pos++;
    n++;
  }
  if (n == 0) return false;
  *value = n > 9 ? 9999999999 : v;
  *ndigits = n;
  return true;
}

// A month as a number or a name; 0 when the field holds neither.
int64_t read_month(DateText &t) {
  if (is_digit((unsigned char)t.buf[t.pos])) {
    int64_t v;
    int n;
    (void)read_digits(t, &v, &n);
    // The number is not range-checked here and can be as large as 9999999999; callers must test it
    // before narrowing it. A written 0 is indistinguishable from an unreadable month.
    return v;
  }
  const int start = t.pos;
  while (is_letter((unsigned char)t.buf[t.pos])) t.pos++;
  return date_month_of_word(t.buf + start, t.pos - start);
}

// The year of a field: two digits take the topyear or the century.
int64_t read_year(DateText &t, int topyear, int century) {
  int64_t v;
  int n;
  if (!read_digits(t, &v, &n)) return -1;
  // Only a field of exactly two digits is expanded. A one-digit year passes as it stands and is
  // refused later for lying below 100.
  if (n != 2) return v;
  if (topyear > 0) {
    // Picks the latest year not after topyear that ends in the two digits. With topyear 2020, 15
    // gives 2020 - 5 = 2015 and 25 gives 2020 - 95 = 1925.
    int64_t y = topyear - fmod_pos(topyear - v, 100);
    return y;
  }
  if (century != NO_CENTURY) return century * 100 + v;
  return -1;
}

// The topyear argument: 0 for none, -1 when it is out of range.
int read_topyear(double topyear) {
  if (is_missing(topyear)) return 0;
  const double f = std::floor(topyear);
  if (!(f >= 1000 && f <= 9999)) return -1;
  return (int)f;
}

// A century run of the mask at m, followed by 'y'; advances m past the
// digits.  -2 when the run is too long or no 'y' follows.
int read_mask_century(const char *&m) {
  int v = 0, n = 0;
  // Digits past the second are counted, not added: the run is refused then,
  // and a long one must not overflow first.
  for (; is_digit((unsigned char)*m); m++, n++)
    if (n < 2) v = v * 10 + (*m - '0');
  // On success m rests on the 'y' itself, so the caller's loop goes on to count that letter as the
  // year field.
  if (n > 2 || *m != 'y') return -2;
  return v;
}

}  // namespace

double date_parse(const char *text, const char *mask, double topyear_arg) {
  const int topyear = read_topyear(topyear_arg);
  if (topyear < 0 || !text || !mask) return sys_missing;
  // Below version 600 a two-digit year falls in the 1900s unless the mask or topyear says
  // otherwise; from 600 on it is refused without one of them.
  int century = version < 600 ? 19 : NO_CENTURY;
  while (*mask == ' ') mask++;
  size_t mlen = strlen(mask);
  while (mlen > 0 && mask[mlen - 1] == ' ') mlen--;
  char order[3];
  int sums[3] = {0, 0, 0};  // m, d, y
  int nfields = 0, position = 0;
  for (const char *m = mask; m < mask + mlen; m++) {
    if (is_digit((unsigned char)*m)) {
      // A century in the mask and a topyear are two rival rules for two-digit years, so giving
      // both is an error.
      if (topyear) return sys_missing;
      century = read_mask_century(m);
      if (century < 0) return sys_missing;
    }
    const int which = *m == 'm' ? 0 : *m == 'd' ? 1 : *m == 'y' ? 2 : -1;
    if (which < 0) return sys_missing;
    sums[which] += ++position;
    // The bound protects order from a longer mask; nfields keeps counting so that such a mask is
    // refused below.
    if (nfields < 3) order[nfields] = *m;
    nfields++;
  }
  // Three fields with no sum at zero means that m, d and y each occur once. "dmy" gives sums 2, 1
  // and 3, while "ddm" leaves the year at 0 and fails.
  if (sums[0] + sums[1] + sums[2] != 6 || !sums[0] || !sums[1] || !sums[2] || nfields != 3)
    return sys_missing;

  DateText t;
  if (!prepare(t, text)) return sys_missing;
  int64_t month = 0, day = 0, year = -1;
  for (char f : order) {
    // Blanks between fields are optional, since a change from digits to letters also ends a field:
    // "01jan1960" reads as 1, January, 1960. An all-digit "01011960" is taken whole by the first
    // field and fails at the next.
    skip_blanks(t);
    if (f == 'm') {
      month = read_month(t);
      if (month == 0) return sys_missing;
    } else if (f == 'd') {
      int n;
      if (!read_digits(t, &day, &n)) return sys_missing;
    } else {
      year = read_year(t, topyear, century);
      if (year < 0) return sys_missing;
    }
  }
  skip_blanks(t);
  // Leftover text is an error. The upper bounds must be tested before the casts to 32 bits; values
  // that are too low, and days the month lacks, are left to date_mdy_int.
  if (t.buf[t.pos] || month > 12 || day > 31 || year > 9999) return sys_missing;
  return from_int(date_mdy_int((int32_t)month, (int32_t)day, (int32_t)year));
}

double date_parse_period(char kind, const char *text, const char *mask, double topyear_arg) {
  const int topyear = read_topyear(topyear_arg);
  // The length limit makes the mask and its terminator fit in lowered.
  if (topyear < 0 || !text || !mask || strlen(mask) > 245) return sys_missing;
  int century = version < 600 ? 19 : NO_CENTURY;
  char lowered[246];
  size_t ml = strlen(mask);
  for (size_t i = 0; i <= ml; i++) lowered[i] = (char)lower((unsigned char)mask[i]);
  int year_sum = 0, period_sum = 0, position = 0;
  bool year_first = false;
  for (const char *m = lowered; *m; m++) {
    if (is_digit((unsigned char)*m)) {
      if (topyear) return sys_missing;
      century = read_mask_century(m);
      if (century < 0) return sys_missing;
    }
    ++position;
    if (kind == 'y' || *m == 'y') {
      if (year_sum == 0 && period_sum == 0) year_first = true;
      year_sum += position;
    } else if (*m == kind) {
      period_sum += position;
    } else {
      return sys_missing;
    }
  }
  if (kind == 'y') {
    // The sum of positions is 1 only for a mask with a single field, so "yy", with sum 3, is
    // refused.
    if (year_sum != 1) return sys_missing;
  } else if (year_sum + period_sum != 3 || !year_sum || !period_sum) {
    return sys_missing;
  }

  DateText t;
  if (!prepare(t, text)) return sys_missing;
  int64_t year = -1, period = 0;
  // Only months may be given as names. A period that cannot be read becomes 0, which the range
  // tests at the end refuse, so no separate check is needed.
  auto read_period = [&]() {
    if (kind == 'm') return read_month(t);
    int64_t v;
    int n;
    return read_digits(t, &v, &n) ? v : (int64_t)0;
  };
  skip_blanks(t);
  if (kind == 'y') {
    year = read_year(t, topyear, century);
  } else {
    if (year_first) year = read_year(t, topyear, century);
    else period = read_period();
    // Between the fields: the period letter of 2008q1 is passed over, a
    // month name is not.
    while (t.buf[t.pos] && !is_digit((unsigned char)t.buf[t.pos]) &&
           !(is_letter((unsigned char)t.buf[t.pos]) && !is_digit((unsigned char)t.buf[t.pos + 1])))
      t.pos++;
    // For "2008q1" the year is 2008, the loop has passed the q and this reads 1, giving 48 * 4 + 1
    // - 1 = 192. For "2008jan" the loop stops at the j, as no digit follows it, and the name is
    // read whole.
    if (year_first) period = read_period();
    else year = read_year(t, topyear, century);
  }
  skip_blanks(t);
  // Also catches the -1 of an unreadable year, and bounds the year before it is narrowed.
  if (t.buf[t.pos] || year < 100 || year > 9999) return sys_missing;
  const int32_t y = (int32_t)year;
  switch (kind) {
    // Yearly dates are the calendar year itself, not a count from 1960 as in the other kinds.
    case 'y': return y;
    case 'h': return period >= 1 && period <= 2 ? (y - 1960) * 2.0 + period - 1 : sys_missing;
    case 'q': return period >= 1 && period <= 4 ? (y - 1960) * 4.0 + period - 1 : sys_missing;
    case 'm': return period >= 1 && period <= 12 ? (y - 1960) * 12.0 + period - 1 : sys_missing;
    case 'w': return period >= 1 && period <= 52 ? (y - 1960) * 52.0 + period - 1 : sys_missing;
    default: return sys_missing;
  }
}

// The period masks name no century and topyear is missing, so two-digit years in these texts are
// accepted only below version 600.
double date_parse_by_letter(char letter, const char *text) {
  switch (letter) {
    case 'd': return clock_parse(text, "DMY", sys_missing, 'd');
    case 'w': return date_parse_period('w', text, "yw", sys_missing);
    case 'm': return date_parse_period('m', text, "ym", sys_missing);
    case 'q': return date_parse_period('q', text, "yq", sys_missing);
    case 'h': return date_parse_period('h', text, "yh", sys_missing);
    case 'y': return date_parse_period('y', text, "y", sys_missing);
    default: {
      double x;
      // parse_real returns true on failure, so x is used only when it returns false.
      return parse_real(text, &x, false) ? sys_missing : x;
    }
  }
}
