// Clock values on the plain and the leap-second scale: splitting and
// building them, the conversions between the scales, the leap-second table
// and its loader, and the reader of clock texts by a mask.
#include "engine/expr/clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/textstream.h"
#include "engine/expr/dates.h"
#include "engine/interp/cmdstate.h"
#include "engine/output/output.h"
#include "engine/session/paths.h"

// Splits clock values into day and time parts, builds them back, moves them between the plain and
// the leap-second scale, and reads them from text under a mask. The leap-scale paths share one
// table, `leap`, which leap_build fills from the system file when first needed. Splitting for the
// leap scale takes the leaps out and then splits as plain; building and parsing work out a plain
// value first and put the leaps in last. A failure comes back as sys_missing, or as true from
// clock_split.
constexpr double MS_DAY = 86400000.0;
// The list's end: the day number of 12 December 9999.
constexpr int32_t LEAP_END = 2936530;

// ---- The leap-second tables --------------------------------------------------

namespace {
// Only the first `count` entries of the arrays hold leap days. day_ends serves lookups by a plain
// value and positions lookups by a leap-scale value, so the two must be filled together.
struct LeapTables {
  int32_t days[LEAP_MAX + 1];        // leap days, ascending, then LEAP_END
  double day_ends[LEAP_MAX];         // plain-scale seconds at the midnight ending each
  // With leap days 10 and 20, day_ends is 950400 and 1814400, and positions is 950400 and 1814401:
  // the second leap second lies one later because the first is already counted.
  double positions[LEAP_MAX];        // each leap second on the leap scale, in seconds
  int count = 0;
  bool unbuilt = true;
};
LeapTables leap;
}  // namespace

static void leap_message(const char *text) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text(text);
  out_newline();
  out_class = saved;
}

// Reads the dates of the file into days (sorted, repeats dropped): true
// when the file was read.  Messages as the loader prints them.
static bool load_leapseconds(int32_t *days, int *count) {
  char name[1024];
  if (!adopath_find("leapseconds", "maint", 1, name, sizeof name)) {
    leap_message("system file leapseconds.maint not found");
    return false;
  }
  TextStream s;
  if (fstream_open(&s, name, TS_READ, false)) {
    leap_message("system file leapseconds.maint could not be opened");
    return false;
  }
  int n = 0;
  char line[120];
  int got;
  while ((got = fstream_getline_trunc(&s, line, sizeof line)) > 0) {
    for (char *p = line; *p; p++)
      if (*p == '\t') *p = ' ';
    char *p = line;
    while (*p == ' ') p++;
    // A line whose first nonblank character is * is a comment. Other lines may hold several dates,
    // separated by blanks or tabs.
    if (*p == 0 || *p == '*') continue;
    while (*p) {
      char *word = p;
      while (*p && *p != ' ') p++;
      // The word is ended in place for date_parse, and the character it replaced is put back so
      // that the scan can go on from there.
      const char end = *p;
      *p = 0;
      const double d = date_parse(word, "dmy", sys_missing);
      // A bad date is reported and skipped; the rest of the file still loads and the result is
      // still true.
      if (is_missing(d)) {
        leap_message("invalid token in system file leapseconds.maint");
      } else if (n >= LEAP_MAX) {
        // The limit counts dates as read, before repeats are dropped. Each further date prints
        // this message again and is ignored.
        leap_message("system file leapseconds.maint too long");
      } else {
        days[n++] = (int32_t)d;
      }
      *p = end;
      while (*p == ' ') p++;
    }
  }
  (void)fstream_close(&s);
  // Lookups stop at the first entry past a value, so the list must ascend:
  // an unsorted or repeated line would otherwise give wrong clock values.
  std::sort(days, days + n);
  // A day listed twice would otherwise count as two leap seconds and shift each later leap-scale
  // value by 1000 ms too many.
  n = (int)(std::unique(days, days + n) - days);
  *count = n;
  return true;
}

