// String functions of the expression language.  They never fail: bad or
// missing arguments give shorter or empty texts, or "." for numbers.
#include "engine/expr/strfuncs.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/text.h"
#include "engine/output/numfmt.h"
#include "engine/session/settings.h"

static bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ---------------------------------------------------------------------------
// Numeric results

double fn_real(const char *s) {
  char buf[STR_SLOT_SIZE];
  txt_lcopy(buf, s, sizeof buf);
  double x;
  return parse_real(txt_trim(buf), &x, true) ? sys_missing : x;
}

double fn_strpos(const char *s1, const char *s2) {
  if (!*s1) return 0;
  const char *p = strstr(s1, s2);
  return p ? (double)(p - s1 + 1) : 0;
}

double fn_indexnot(const char *s1, const char *s2) {
  size_t n2 = strlen(s2);
  for (const char *p = s1; *p; ++p)
    if (!memchr(s2, *p, n2)) return (double)(p - s1 + 1);
  return 0;
}

double fn_wordcount(const char *s) {
  int n = 0;
  for (const char *p = s; *p; ++p)
    if (*p != ' ' && (p == s || p[-1] == ' ')) ++n;
  return n;
}

double fn_fmtwidth(const char *format) {
  int w = dfmt_width(format);
  return w < 0 ? sys_missing : w;
}

// A text without "*": every "*" of the pattern takes a run.  On a mismatch
// only the last "*" is moved on by one character, which is enough for
// patterns whose other elements each match exactly one character.  Time is
// O(text length x pattern length), and the text's length for the common
// patterns.
static bool match_wild_runs(const char *text, int text_len, const char *pattern, int pattern_len) {
  int p = 0, t = 0;
  int star_p = -1, star_t = 0;  // pattern after the last "*", and where its run ends
  while (t < text_len) {
    if (p < pattern_len) {
      char c = pattern[p];
      if (c == '*') {
        star_p = ++p;
        star_t = t;
        continue;
      }
      int width = 1;
      bool any = c == '?';
      if (c == '\\' && p + 1 < pattern_len &&
          (pattern[p + 1] == '\\' || pattern[p + 1] == '?' || pattern[p + 1] == '*')) {
        c = pattern[p + 1];
        width = 2;
      }
      if (any || text[t] == c) {
        p += width;
        ++t;
        continue;
      }
    }
    if (star_p < 0) return false;
    p = star_p;
    t = ++star_t;
  }
  while (p < pattern_len && pattern[p] == '*') ++p;
  return p == pattern_len;
}

// A "*" of the pattern met where the text holds a "*" is that one
// character; met anywhere else it takes any run, the empty one included.
// With a "*" in the text, a run may not end where the next "*" meets one,
// so the walk keeps the set of pattern positions reached, advanced one text
// character at a time, following every way the stars can split the text at
// once: time O(text length x positions alive), memory O(pattern length).
bool txt_match_wild(const char *text, int text_len, const char *pattern, int pattern_len) {
  if (text_len == pattern_len && memcmp(text, pattern, (size_t)text_len) == 0) return true;
  if (!memchr(text, '*', (size_t)text_len)) return match_wild_runs(text, text_len, pattern, pattern_len);
  // meet: positions the walk has reached; run: stars taking a run.  A
  // position is listed once a step: its stamp is the step it was listed in.
  static std::vector<int> meet, run, next_meet, next_run, meet_stamp, run_stamp;
  meet.clear();
  run.clear();
  meet_stamp.assign((size_t)pattern_len + 1, -1);
  run_stamp.assign((size_t)pattern_len + 1, -1);
  auto add = [](std::vector<int> &list, std::vector<int> &stamp, int p, int t) {
    if (stamp[(size_t)p] == t) return;
    stamp[(size_t)p] = t;
    list.push_back(p);
  };
  add(meet, meet_stamp, 0, 0);
  for (int t = 0;; ++t) {
    const bool star_here = t < text_len && text[t] == '*';
    for (int p : run) add(meet, meet_stamp, p + 1, t);
    for (size_t i = 0; i < meet.size(); ++i) {
      const int p = meet[i];
      if (p < pattern_len && pattern[p] == '*' && !star_here) {
        add(run, run_stamp, p, t);
        add(meet, meet_stamp, p + 1, t);
      }
    }
    if (t == text_len) return meet_stamp[(size_t)pattern_len] == t;
    const char c = text[t];
    next_meet.clear();
    next_run.clear();
    for (int p : run) add(next_run, run_stamp, p, t + 1);
    for (int p : meet) {
      if (p == pattern_len) continue;
      char want = pattern[p];
      int width = 1;
      if (want == '\\' && p + 1 < pattern_len &&
          (pattern[p + 1] == '\\' || pattern[p + 1] == '?' || pattern[p + 1] == '*')) {
        want = pattern[p + 1];
        width = 2;
      } else if (want == '?') {
        want = c;
      }
      if (want == c) add(next_meet, meet_stamp, p + width, t + 1);
    }
    if (next_meet.empty() && next_run.empty()) return false;
    std::swap(meet, next_meet);
    std::swap(run, next_run);
  }
}

