// What the compiler needs of the tovi command's statement runner: the phase
// of the running command, the two rules of the lexer on further lines, the
// line reader with Tovi's prompts, and the two jumps out of a statement.
#pragma once
#include <cstddef>

// 1 while the tovi command reads input, 2 while the compiler runs, 3 while
// the machine executes, -1 between.
extern int tovi_phase;
// The lexer may read further lines to complete a statement.
extern unsigned char tovi_continuation_ok;
// In interactive input a continuation line `end` ends the statement.
extern unsigned char tovi_end_ends;
// The compiler's source line number (1 at the start of each compilation).
extern int tovi_source_line;

// Thrown by tovi_lex_eol_error to the tovi command, which abandons the
// statement with the code.
struct tovi_eol_jump {
  int code;
};

// Where further lines come from: null reads the interpreter's current
// source; a test puts a scripted source here.  The source copies the next
// line into buffer (size bytes) and returns true at the end of the input.
using tovi_line_source_fn = bool (*)(char *buffer, size_t size);
extern tovi_line_source_fn tovi_line_source;

// Reads one line into buffer (size bytes) with the prompt ": " (first) or
// "> "; true at the end of the input.  Counts the source line.
bool tovi_read_line(char *buffer, size_t size, bool first, bool newline_first);

// A statement needs another line and none may or can be read: prints
// "unexpected end of line" (3000) or the standard message of 612 and
// throws tovi_eol_jump.
[[noreturn]] void tovi_lex_eol_error(int code);

// A Break found while compiling: prints "--Break--" and abandons the
// compilation with result 1.  Outside the compiler phase it returns.
void tovi_compile_break();

// The form of the running tovi command: 1 `tovi` statement, 2 `tovi` alone,
// 3 `tovi:` statement, 4 `tovi:` alone.
extern int tovi_mode;
// True while the interactive Tovi prompt waits for a statement.
extern bool tovi_at_prompt;

// The handler of the tovi command.
[[nodiscard]] int tovi_cmd();
// Runs one input line: a preprocessor line, or its statements one after
// another (a failing one ends the line).  skip_on_error skips the block to
// its `end`; close_rule prints the closing rule after an error.
[[nodiscard]] int tovi_run_line(const char *line, bool skip_on_error, bool close_rule);
// A line beginning with "tovi", "help" or "#": runs the engine command it
// names.
[[nodiscard]] int tovi_preprocess(const char *line, bool skip_first, bool skip_on_error,
                                  bool close_rule);
