// The console line reader: assembles each interactive command line from the
// key queue (prompt, function keys, silent commands, Review history, echo)
// or takes it from the do-file being read, and runs the console directives
// #delimit and #review.
#pragma once
#include <cstddef>

// Result of read_command_line and console_get_line when the console input
// has ended and no line was typed: the buffer is empty, and the caller ends
// the session as "exit, clear" would.  Every later call returns it again.
constexpr int CONSOLE_EOF = -1;

// The function-key texts stored at start-up: F1 "help ", F2 "#review;",
// F3 "describe;", F7 "save ", F8 "use "; none for the others.
const char *fkey_default_text(const char *name);

// What the reader needs of the interpreter, reached through hooks so that
// the console stands alone.  Each defaults to nothing except fkey_text.
struct ConsoleHooks {
  // Appends a line to the Review history (typed 1 for console lines).
  void (*review_add)(const char *text, int typed) = nullptr;
  // Copies history entry n (0 the most recent) into dst, at most len - 1
  // characters; false and dst empty when there is no such entry.
  bool (*review_get)(int n, char *dst, size_t len) = nullptr;
  // The text of the global macro name ("F1" .. "F10"), none when undefined.
  // Defaults to the start-up texts of the function keys.
  const char *(*fkey_text)(const char *name) = fkey_default_text;
  // True while a do-file is being read at the console level.
  bool (*dofile_open)() = nullptr;
  // Reads the do-file's next logical line into buf (at most max bytes with
  // the terminator) under its delimiter mode; returns its length.
  int (*dofile_read_line)(char *buf, int max) = nullptr;
  // Sets the do-file's delimiter mode: true semicolon, false line end.
  void (*dofile_set_semicolon)(bool semicolon) = nullptr;
  // Writes a typed line to the command log when one is open.
  void (*cmdlog_write)(const char *line) = nullptr;
  // Tab: the text to insert at the caret (caret bytes into text) into out,
  // at least 34 bytes; none leaves Tab a blank.
  void (*complete)(const char *text, char *out, int caret) = nullptr;
};
extern ConsoleHooks console_hooks;

// The command-line buffer the reader writes into: the interpreter gives its
// own; until then the reader's, of the maximum command length.
void console_set_line_buffer(char *buf, int size);
char *console_line();

// Set when the line just read began with the byte 255 (a silent command):
// no prompt before the next line, no echo, no Review entry.
extern bool silent_line;

// Reads one command line into the command-line buffer and returns its length
// after trailing blanks are cut (0 for an empty line; CONSOLE_EOF at the end
// of input).  from_file takes the line from the open do-file; pass_other_hash
// lets a "#" line that is no directive through; newline_before_prompt asks
// for a newline before the prompt when the buffer holds a previous line;
// prompt false reads without one.
int read_command_line(int max_length, bool from_file, bool pass_other_hash,
                      bool newline_before_prompt, bool prompt = true);
// One raw line: prompt, then keys up to Enter, Review entry and echo.
int console_get_line(int max_length, bool from_file, bool newline_before_prompt,
                     bool prompt = true);
// 0 when the line was taken as a directive (or refused with "Unknown
// #command"), 1 when it goes on as an ordinary line.
int console_hash_directive(const char *line, bool from_file, bool pass_through);
// The next key from the queue mapped to the console's key codes.
int key_read();
// Size of the buffer fkey_expand fills (307 characters and the terminator).
constexpr int FKEY_BUF = 308;
// The expansion of function key code 351..360 into buf (FKEY_BUF bytes):
// its macro text, a final ";" turned into Enter (10); empty when undefined.
void fkey_expand(char *buf, int code);
// The prompt text: ". " unless a command reading its own lines (the matrix
// language's ": " and "> ") puts another for the duration.
extern const char *console_prompt_text;
// Prints the prompt in the input class (a newline first with newline).
void console_prompt(bool newline);
// True while the reader waits for the keys of a line after its prompt.
extern bool console_at_prompt;

// The Command window's line buffer: begin over a buffer of size bytes
// (capacity size - 1); put stores a byte when it fits and counts it unless
// it is NUL; put_silent counts every byte.  Both return the length.
void cmdline_begin(char *buf, int size);
int cmdline_put(int ch);
int cmdline_put_silent(int ch);
