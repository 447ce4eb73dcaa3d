// Date display formats.  The element layouts come with the date functions;
// until then no date format parses, and values show as plain numbers.
#include "engine/expr/datefmt.h"

#include <cstdio>

int tfmt_parse(DateFormat *rec, const char *text) {
  (void)rec;
  (void)text;
  return 1;
}

char *tfmt_format_value(char *buf, const char *fmt, double x) {
  (void)fmt;
  snprintf(buf, 512, "%9g", x);
  return buf;
}
