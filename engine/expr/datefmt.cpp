// Date display formats: the element codes of the current and the earlier
// code set, the parse of a format text into its record, and the rendering of
// day numbers, periods and clock values through it.
#include "engine/expr/datefmt.h"

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/expr/clock.h"
#include "engine/expr/dates.h"
#include "engine/output/numfmt.h"

namespace {

// Element codes as stored in the record; a literal is LIT and its character.
enum Element : unsigned char {
  // END must stay 0: tfmt_render walks the list until it meets a zero byte.
  END = 0,
  LIT = 1,
  // The names ending in a digit mostly fix the digits printed, with zeros in front, and those
  // without one print the bare number. A byte after LIT is a character whose value may equal one
  // of these codes, so a list can only be read from its front.
  CC2, CC, YY2, YY, MON_ABBR, MON_NAME, MON_ABBR_LC, MON_NAME_LC, NN2, NN, DD2, DD, JJJ3, JJJ,
  HALF, QUARTER, WW2, WW, HH2, HH12_2, HH, HH12, MI2, MI, SS2, SS, FRAC1, FRAC2, FRAC3,
  DAY_PADDED, DAY_NAME, DAY_NAME_LC, DAY_ABBR, DAY_ABBR_LC, DAY_TWO, DAY_TWO_LC, AMPM_LC,
  AMPM_DOTS_LC, AMPM, AMPM_DOTS, SEPARATOR, GENERIC,
};

// One row of a code table. The width is what the code adds to the default field width, not a limit
// on its text: "Month" counts 9 even when the month is May.
struct Code {
  const char *text;
  unsigned char element;  // LIT: the code's own character
  unsigned char width;
};

// The current code set.  At each position the longest matching code wins.
constexpr Code current_codes[] = {
    {"CC", CC2, 2},          {"cc", CC, 2},           {"YY", YY2, 2},
    {"yy", YY, 2},           {"Mon", MON_ABBR, 3},    {"Month", MON_NAME, 9},
    {"mon", MON_ABBR_LC, 3}, {"month", MON_NAME_LC, 9}, {"NN", NN2, 2},
    {"nn", NN, 2},           {"DD", DD2, 2},          {"dd", DD, 2},
    {"JJJ", JJJ3, 3},        {"jjj", JJJ, 3},         {"h", HALF, 1},
    {"q", QUARTER, 1},       {"WW", WW2, 2},          {"ww", WW, 2},
    {"HH", HH2, 2},          {"Hh", HH12_2, 2},       {"hH", HH, 2},
    {"hh", HH12, 2},         {"MM", MI2, 2},          {"mm", MI, 2},
    {"SS", SS2, 2},          {"ss", SS, 2},           {".s", FRAC1, 2},
    {".ss", FRAC2, 3},       {".sss", FRAC3, 4},      {"DAYNAME", DAY_PADDED, 9},
    {"Dayname", DAY_NAME, 9}, {"dayname", DAY_NAME_LC, 9}, {"Day", DAY_ABBR, 3},
    {"day", DAY_ABBR_LC, 3}, {"Da", DAY_TWO, 2},      {"da", DAY_TWO_LC, 2},
    {"am", AMPM_LC, 2},      {"a.m.", AMPM_DOTS_LC, 4}, {"AM", AMPM, 2},
    {"A.M.", AMPM_DOTS, 4},  {"_", LIT, 1},           {"'", LIT, 1},
    {",", LIT, 1},           {"-", LIT, 1},           {"/", LIT, 1},
    {":", LIT, 1},           {"\\", LIT, 1},          {".", LIT, 1},
    {"+", SEPARATOR, 0},
};

// The earlier single-letter set: no time codes.
constexpr Code earlier_codes[] = {
    {"C", CC2, 2},        {"c", CC, 2},       {"Y", YY2, 2},       {"y", YY, 2},
    {"m", MON_ABBR, 3},   {"M", MON_NAME, 9}, {"l", MON_ABBR_LC, 3}, {"L", MON_NAME_LC, 9},
    {"N", NN2, 2},        {"n", NN, 2},       {"D", DD2, 2},       {"d", DD, 2},
    {"J", JJJ3, 3},       {"j", JJJ, 3},      {"h", HALF, 1},      {"q", QUARTER, 1},
    {"W", WW2, 2},        {"w", WW, 2},       {"_", LIT, 1},       {"'", LIT, 1},
    {",", LIT, 1},        {"-", LIT, 1},      {".", LIT, 1},       {"/", LIT, 1},
    {":", LIT, 1},
};

// NO_CODE and TOO_LONG stay apart because tfmt_parse tries the second table only after NO_CODE.
enum ParseResult { PARSED, NO_CODE, TOO_LONG };

// Turns the codes at p into element bytes and adds up their widths. The bytes go into rec as they
// are found, but END and the width are set only on success, so after any other result the record's
// list must not be used.
template <size_t N>
ParseResult parse_elements(DateFormat *rec, const char *p, const Code (&codes)[N], bool plus) {
  int n = 0, width = 0;
  while (*p) {
    unsigned char bytes[2];
    int nbytes, w;
    size_t used;
    if (*p == '!') {
      // The character after '!' is taken as it is, so "!d" prints a d. A '!' at the end has
      // nothing to quote and counts as no match, which also keeps a zero byte from following LIT.
      if (!p[1]) return NO_CODE;
      bytes[0] = LIT, bytes[1] = (unsigned char)p[1], nbytes = 2, w = 1, used = 2;
    } else {
      const Code *best = nullptr;
      size_t best_len = 0;
      for (const Code &c : codes) {
        const size_t len = strlen(c.text);
        // With the text "Month", "Mon" matches first at length 3 and "Month" then replaces it at
        // 5. In the same way ".ss" beats both ".s" and ".", whatever the order of the table.
        if (len > best_len && strncmp(p, c.text, len) == 0) best = &c, best_len = len;
      }
      if (!best || (!plus && best->element == SEPARATOR)) return NO_CODE;
      used = best_len;
      w = best->width;
      if (best->element == LIT) {
        bytes[0] = LIT;
        // An underscore in the format stands for a blank in the output.
        bytes[1] = (unsigned char)(best->text[0] == '_' ? ' ' : best->text[0]);
        nbytes = 2;
      } else {
        bytes[0] = best->element;
        nbytes = 1;
      }
    }
    // One byte is held back for END, and a literal's two bytes are tested together so that the
    // pair is never split.
    if (n + nbytes > TFMT_ELEMENTS - 1) return TOO_LONG;
    memcpy(rec->elements + n, bytes, (size_t)nbytes);
    n += nbytes;
    width += w;
    p += used;
  }
  rec->elements[n] = END;
  rec->width = width;
  return PARSED;
}

// Does not check the length: its lists are the fixed ones in tfmt_default, the longest being 13
// bytes before END.
void put_elements(DateFormat *rec, std::initializer_list<unsigned char> e, int width) {
  int n = 0;
  for (unsigned char b : e) rec->elements[n++] = b;
  rec->elements[n] = END;
  rec->width = width;
}

}  // namespace