// The load with the shared message buffer and the command's file-name
// buffer kept, since the search and the messages use them.
static bool leap_load_guarded(int32_t *days, int *count) {
  char msg[OUT_MSGBUF_SIZE], using_name[CMD_USING_SIZE];
  memcpy(msg, out_msg_buffer, sizeof msg);
  memcpy(using_name, cmd_using, sizeof using_name);
  const bool ok = load_leapseconds(days, count);
  memcpy(out_msg_buffer, msg, sizeof msg);
  memcpy(cmd_using, using_name, sizeof using_name);
  return ok;
}

static bool leap_build() {
  // Once built, the tables are reused until leap_reset. After a failed load `unbuilt` stays true,
  // so the next call searches for the file and prints its message again.
  if (!leap.unbuilt) return true;
  int32_t days[LEAP_MAX];
  int n = 0;
  if (!leap_load_guarded(days, &n)) return false;
  int k = 0;
  // Days from LEAP_END on are left out so that the end mark stays the largest entry. At most
  // LEAP_MAX days are copied, which leaves room for the mark in the last slot.
  for (int i = 0; i < n && days[i] < LEAP_END; i++) leap.days[k++] = days[i];
  leap.days[k] = LEAP_END;
  leap.count = k;
  for (int i = 0; i < LEAP_MAX; i++) {
    leap.day_ends[i] = i < k ? (leap.days[i] + 1) * 86400.0 : sys_missing;
    // Day end i plus the day ends before it, the list being ascending.
    leap.positions[i] = i < k ? leap.day_ends[i] + i : sys_missing;
  }
  leap.unbuilt = false;
  return true;
}

// A failed load also gives 0, so the count alone does not tell an empty list from a missing file.
int leap_day_count() { return leap_build() ? leap.count : 0; }
void leap_reset() { leap = LeapTables{}; }

bool leap_is_leap_day(double d) {
  // The range test comes first: it turns away NaN and values too large for the int32_t cast below,
  // and it spares loading the file for them.
  if (!(d >= 0 && d <= LEAP_END) || !leap_build()) return false;
  const int32_t di = (int32_t)d;
  for (int i = 0; i < leap.count; i++)
    if (leap.days[i] == di) return true;
  return false;
}

// Counts the leap days whose closing midnight is at or before t and adds 1000 ms for each. With
// leap day 10, plain second 950399 stays as it is, while 950400 becomes 950401, which leaves
// 950400 on the leap scale for the leap second itself. Fractions of a millisecond are floored
// away.
double clock_add_leaps(double t) {
  if (is_missing(t) || std::isnan(t) || !leap_build()) return sys_missing;
  const double a = std::floor(t), s = std::floor(a / 1000);
  int i = 0;
  while (i < leap.count && leap.day_ends[i] <= s) i++;
  return a + 1000.0 * i;
}

// The strict comparison leaves a leap second uncounted at its own position. With leap day 10,
// leap-scale seconds 950400 and 950401 both give plain 950400, so this does not undo
// clock_add_leaps one to one; clock_split tells the two apart.
double clock_remove_leaps(double t) {
  if (is_missing(t) || std::isnan(t) || !leap_build()) return sys_missing;
  const double a = std::floor(t), s = std::floor(a / 1000);
  int i = 0;
  while (i < leap.count && leap.positions[i] < s) i++;
  return a - 1000.0 * i;
}

// ---- Splitting and building ----------------------------------------------------

static bool split_plain(ClockParts *r, double t) {
  // Written as a negated comparison so that NaN fails too.
  if (!(t < sys_missing) || !std::isfinite(t)) return true;
  // Floor rather than truncation keeps the parts non-negative before 1960: t = -1 gives s = -1 and
  // ms = 999, and in the end day -1 at 23:59:59.999.
  const double s = std::floor(t / 1000);
  const double ms = std::trunc(t - 1000 * s);
  const double n = std::floor(s / 60);
  const double sec = s - 60 * n;
  const double h = std::floor(n / 60);
  const double minute = n - 60 * h;
  const double day = std::floor(h / 24);
  const double hour = h - 24 * day;
  // The parts are stored only after this test, so a failed split leaves the zeros that clock_split
  // put there.
  if (!(day >= DATE_FIRST && day <= DATE_LAST)) return true;
  r->day = day;
  r->hour = (int32_t)hour;
  r->minute = (int32_t)minute;
  r->second = (int32_t)sec;
  r->millisecond = (int32_t)ms;
  return false;
}

