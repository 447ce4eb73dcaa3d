// Tracing.  Nothing is printed until the trace output is written.
#include "engine/interp/trace.h"

void trace_enter(int footer, const char *name, const char *owner) {
  (void)footer;
  (void)name;
  (void)owner;
}
void trace_echo(const char *line, bool expanded) {
  (void)line;
  (void)expanded;
}
