// The built-in command dispatcher: the command word of the current line is
// matched by minimum abbreviation against the ordered command table, group
// by first character, and the chosen entry's handler runs.
#pragma once
#include <cstdint>
#include <span>

// A command handler reads its arguments through the tokenizer and returns
// a return code.
using CmdHandler = int (*)();

// One entry of the command table.  A version bound of 0 is no bound.
struct CmdEntry {
  const char *name;           // full name, compared case-sensitively
  uint8_t minlen;             // fewest leading characters that select it
  int16_t from_version = 0;   // exists only from this version (times 100)
  int16_t before_version = 0; // exists only before this version
  CmdHandler handler = nullptr;  // null while the command is not written
};

// Code returned by a command whose handler is not written yet.
constexpr int CMD_NOT_WRITTEN = 9990;
// Says, in the error class, that name is not written yet; the caller's
// class is kept.  Returns CMD_NOT_WRITTEN.
int cmd_not_yet(const char *name);

// Interpreter state read and set around dispatch.
extern char cmd_word[33];               // the command word, at most 32 characters
extern unsigned char executing;         // 0 while control flow reads past lines
extern unsigned char cmd_shutting_down; // every line becomes an exit
extern unsigned char cmd_exit_app;      // the current exit ends the application
extern unsigned char cmd_leave_source;  // the current source stops after this line
extern int32_t cmd_counter;             // dispatched commands, 1 to 2,147,483,646

// Counts one dispatched command in cmd_counter (after the largest comes 1):
// what each dispatch does, and what a command that runs the later groups of
// a by-loop itself does for each of them.
inline void cmd_count_dispatch() { cmd_counter = cmd_counter >= 2147483646 ? 1 : cmd_counter + 1; }

// Copies word, cut to 32 characters, into cmd_word.
void cmd_set_word(const char *word);

// A command whose whole effect is in place marks it so before it returns 0
// (a file saved, a dataset loaded, a variable made): a Break that came
// meanwhile then leaves its 0 standing, since it did the work, and waits
// for the next line: the source loop takes it before its next line (the
// source ends with 1), as it takes any Break pending there; the console's
// fetch or a capture clears it.  A prefix whose command did so passes it
// on.
void cmd_mark_whole();
// rc, having marked the work whole when it is 0.
inline int cmd_whole(int rc) {
  if (rc == 0) cmd_mark_whole();
  return rc;
}

// How a command ends, whatever ends it (its own code, a Break, a
// termination, a std::bad_alloc from anywhere inside it): its unwinding
// leaves the source stack (src_depth, prog_running, prog_name and the rest
// of the frame), the preserve stack, the output level, the file macros
// (S_FN, S_FNDATE, the pending recent name), the change count, the sort map
// and list and the records as they were before it, or as its own failure
// says it leaves them.  So:
// - state that outlives the handler is put back by a guard object (OutQuiet
//   and the prefixes' guards) or in a step that runs however the one before
//   it ended (run_source's closing steps, source_end); never only on a
//   normal return;
// - once a command has committed its work (a file renamed into place, a
//   dataset loaded, a snapshot written), nothing after asks the heap: the
//   bookkeeping uses fixed buffers or room reserved before the first change,
//   so that work done is never answered as failed;
// - a stop path (a Break, a termination, a failure's undo) asks the heap for
//   nothing either;
// - the steps after the handler (the termination check, the pending gather,
//   the trace) run inside cmd_dispatch's guard, like the handler.
// The guards this rests on, each putting its state back however its scope
// ends (a throw included): SourceSteps (a source's closing steps and its
// frame), LevelBack (the output level a prefix set), OutQuiet (the output
// threshold), BreakSwitch (Break handling switched on or off), CurrentRun
// (the pool's run a thread works for), TermHold (a run's hold on a
// termination request) and PollLocal (the poll's counter a loop holds).
//
// A refusal of the heap is said once, as 909, and never taken for a Break
// (only a Break answers 1):
// - where it is found it is said there: cmd_memory_refused() for a
//   std::bad_alloc caught (the dispatcher's own catch for one that leaves
//   a handler), err_report(909) where a command's own request failed;
// - a kernel that hands its refusal back as a code (the pool's runs, whose
//   pool_report says only an internal error, the index sorts, a failed
//   scan of the order) returns 909 unsaid, and its caller passes the code
//   on through cmd_said(), which says a 909 and passes any other code as
//   it is;
// - a code once said goes up as it is: nothing above says it again or
//   turns it into another code (a refused close or write is no full disk).
//
// Runs the command named by cmd_word, the tokenizer standing after it.
// Returns the handler's rc, 1 when it gave 0 with a Break pending and did
// not mark its work whole; 0 for an empty or comment word and, while not
// executing, for words of no block or prefix command.  A word that names no
// command prints "unrecognized command:  " and the word, and returns 199.
// A std::bad_alloc that leaves the handler or the steps after it is
// answered as cmd_memory_refused() answers it (a failed handler keeps its
// own code).
[[nodiscard]] int cmd_dispatch();
// "op. sys. refuses to provide memory" in the error class; 909.  For a
// std::bad_alloc caught where a command or a line ends.
int cmd_memory_refused();
// rc from a kernel that says nothing of its codes: a 909 said as
// cmd_memory_refused() says it, any other code (1 for a Break) as it is.
inline int cmd_said(int rc) { return rc == 909 ? cmd_memory_refused() : rc; }

// The entry that word selects under the current version and executing
// flag, or null when the word names no built-in command.
const CmdEntry *cmd_lookup(const char *word);
// True when the entry exists under the current version setting.
bool cmd_version_holds(const CmdEntry &e);

// Minimum-abbreviation match: word is a prefix of name of at least minlen
// characters (never empty).  The _ci form folds A-Z to a-z.
bool match_abbrev(const char *word, const char *name, int minlen);
bool match_abbrev_ci(const char *word, const char *name, int minlen);

// The command table, kept as data (cmdtable.cpp): the entries of one first
// character in the order of the tests, from the full table (executing) or
// the short one (block and prefix commands only).
std::span<const CmdEntry> cmd_table_group(unsigned char first, bool executing);

// Entries not reached through the table: the shell escape "!", the block
// "{" and the class-system line ".".
extern const CmdEntry cmd_shell_escape;
extern const CmdEntry cmd_block;
extern const CmdEntry cmd_class_line;