bool clock_split(ClockParts *out, double t, char kind) {
  *out = ClockParts{};
  if (is_missing(t)) return true;
  if (kind != 'C') return split_plain(out, t);
  if (!leap_build()) return true;
  const double s = std::floor(t / 1000);
  int i = 0;
  while (i < leap.count && s > leap.positions[i]) i++;
  // Inside a leap second the leap-free value is already the next midnight. Going back 1000 ms
  // gives 23:59:59 of the leap day with the milliseconds kept, and the second is then shown as 60.
  if (i < leap.count && s == leap.positions[i]) {
    if (split_plain(out, clock_remove_leaps(t) - 1000)) return true;
    out->second = 60;
    return false;
  }
  return split_plain(out, clock_remove_leaps(t));
}

// The upper limits are exclusive because callers floor afterwards: hour 23.9 passes and becomes
// 23. A NaN argument fails the comparisons.
static bool dhms_in_range(double d, double h, double m, double s, double s_limit) {
  return d >= DATE_FIRST && d <= DATE_LAST && h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 &&
         s < s_limit;
}

double clock_dhms(double d, double h, double m, double s) {
  if (!dhms_in_range(d, h, m, s, 60)) return sys_missing;
  return ((std::floor(d) * 24 + std::floor(h)) * 60 + std::floor(m)) * 60 * 1000 +
         std::floor(s * 1000);
}

double clock_dhms_leap(double d, double h, double m, double s) {
  // The limit of 61 lets in 60 to 60.999; whether second 60 exists on that day is settled below.
  if (!dhms_in_range(d, h, m, s, 61)) return sys_missing;
  d = std::floor(d);
  h = std::floor(h);
  m = std::floor(m);
  double S = std::floor(s);
  // The tiny addition, scaled to the whole seconds, keeps a fraction that binary holds slightly
  // too low from being floored to the millisecond before.
  const double ms = std::floor(((s + std::ldexp(1.0, -52) * S) - S) * 1000);
  double extra = 0;
  if (S == 60) {
    if (h != 23 || m != 59 || !leap_is_leap_day(d)) return sys_missing;
    // Second 60 is built as 59 plus 1000 ms added after the conversion. As plain second 60 it
    // would be the next midnight, and clock_add_leaps would count this day's leap as well. For
    // leap day 10, 950399 converts unchanged and the extra second gives 950400.
    S = 59;
    extra = 1000;
  }
  const double v = clock_add_leaps((((d * 24 + h) * 60 + m) * 60 + S) * 1000 + ms);
  // A missing value is returned untouched, not shifted by the extra second.
  return is_missing(v) ? v : v + extra;
}

// ---- The one-argument functions ------------------------------------------------