// Sets the kind, elements and width that a format without codes gets; for 'd' the widths 2+3+2+2
// give 9, as in 05mar2021. It leaves justify and explicit_width alone, so the caller has to set
// them.
void tfmt_default(DateFormat *rec, char kind) {
  rec->kind = kind;
  switch (kind) {
    case 'd': put_elements(rec, {DD2, MON_ABBR_LC, CC2, YY2}, 9); break;
    case 'w': put_elements(rec, {CC2, YY2, LIT, 'w', WW}, 7); break;
    case 'm': put_elements(rec, {CC2, YY2, LIT, 'm', NN}, 7); break;
    case 'q': put_elements(rec, {CC2, YY2, LIT, 'q', QUARTER}, 6); break;
    case 'h': put_elements(rec, {CC2, YY2, LIT, 'h', HALF}, 6); break;
    case 'y': put_elements(rec, {CC2, YY2}, 4); break;
    case 'g': put_elements(rec, {GENERIC}, 9); break;
    // The clock kinds 'c' and 'C' come here: the date's 9, a blank, and 8 for the time make 18.
    default:
      put_elements(rec, {DD2, MON_ABBR_LC, CC2, YY2, LIT, ' ', HH2, LIT, ':', MI2, LIT, ':', SS2},
                   18);
      break;
  }
}

