// Date display formats.  The element layouts come with the date functions;
// until then no date format parses, and values show as "%9.0g" shows them.
#include "engine/expr/datefmt.h"

#include "engine/output/numfmt.h"

int tfmt_parse(DateFormat *rec, const char *text) {
  (void)rec;
  (void)text;
  return 1;
}

char *tfmt_format_value(char *buf, const char *fmt, double x) {
  DateFormat rec;
  if (tfmt_parse(&rec, fmt) != 0) return numfmt_number_to(buf, "%9.0g", x);
  // No element layout renders yet: a parsed format shows the number too.
  return numfmt_number_to(buf, "%9.0g", x);
}