static double part_of(double t, char kind, int which) {
  ClockParts r;
  if (clock_split(&r, t, kind)) return sys_missing;
  switch (which) {
    case 0: return r.hour;
    case 1: return r.minute;
    // Milliseconds are part of the seconds: 5 s and 250 ms give 5.25.
    case 2: return r.second + r.millisecond / 1000.0;
    default: return r.day;
  }
}
double clock_hh(double t) { return part_of(t, 'c', 0); }
double clock_mm(double t) { return part_of(t, 'c', 1); }
double clock_ss(double t) { return part_of(t, 'c', 2); }
double clock_hhC(double t) { return part_of(t, 'C', 0); }
double clock_mmC(double t) { return part_of(t, 'C', 1); }
double clock_ssC(double t) { return part_of(t, 'C', 2); }
double clock_dofc(double t) { return part_of(t, 'c', 3); }
double clock_dofC(double t) { return part_of(t, 'C', 3); }
// The day is not floored, so a fraction becomes time of day: 0.5 gives 43200000, noon of
// 01jan1960.
double clock_cofd(double d) { return d >= DATE_FIRST && d <= DATE_LAST ? d * MS_DAY : sys_missing; }
double clock_Cofd(double d) {
  const double c = clock_cofd(d);
  return is_missing(c) ? c : clock_add_leaps(c);
}
static double scaled(double t, double by, bool divide) {
  if (is_missing(t)) return sys_missing;
  return divide ? t / by : t * by;
}
double clock_hours(double t) { return scaled(t, 3600000, true); }
double clock_minutes(double t) { return scaled(t, 60000, true); }
double clock_seconds(double t) { return scaled(t, 1000, true); }
double clock_msofhours(double x) { return scaled(x, 3600000, false); }
double clock_msofminutes(double x) { return scaled(x, 60000, false); }
double clock_msofseconds(double x) { return scaled(x, 1000, false); }
// Reads a[0] to a[5] without looking at the count, so the caller must supply all six values.
double clock_mdyhms(const double *a, int) {
  return clock_dhms(date_mdy(a[0], a[1], a[2]), a[3], a[4], a[5]);
}
double clock_Cmdyhms(const double *a, int) {
  return clock_dhms_leap(date_mdy(a[0], a[1], a[2]), a[3], a[4], a[5]);
}

// ---- The clock-text reader -----------------------------------------------------

namespace {

constexpr int CLOCK_TEXT_MAX = 245;
constexpr int CLOCK_MASK_MAX = 79;

inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool is_letter(unsigned char c) { return c >= 'a' && c <= 'z'; }

// Tokens of a clock text: runs of digits and runs of letters; a field that
// takes only part of a token leaves the rest held back as the next token.
struct ClockLexer {
  char text[CLOCK_TEXT_MAX + 1];
  int pos = 0;
  // At most one token is held back. It must be used up before `pos` is read on, since `pos`
  // already stands behind the whole run it came from.
  int held = 0, held_len = 0;  // the held-back token (held_len 0: none)
  int marker = 0;              // 1 am, 2 pm

  // The next token's start and length; false at the end of the text.
  bool next(int *start, int *len) {
    if (held_len > 0) {
      *start = held;
      *len = held_len;
      held_len = 0;
      return true;
    }
    for (;;) {
      while (text[pos] && !is_digit((unsigned char)text[pos]) && !is_letter((unsigned char)text[pos]))
        pos++;
      if (!text[pos]) return false;
      // Only the first am or pm is taken as a marker, wherever it stands between the fields; it is
      // recorded and never returned as a token. After that, the same letters form an ordinary
      // token.
      if (!marker && is_letter((unsigned char)text[pos])) {
        const char *p = text + pos;
        if ((p[0] == 'a' || p[0] == 'p') && strncmp(p + 1, ".m.", 3) == 0) {
          marker = p[0] == 'a' ? 1 : 2;
          pos += 4;
          continue;
        }
        if ((p[0] == 'a' || p[0] == 'p') && p[1] == 'm') {
          marker = p[0] == 'a' ? 1 : 2;
          pos += 2;
          continue;
        }
      }
      *start = pos;
      const bool digits = is_digit((unsigned char)text[pos]);
      while (text[pos] && (digits ? is_digit((unsigned char)text[pos]) : is_letter((unsigned char)text[pos])))
        pos++;
      *len = pos - *start;
      return true;
    }
  }
  // Takes at most n characters of the token; the rest is held back.
  void take(int start, int len, int n) {
    if (len > n) {
      held = start + n;
      held_len = len - n;
    }
  }
  // A number of at most n digits; -1 when the next token is no number.
  int64_t number(int n, int *ndigits = nullptr) {
    int s, l;
    if (!next(&s, &l) || !is_digit((unsigned char)text[s])) return -1;
    const int use = l < n ? l : n;
    int64_t v = 0;
    for (int i = 0; i < use; i++) v = v * 10 + (text[s + i] - '0');
    take(s, l, n);
    if (ndigits) *ndigits = l;
    return v;
  }
};

struct MaskScan {
  char elems[CLOCK_MASK_MAX + 1];
  int n = 0;
  // -1 when the mask gives no century before Y.
  int century = -1;
  // Set when the mask ends in #, which lets the text go on after the last field.
  bool trailing = false;
};

bool scan_mask(MaskScan &m, const char *mask, bool topyear) {
  bool seen[128] = {};
  bool any_field = false;
  for (const char *p = mask; *p; p++) {
    const unsigned char c = (unsigned char)*p;
    if (c == ' ') continue;
    if (m.n >= CLOCK_MASK_MAX) return false;
    if (is_digit(c)) {
      // A century must be two digits directly followed by Y, as in 20Y, and cannot be combined
      // with a topyear.
      if (!is_digit((unsigned char)p[1]) || p[2] != 'Y' || topyear || seen[(unsigned char)'Y']) return false;
      const int v = (c - '0') * 10 + (p[1] - '0');
      if (v < 18 || v > 21) return false;
      m.century = v;
      p += 2;  // stands for the Y
    } else if (c == '#' || c == '?') {
      // # and ? may repeat, so they skip the test for repeated fields below.
      m.elems[m.n++] = (char)c;
      continue;
    } else if (!strchr("DMYhms", c)) {
      return false;
    }
    const unsigned char e = (unsigned char)*p;
    if (seen[e]) return false;
    seen[e] = true;
    any_field = true;
    m.elems[m.n++] = (char)e;
  }
  if (!any_field) return false;
  // Only the last # is taken off. In "D##" the first one remains an element and must still find a
  // token to skip.
  if (m.n > 0 && m.elems[m.n - 1] == '#') {
    m.n--;
    m.trailing = true;
  }
  m.elems[m.n] = 0;
  return true;
}

}  // namespace

