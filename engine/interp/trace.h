// Tracing of programs: the header and footer around a traced source and
// the echo of each traced line.
#pragma once

// Prints the trace header (footer 0) or footer (footer 1) of a source.
void trace_enter(int footer, const char *name, const char *owner);
// Echoes a traced line; expanded marks its "=" form after expansion.
void trace_echo(const char *line, bool expanded);
