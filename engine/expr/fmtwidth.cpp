// Display-format widths: the width and justification of a valid format of
// any kind, and the string format that shows a text (a missing value, a
// label) in a field as wide as that format.
#include "engine/expr/fmtwidth.h"

#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"

int numfmt_width(const char *format) {
  int w = dfmt_width(format);
  return w < 0 ? 9 : w;
}

char *numfmt_strfmt(const char *format, char *out, int mode) {
  // Centred string formats are accepted too; they count as right-justified.
  FormatSpec f;
  if (dfmt_parse(format, 13, &f)) {
    memcpy(out, "%9s", 4);
    return out;
  }
  int just = f.justify < 0 ? -1 : 1;
  int n = mode == -1 ? -f.width : mode == 0 ? f.width * just : f.width;
  snprintf(out, 8, "%%%ds", n);
  return out;
}