double fn_strmatch(const char *s, const char *pattern) {
  return txt_match_wild(s, (int)strlen(s), pattern, (int)strlen(pattern)) ? 1 : 0;
}

double fn_inrange_str(const char *s, const char *lo, const char *hi) {
  if (!*s) return 0;
  if (*lo && strcmp(s, lo) < 0) return 0;
  if (*hi && strcmp(s, hi) > 0) return 0;
  return 1;
}

double fn_inlist_str(const char *s, const char *const *others, int n) {
  for (int i = 0; i < n; ++i)
    if (strcmp(s, others[i]) == 0) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// String results

char *fn_string(char *dst, double x, const char *fmt) {
  dst[0] = 0;
  if (!fmt) fmt = "%9.0g";
  if (dfmt_parse(fmt, 1, nullptr)) return dst;
  // The decimal point is always a period here; strsubdp() turns it.
  char text[512];  // the formatter's buffer size
  numfmt_number_period(text, fmt, x);
  txt_lcopy(dst, txt_skip_spaces(text), STR_MAX_LEN + 1);
  return dst;
}

void fn_substr(char *s, double start, double length) {
  int len = (int)strlen(s);
  double st = is_missing(start) ? 247 : math_trunc(start);
  double n = is_missing(length) ? 246 : math_trunc(length);
  if (n > 246) n = 246;
  if (st < 0) st += len + 1;
  if (st <= 0 || st > len || n <= 0) {
    s[0] = 0;
    return;
  }
  int from = (int)st - 1;
  int count = len - from < n ? len - from : (int)n;
  memmove(s, s + from, (size_t)count);
  s[count] = 0;
}

void txt_tolower(char *s) {
  for (; *s; ++s)
    if (*s >= 'A' && *s <= 'Z') *s = (char)(*s - 'A' + 'a');
}

void txt_toupper(char *s) {
  for (; *s; ++s)
    if (*s >= 'a' && *s <= 'z') *s = (char)(*s - 'a' + 'A');
}

void txt_proper(char *s) {
  txt_tolower(s);
  for (char *p = s; *p; ++p)
    if (*p >= 'a' && *p <= 'z' && (p == s || !is_letter((unsigned char)p[-1])))
      *p = (char)(*p - 'a' + 'A');
}

void txt_ltrim(char *s) {
  const char *p = txt_skip_spaces(s);
  if (p != s) memmove(s, p, strlen(p) + 1);
}

void txt_rtrim(char *s) {
  size_t n = strlen(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  s[n] = 0;
}

void txt_itrim(char *s) {
  // Only the blanks between the first and the last non-blank character are
  // collapsed, in place.
  size_t n = strlen(s);
  size_t first = 0;
  while (first < n && s[first] == ' ') ++first;
  if (first == n) return;
  size_t last = n - 1;
  while (s[last] == ' ') --last;
  size_t out = first;
  for (size_t i = first; i <= last; ++i)
    if (s[i] != ' ' || s[out - 1] != ' ') s[out++] = s[i];
  memmove(s + out, s + last + 1, n - last);  // trailing blanks and the NUL
}

void txt_reverse(char *s) {
  size_t n = strlen(s);
  for (size_t i = 0; i < n / 2; ++i) {
    char c = s[i];
    s[i] = s[n - 1 - i];
    s[n - 1 - i] = c;
  }
}

void fn_strsubdp(char *s) {
  if (!dp) return;
  for (; *s; ++s)
    if (*s == '.') *s = ',';
}

void fn_word(char *s, double n) {
  // Only an integer index names a word; anything else (a fraction, a
  // missing value) is past the last word of any text.
  if (!(n >= -STR_MAX_LEN && n <= STR_MAX_LEN) || n != std::floor(n) || n == 0) {
    s[0] = 0;
    return;
  }
  int k = (int)n;
  int len = (int)strlen(s);
  int begin = -1, end = -1;
  if (k > 0) {
    for (int i = 0, seen = 0; i < len; ++i) {
      if (s[i] != ' ' && (i == 0 || s[i - 1] == ' ') && ++seen == k) {
        begin = i;
        end = i;
        while (end < len && s[end] != ' ') ++end;
        break;
      }
    }
  } else {
    for (int i = len - 1, seen = 0; i >= 0; --i) {
      if (s[i] != ' ' && (i == len - 1 || s[i + 1] == ' ') && ++seen == -k) {
        end = i + 1;
        begin = i;
        while (begin > 0 && s[begin - 1] != ' ') --begin;
        break;
      }
    }
  }
  if (begin < 0) {
    s[0] = 0;
    return;
  }
  memmove(s, s + begin, (size_t)(end - begin));
  s[end - begin] = 0;
}

void fn_subinstr(char *s, const char *from, const char *to, double n, bool whole_words) {
  size_t from_len = strlen(from);
  if (from_len == 0) {
    s[0] = 0;
    return;
  }
  double limit = is_missing(n) ? HUGE_VAL : math_trunc(n);
  if (limit <= 0) return;
  size_t to_len = strlen(to);
  if (to_len > STR_MAX_LEN) to_len = STR_MAX_LEN;
  // Room for a text just under the limit plus one replacement before the
  // cut back to 244 characters.
  char work[2 * STR_MAX_LEN + 2];
  size_t len = strlen(s);
  if (len > STR_MAX_LEN) len = STR_MAX_LEN;
  memcpy(work, s, len);
  work[len] = 0;
  double done = 0;
  for (size_t i = 0; i + from_len <= len;) {
    bool here = memcmp(work + i, from, from_len) == 0;
    if (here && whole_words)
      here = (i == 0 || work[i - 1] == ' ') && (work[i + from_len] == ' ' || work[i + from_len] == 0);
    if (!here) {
      ++i;
      continue;
    }
    memmove(work + i + to_len, work + i + from_len, len - i - from_len + 1);
    memcpy(work + i, to, to_len);
    len = len - from_len + to_len;
    i += to_len;
    if (len >= STR_MAX_LEN) {
      len = STR_MAX_LEN;
      work[len] = 0;
      break;
    }
    if (++done >= limit) break;
  }
  memcpy(s, work, len + 1);
}

void plural_word(char *word, const char *spec) {
  if (!spec) spec = "+s";
  if (spec[0] == '+') {
    size_t n = strlen(word);
    txt_lcopy(word + n, spec + 1, (int)(STR_MAX_LEN + 1 - n));
    return;
  }
  if (spec[0] == '-') {
    size_t n = strlen(word), k = strlen(spec + 1);
    if (k > 0 && k <= n && memcmp(word + n - k, spec + 1, k) == 0) word[n - k] = 0;
    return;
  }
  txt_lcopy(word, spec, STR_MAX_LEN + 1);
}

void plural_by_value(char *word, double n, const char *spec) {
  if (n == 1 || n == -1) return;
  plural_word(word, spec);
}

void fn_char(char *dst, double n) {
  dst[0] = 0;
  dst[1] = 0;
  if (n >= 1 && n < 256) dst[0] = (char)(unsigned char)(int)n;
}