// Reads '%', an optional '-' or '~', the kind, then nothing, a width or a list of codes. Returns
// 0, or 1 for an invalid format, in which case rec may already be partly overwritten.
int tfmt_parse(DateFormat *rec, const char *text) {
  if (!text || *text != '%') return 1;
  const char *p = text + 1;
  rec->justify = 1;
  if (*p == '-') rec->justify = -1, p++;
  else if (*p == '~') rec->justify = 0, p++;
  char kind;
  // The test of p[1] is needed because strchr also finds the terminating zero, so a bare "%t"
  // would otherwise pass as a kind.
  if (*p == 't' && p[1] && strchr("dwmqhycCg", p[1])) {
    kind = p[1];
    p += 2;
  } else if (*p == 'd') {
    // "%d" without the t is read as the daily kind too.
    kind = 'd';
    p++;
  } else {
    return 1;
  }
  rec->explicit_width = 0;
  // The defaults go in before the rest is read, since a bare kind or one with only a width keeps
  // these elements.
  tfmt_default(rec, kind);
  if (!*p) return 0;
  // No code in either table starts with a digit, so a 0 here can only open a width: "%td012" asks
  // for 12 columns.
  if (*p == '0') {
    const char *d = p + 1;
    int n = 0, w = 0;
    while (*d >= '0' && *d <= '9' && n < 3) w = w * 10 + (*d++ - '0'), n++;
    // The loop reads up to three digits so that a third one is noticed and refused here rather
    // than left over. Nothing may follow the width.
    if (n < 1 || n > 2 || *d) return 1;
    w = w < 9 ? 9 : w > 79 ? 79 : w;
    rec->width = rec->explicit_width = w;
    return 0;
  }
  if (kind == 'g') return 1;
  // A code that matches nothing sends the whole text to the earlier code
  // set; a list too long is invalid at once.
  const ParseResult r = parse_elements(rec, p, current_codes, true);
  if (r != NO_CODE) return r == PARSED ? 0 : 1;
  // Starts again from p and overwrites what the first pass stored. "%tdD_m_Y" ends up here, as a
  // single D is no current code; it gives day, blank, month, blank, year and a width of 2+1+3+1+2
  // = 9.
  return parse_elements(rec, p, earlier_codes, false) == PARSED ? 0 : 1;
}

