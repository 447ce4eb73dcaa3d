// The line pipeline, the interpreter's inner loop: fetch the next command
// line from the running program, the do-file being read or the console,
// execute it (expansion, command word, dispatch) and report its rc; with
// the per-command timing behind `set rmsg`.
#pragma once
#include <cstdint>

// Interpreter state of the pipeline.
extern unsigned char cmd_busy;      // 1 while a line executes
extern int cmd_last_rc;             // rc of the line just executed
extern unsigned char cmd_expanded;  // the line was macro-expanded
extern double cmd_last_elapsed;     // seconds of the last line under rmsg
extern bool cmd_input_ended;        // the console input has ended

// A point in time: monotonic milliseconds, and the local clock time and
// date when asked for (hour 0 otherwise).
struct time_rec {
  int64_t ticks;
  int hour, minute, second, day, month, year;
};
extern time_rec cmd_rmsg_start;     // ticks -1 when not timed

// Puts the next line into the command-line buffer and makes it the parse
// string: 0 with a line ready, 1 when the source has no more lines (or a
// Break is pending while a do-file is read).  newline_before_prompt asks
// the console for a newline before its prompt.
int cmd_fetch_line(bool from_source, bool newline_before_prompt);
// The look of a source's line loop before it fetches a line: true when a
// Break is pending, whenever it came, and the source then ends with 1 (a
// termination request ends the program first).  Nothing but the console's
// fetch and capture clears the flag, so a Break is never lost between lines.
bool cmd_break_at_fetch();
// As cmd_fetch_line: the line's first byte after its leading blanks, or
// null where cmd_fetch_line returns 1.
const char *cmd_fetch_text(bool from_source, bool newline_before_prompt);
// Executes the line in the buffer: 1 to go on, 0 when the current source
// must stop (exit, or the engine is shutting down).
int cmd_execute_line();
// Prints the outcome of the line: the rc link, and the timing under rmsg.
void cmd_report_rc(const time_rec *start);
// Where lines come from: 4 a program, 3 a do-file, 2 batch mode without a
// do-file, 1 the console.
int cmd_source();
// One line for a caller with its own line loop (level: the cmd_source
// value it recorded); 1 when there is none, else 0.
int cmd_read_source_line(int level, int max, bool newline_before_prompt);

// True when the line, after capture, noisily and quietly prefixes, begins
// with forvalues, foreach or while; the tokenizer position is kept.
bool prefix_scan_loop();

void time_now(time_rec *rec, bool with_date);
// Whole seconds and hundredths from start to end, rounded to the nearest
// hundredth.
void time_elapsed(const time_rec *start, const time_rec *end, int *seconds, int *hundredths);
double time_since(const time_rec *start, const time_rec *now);

// Hash of a text, to tell whether expansion changed a line.
uint32_t txt_hash(const char *text);
