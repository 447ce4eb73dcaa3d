// Tracing of programs (`set trace on`): the echo of each traced line, the
// separator lines where programs begin and end, the timing lines of
// `set tracetime`, and the profiler's accounting of time per program.
#pragma once
#include <cstdint>
#include <string>

// A time as whole seconds and microseconds.
struct trace_time {
  int64_t sec = 0;
  int32_t usec = 0;
};

// Echoes a traced line; expanded marks its "=" form after expansion.
void trace_echo(const char *line, bool expanded);
// The separator (and timing line) where a source begins (leaving 0) or
// ends (1); name is null for do-files, owner null or empty when none.
void trace_enter(int leaving, const char *owner, const char *name);
// "READING" for a do-file, name alone, or owner "." name.
std::string trace_label(const char *owner, const char *name);

void tracetime_start();
void tracetime_report(const char *owner, const char *name);
trace_time time_add(trace_time a, trace_time b);
trace_time time_sub(trace_time a, trace_time b);
// "%d" seconds, ".", "%06d" microseconds.
std::string time_print(trace_time t);

// Charges seconds to program owner.name in the profiler's object (ended
// counts one completed call).  4050 when that object is missing.
[[nodiscard]] int profile_add(const char *owner, const char *name, double seconds, bool ended);
// What the source frame calls while the profiler is on: the time since the
// last mark goes to the program named (null: nobody), and the mark moves.
void profile_mark(const char *owner, const char *name, bool ended);
// The owner of the calling program when a member call starts a stored
// program (the class system sets it while the profiler is on, because the
// current owner is the called class by then); empty: the current owner.
// The next program start uses it and empties it.
extern char profile_class[33];