double clock_parse(const char *text, const char *mask, double topyear_arg, char kind) {
  if (!text || !mask) return sys_missing;
  auto has_nonblank = [](const char *s) {
    for (; *s; s++)
      if (*s != ' ') return true;
    return false;
  };
  if (!has_nonblank(text) || !has_nonblank(mask)) return sys_missing;
  int topyear = 0;
  if (!is_missing(topyear_arg)) {
    if (!(topyear_arg >= 1000 && topyear_arg <= 9999)) return sys_missing;
    topyear = (int)topyear_arg;
  }
  MaskScan m;
  if (!scan_mask(m, mask, topyear != 0)) return sys_missing;

  ClockLexer lx;
  while (*text == ' ') text++;
  int n = 0;
  // Text beyond CLOCK_TEXT_MAX characters, not counting leading blanks, is cut off without an
  // error.
  for (; text[n] && n < CLOCK_TEXT_MAX; n++) {
    const unsigned char c = (unsigned char)text[n];
    lx.text[n] = (char)(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  lx.text[n] = 0;

  // Fields the mask does not name keep these values, so mask "hm" yields a time on 01jan1960, day
  // 0.
  int64_t month = 1, day = 1, year = 1960, hour = 0, minute = 0, second = 0, ms = 0;
  for (int i = 0; i < m.n; i++) {
    int s, l;
    switch (m.elems[i]) {
      case '#':
        if (!lx.next(&s, &l)) return sys_missing;
        break;
      case '?':
        // Skips one character, not a token: from the held-back rest if there is one, otherwise
        // from the raw text, separators included. At the end of the text it does nothing.
        if (lx.held_len > 0) {
          lx.held++;
          lx.held_len--;
        } else if (lx.text[lx.pos]) {
          lx.pos++;
        }
        break;
      case 'D':
        day = lx.number(2);
        if (day < 1 || day > 31) return sys_missing;
        break;
      case 'M': {
        if (!lx.next(&s, &l)) return sys_missing;
        if (is_digit((unsigned char)lx.text[s])) {
          // The token was fetched only to see whether it is a number or a word. A number is handed
          // back so that lx.number can take two digits and hold the rest.
          lx.held = s;
          lx.held_len = l;
          month = lx.number(2);
          if (month < 1 || month > 12) return sys_missing;
        } else {
          month = date_month_of_word(lx.text + s, l);
          if (month == 0) return sys_missing;
        }
        break;
      }
      case 'Y': {
        const bool two = m.century >= 0 || topyear;
        if (!two) {
          year = lx.number(4);
          if (year < 100 || year > 9999) return sys_missing;
          break;
        }
        int digits = 0;
        if (!lx.next(&s, &l) || !is_digit((unsigned char)lx.text[s])) return sys_missing;
        lx.held = s;
        lx.held_len = l;
        digits = l;
        if (digits == 1) return sys_missing;
        // A run of three or four digits is a full year even with a century or topyear. Longer runs
        // give only their first two digits to the year: under 20YMD, 240115 gives 2024, then 01
        // and 15.
        if (digits == 3 || digits == 4) {
          year = lx.number(4);
          if (year < 100 || year > 9999) return sys_missing;
          break;
        }
        const int64_t yy = lx.number(2);
        if (m.century >= 0) year = m.century * 100 + yy;
        else year = topyear - ((topyear - yy) % 100 + 100) % 100;
        break;
      }
      case 'h':
        hour = lx.number(2);
        if (hour < 0 || hour > 23) return sys_missing;
        break;
      case 'm':
        minute = lx.number(2);
        if (minute < 0) return sys_missing;
        break;
      case 's': {
        second = lx.number(2);
        if (second < 0 || second > 60) return sys_missing;
        // A fraction is read only when the point directly follows the seconds and no digits of
        // their token are held back.
        if (lx.held_len == 0 && lx.text[lx.pos] == '.') {
          const int save = lx.pos;
          lx.pos++;
          int ds, dl;
          if (lx.next(&ds, &dl)) {
            if (is_digit((unsigned char)lx.text[ds])) {
              const int use = dl < 3 ? dl : 3;
              int64_t v = 0;
              for (int k = 0; k < use; k++) v = v * 10 + (lx.text[ds + k] - '0');
              // Scales by the number of digits used: .5 gives 500 ms and .25 gives 250. From .1239
              // it takes 123 and holds back the 9.
              ms = use == 1 ? v * 100 : use == 2 ? v * 10 : v;
              lx.take(ds, dl, 3);
            } else {
              lx.held = ds;
              lx.held_len = dl;
            }
          } else {
            lx.pos = save + 1;
          }
        }
        break;
      }
      default: return sys_missing;
    }
  }
  if (!m.trailing) {
    int s, l;
    // A token left over fails the read. This call also picks up an am or pm standing after the
    // last field, so it must come before the hour is adjusted.
    if (lx.next(&s, &l)) return sys_missing;
  }
  // 3 pm becomes 15 and 12 am becomes 0, while 12 pm and hours above 12 with pm stay as they are.
  if (lx.marker == 2 && hour < 12) hour += 12;
  if (lx.marker == 1 && hour == 12) hour = 0;
  // The day was checked only against 31 so far; whether it fits the month and year is left to
  // date_mdy.
  const double d = date_mdy((double)month, (double)day, (double)year);
  if (is_missing(d)) return sys_missing;
  if (minute > 59) return sys_missing;
  double extra = 0;
  if (second == 60) {
    // Second 60 is accepted for kind 'C' alone, at 23:59 of a listed leap day. As in
    // clock_dhms_leap, it is carried as 59 plus a second added after the conversion.
    if (kind != 'C' || hour != 23 || minute != 59 || !leap_is_leap_day(d)) return sys_missing;
    second = 59;
    extra = 1000;
  }
  // Returned only after the time checks, so an impossible time in the text fails a date read too.
  if (kind == 'd') return d;
  const double v = (((d * 24 + (double)hour) * 60 + (double)minute) * 60 + (double)second) * 1000 +
                   (double)ms;
  if (kind != 'C') return v;
  const double c = clock_add_leaps(v);
  return is_missing(c) ? c : c + extra;
}
