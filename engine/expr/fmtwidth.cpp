// Display-format widths: the width and justification of a valid format of
// any kind, and the string format that shows a text (a missing value, a
// label) in a field as wide as that format.
#include "engine/expr/fmtwidth.h"

#include <cstdio>
#include <cstring>

#include "engine/expr/datefmt.h"

// Reads up to three digits; false when there are none.
static bool read_digits(const char **pp, int *value) {
  const char *p = *pp;
  int v = 0, n = 0;
  while (n < 3 && *p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    ++n;
  }
  *pp = p;
  *value = v;
  return n > 0;
}

// Width and justification (1 right, -1 left; centred counts as right) of a
// valid display format; false for an invalid one.
static bool fmt_width_just(const char *text, int *width, int *just) {
  if (!text || text[0] != '%' || strlen(text) > 48) return false;
  const char *p = text + 1;
  if (p[0] == 'd' || p[0] == 't' || ((p[0] == '-' || p[0] == '~') && (p[1] == 'd' || p[1] == 't'))) {
    DateFormat rec;
    if (tfmt_parse(&rec, text) != 0) return false;
    *width = rec.width;
    *just = rec.justify < 0 ? -1 : 1;
    return true;
  }
  int j = 1;
  bool centred = false;
  if (*p == '-') {
    j = -1;
    ++p;
  } else if (*p == '~') {
    centred = true;
    ++p;
  }
  int w;
  if (!read_digits(&p, &w) || w < 1 || w > 244) return false;
  *width = w;
  *just = j;
  if (p[0] == 's' && !p[1]) return true;
  if (centred) return false;
  if (p[0] == 'x' && !p[1]) return w == 21;
  if ((p[0] == 'H' || p[0] == 'L') && !p[1]) return w == 8 || w == 16;
  if (*p != '.' && *p != ',') return false;
  ++p;
  int d;
  if (!read_digits(&p, &d) || d >= w) return false;
  char kind = *p++;
  if (kind != 'e' && kind != 'f' && kind != 'g') return false;
  if (kind != 'e' && *p == 'c') ++p;
  return *p == 0;
}

char *numfmt_strfmt(const char *format, char *out, int mode) {
  int width, just;
  if (!fmt_width_just(format, &width, &just)) {
    memcpy(out, "%9s", 4);
    return out;
  }
  int n = mode == -1 ? -width : mode == 0 ? width * just : width;
  snprintf(out, 8, "%%%ds", n);
  return out;
}