namespace {

constexpr const char *month_abbr[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char *month_name[12] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
// Indexed by the result of date_dow, so 0 has to be Sunday. The short forms are cut from these
// names, to three or two letters.
constexpr const char *day_name[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// Appends text to buf at *n, keeping within the buffer.
void put(char *buf, int *n, const char *text, bool lower_first = false, int max = -1) {
  for (int i = 0; text[i] && (max < 0 || i < max) && *n < TFMT_BUF_SIZE - 1; i++) {
    char c = text[i];
    if (i == 0 && lower_first && c >= 'A' && c <= 'Z') c = (char)(c + 32);
    buf[(*n)++] = c;
  }
  buf[*n] = 0;
}
// v (not negative here) with at least digits digits, zeros in front.
void put_int(char *buf, int *n, long v, int digits) {
  // Digits are collected last first and then copied backwards: 7 with digits 3 is stored as 7, 0,
  // 0 and comes out as 007. The do loop gives a zero value its one digit.
  char t[24];
  int k = 0;
  do {
    t[k++] = (char)('0' + v % 10);
    v /= 10;
  } while (v > 0 || k < digits);
  while (k > 0 && *n < TFMT_BUF_SIZE - 1) buf[(*n)++] = t[--k];
  buf[*n] = 0;
}

// Trims buf and fills it with blanks to width by the justification.
// Drops the blanks at both ends of buf; returns the length left.
int trim(char *buf) {
  char *s = buf;
  while (*s == ' ') s++;
  int len = (int)strlen(s);
  while (len > 0 && s[len - 1] == ' ') len--;
  // Source and target overlap when leading blanks are dropped, hence memmove.
  memmove(buf, s, (size_t)len);
  buf[len] = 0;
  return len;
}

void tfmt_pad(char *buf, int width, int justify) {
  // The padded text and its terminator must fit the buffer; for a wider request buf is left as it
  // is, blanks included.
  if (width >= TFMT_BUF_SIZE) return;
  const int len = trim(buf);
  if (len >= width) return;
  const int fill = width - len;
  // 1 sets the text to the right, -1 to the left, and 0 centres it with the odd blank in front: a
  // fill of 5 puts 3 before and 2 after.
  const int left = justify == 1 ? fill : justify == -1 ? 0 : fill - fill / 2;
  // The text has to move before the blanks are written, because the left fill covers its old
  // place.
  memmove(buf + left, buf, (size_t)len);
  memset(buf, ' ', (size_t)left);
  memset(buf + left + len, ' ', (size_t)(fill - left));
  buf[width] = 0;
}

// As tfmt_pad, but a text longer than width is cut, its last two kept
// characters becoming "..".
void tfmt_fit(char *buf, int width, int justify) {
  if (width >= TFMT_BUF_SIZE) return;
  if (trim(buf) <= width) return tfmt_pad(buf, width, justify);
  buf[width] = 0;
  // Cut to 12, "05mar2021 13:45:10" becomes "05mar2021 ..".
  if (width >= 2) buf[width - 1] = buf[width - 2] = '.';
}

// The way out for values that have no date: missing codes and numbers outside the calendar. The
// number format is held between 4 and 12 columns and the result is then padded to the record's
// width, so a width of 18 formats with "%12.0g" and fills the rest with blanks.
char *tfmt_render_number(char *buf, const DateFormat *rec, double x) {
  int w = rec->width < 4 ? 4 : rec->width > 12 ? 12 : rec->width;
  char fmt[16];
  snprintf(fmt, sizeof fmt, "%%%d.0g", w);
  numfmt_number_to(buf, fmt, x);
  tfmt_pad(buf, rec->width, rec->justify);
  return buf;
}

}  // namespace

// Brings x to a day number according to the kind, splits that into a calendar date, and then
// prints each element from the date and the clock parts. Every kind shares the one element loop.
// buf must hold TFMT_BUF_SIZE bytes, the bound the appending helpers work to.
char *tfmt_render(char *buf, const DateFormat *rec, double x) {
  if (is_missing(x) || std::isnan(x)) return tfmt_render_number(buf, rec, x);
  ClockParts t;
  double day;
  switch (rec->kind) {
    case 'c': case 'C':
      if (clock_split(&t, x, rec->kind)) return tfmt_render_number(buf, rec, x);
      day = t.day;
      break;
    // Rounds down rather than towards zero, so -0.5 belongs to day -1.
    case 'd': day = std::floor(x); break;
    case 'h': day = date_dofh(x); break;
    case 'm': day = date_dofm(x); break;
    case 'q': day = date_dofq(x); break;
    case 'w': day = date_dofw(x); break;
    case 'y': day = date_mdy(1, 1, x); break;
    // A generic value has no day; it returns before the element loop and the padding, so the
    // record's width and justification play no part.
    default: return numfmt_number_to(buf, "%9.0g", x);
  }
  int32_t month, mday, year;
  if (date_split(day, &month, &mday, &year)) return tfmt_render_number(buf, rec, x);
  const int32_t d = (int32_t)day;
  const int32_t jan1 = date_mdy_int(1, 1, year);
  // Hour 0 shows as 12 and hour 13 as 1, while 12 stays 12.
  const int hour12 = t.hour == 0 ? 12 : t.hour > 12 ? t.hour - 12 : t.hour;
  const bool am = t.hour < 12;
  const int dow = date_dow(day);
  int n = 0;
  buf[0] = 0;
  for (const unsigned char *e = rec->elements; *e; e++) {
    switch (*e) {
      case LIT: {
        // Steps onto the literal's character here, so that the loop does not take it for an
        // element code.
        const char c[2] = {(char)*++e, 0};
        put(buf, &n, c);
        break;
      }
      case CC2: put_int(buf, &n, year / 100, 2); break;
      case CC: put_int(buf, &n, year / 100, 0); break;
      case YY2: put_int(buf, &n, year % 100, 2); break;
      case YY: put_int(buf, &n, year % 100, 0); break;
      case MON_ABBR: put(buf, &n, month_abbr[month - 1]); break;
      case MON_NAME: put(buf, &n, month_name[month - 1]); break;
      case MON_ABBR_LC: put(buf, &n, month_abbr[month - 1], true); break;
      case MON_NAME_LC: put(buf, &n, month_name[month - 1], true); break;
      case NN2: put_int(buf, &n, month, 2); break;
      case NN: put_int(buf, &n, month, 0); break;
      case DD2: put_int(buf, &n, mday, 2); break;
      case DD: put_int(buf, &n, mday, 0); break;
      // Day of the year counted from 1: 1 February is 31 days after 1 January and prints as 032.
      case JJJ3: put_int(buf, &n, d - jan1 + 1, 3); break;
      case JJJ: put_int(buf, &n, d - jan1 + 1, 0); break;
      case HALF: put_int(buf, &n, month > 6 ? 2 : 1, 0); break;
      case QUARTER: put_int(buf, &n, (month - 1) / 3 + 1, 0); break;
      // Weeks are counted from the one holding 1 January, which is week 1.
      case WW2: put_int(buf, &n, date_wofd_int(d) - date_wofd_int(jan1) + 1, 2); break;
      case WW: put_int(buf, &n, date_wofd_int(d) - date_wofd_int(jan1) + 1, 0); break;
      case HH2: put_int(buf, &n, t.hour, 2); break;
      case HH12_2: put_int(buf, &n, hour12, 2); break;
      case HH: put_int(buf, &n, t.hour, 0); break;
      case HH12: put_int(buf, &n, hour12, 0); break;
      case MI2: put_int(buf, &n, t.minute, 2); break;
      case MI: put_int(buf, &n, t.minute, 0); break;
      case SS2: put_int(buf, &n, t.second, 2); break;
      case SS: put_int(buf, &n, t.second, 0); break;
      // Fractions are cut, not rounded, so they never carry into the seconds: 987 milliseconds
      // print as .9, .98 or .987.
      case FRAC1: put(buf, &n, "."); put_int(buf, &n, t.millisecond / 100, 0); break;
      case FRAC2: put(buf, &n, "."); put_int(buf, &n, t.millisecond / 10, 2); break;
      case FRAC3: put(buf, &n, "."); put_int(buf, &n, t.millisecond, 3); break;
      // Blanks fill the name to 9 columns so that what follows lines up from row to row; at the
      // end of the text they are trimmed again below.
      case DAY_PADDED: {
        char padded[16];
        snprintf(padded, sizeof padded, "%-9s", day_name[dow]);
        put(buf, &n, padded);
        break;
      }
      case DAY_NAME: put(buf, &n, day_name[dow]); break;
      case DAY_NAME_LC: put(buf, &n, day_name[dow], true); break;
      case DAY_ABBR: put(buf, &n, day_name[dow], false, 3); break;
      case DAY_ABBR_LC: put(buf, &n, day_name[dow], true, 3); break;
      case DAY_TWO: put(buf, &n, day_name[dow], false, 2); break;
      case DAY_TWO_LC: put(buf, &n, day_name[dow], true, 2); break;
      case AMPM_LC: put(buf, &n, am ? "am" : "pm"); break;
      case AMPM_DOTS_LC: put(buf, &n, am ? "a.m." : "p.m."); break;
      case AMPM: put(buf, &n, am ? "AM" : "PM"); break;
      case AMPM_DOTS: put(buf, &n, am ? "A.M." : "P.M."); break;
      default: break;  // SEPARATOR: nothing
    }
  }
  // Only a width written in the format cuts the text; the width summed from the codes just pads
  // it.
  if (rec->explicit_width) tfmt_fit(buf, rec->explicit_width, rec->justify);
  else tfmt_pad(buf, rec->width, rec->justify);
  return buf;
}

// A format that does not parse, a null one included, falls back to "%9.0g", so the caller gets a
// text and no error.
char *tfmt_format_value(char *buf, const char *fmt, double x) {
  DateFormat rec;
  if (tfmt_parse(&rec, fmt) != 0) return numfmt_number_to(buf, "%9.0g", x);
  return tfmt_render(buf, &rec, x);
}

// Uses the same limits of 9 and 79 as tfmt_parse, so the format reads back with the same width.
// The longest result, such as "%td079", takes 7 bytes with its terminator; out must have room for
// 8.
char *tfmt_make(char *out, char kind, int width) {
  width = width < 9 ? 9 : width > 79 ? 79 : width;
  snprintf(out, 8, "%%t%c0%d", kind, width);
  return out;
}
