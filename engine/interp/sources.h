// Sources of command lines other than the console: do-files (do, run,
// include) and stored programs.  Running one saves the interpreter state in
// a frame, sets up the arguments, runs the fetch-and-execute loop until the
// source ends, cleans up what it left behind and restores the state.
#pragma once
#include <cstdint>

#include "engine/interp/byprefix.h"
#include "engine/interp/control.h"
#include "engine/interp/tokenizer.h"

struct txtrd;
struct prog_record;

// Sources open at once, nested.
constexpr int SRC_DEPTH_MAX = 64;

// Source types.
enum : int { SRC_DO = 0, SRC_RUN = 1, SRC_PROGRAM = 3, SRC_INCLUDE = 4 };

// Interpreter state of the sources.
extern int32_t src_depth;          // sources open (0 at the console)
extern txtrd *src_reader;          // the do-file being read, none outside do-files
extern int src_eof;                // its reader's end flag (DOFILE_END, DOFILE_TOO_LONG)
extern bool src_semicolon;         // the delimiter mode: true for ";"
extern unsigned char src_loading_ado;  // an ado-file is being loaded (keeps the owner)
extern unsigned char src_vars_added;   // variables were added inside this source

// The running program, its line position and its names.
extern unsigned char prog_running;
extern int32_t prog_line_index;
extern int32_t prog_line_count;
extern unsigned char prog_class_member;
extern unsigned char prog_class_program;
extern unsigned char prog_byable;
extern char prog_name[33];
extern char prog_owner[33];

// Output level in force when the current source started (`noisily` goes
// back to it), and the version of whoever started the current source.
extern unsigned char noisily_level;
extern int32_t caller_version;

// The interpreter state a source saves when it starts and puts back when it
// ends, with the marks from which its leftovers are cleaned up.
struct exec_frame {
  // the source
  txtrd *reader;
  txtrd *outer_reader;
  bool outer_semicolon;
  unsigned char prog_was_in_use;
  prog_record *program;      // the program this source runs, if one
  unsigned char stop_on_error;
  // position in the enclosing program
  unsigned char prog_running;
  int32_t line_index;
  int32_t line_count;
  unsigned char class_member;
  unsigned char class_program;
  unsigned char byable;
  void *outer_record;       // the enclosing program's record
  char prog_name[33];
  char prog_owner[33];
  // settings that come back when the source ends
  unsigned char trace;
  int32_t tracedepth;
  int32_t version;
  int32_t caller_version;
  unsigned char missing_modern;
  unsigned char rmsg;
  int32_t more;
  unsigned char out_level;
  unsigned char noisily_level;
  ByState by;
  ctl_state ctl;
  uint8_t results_class;     // the caller's results class
  // marks of what the source leaves behind
  int32_t tmp_name_mark;
  unsigned char cls_tmp_flag;  // the class store's temporary-name flag
  int32_t tmp_file_mark;
  int32_t preserve_mark;
  int32_t auto_restore;      // the automatic-restore hold of the caller
  unsigned char return_hold_temp;
  unsigned char vars_added;
  unsigned char gph_old_open;
};

// Runs a source to its end and returns its rc; from_class when the class
// system runs it (its return value is then kept).  190 under by.
[[nodiscard]] int run_source(int type, bool from_class);
[[nodiscard]] int source_open(exec_frame *f, int type);
// Ends the source of frame f, putting back what source_open saved; 0, or
// 909 (said) when the heap refused one of its clean-ups, which the others
// and the frame's restore then still ran past.
[[nodiscard]] int source_end(exec_frame *f, int type, bool from_class);
// Stores the rest of the current line as the positional locals 0, 1, 2...
// of the current level: 1004 when it is as long as a command line can be,
// 198 for a word that long, 950 when the store is full.
[[nodiscard]] int source_args();

// The word of an argument or list text at p (no blank there): a compound-
// or double-quoted word without its quotes, or a run up to a blank (with
// quote_ends, also up to a quote).  [*start, *end) is the word; returns the
// position after it.  Inline: a foreach loop splits one item at every pass.
inline const char *src_split_word(const char *p, bool quote_ends, const char **start,
                                  const char **end, bool *quoted) {
  *quoted = p[0] == '"' || (p[0] == '`' && p[1] == '"');
  if (*quoted) return tok_string_span(p, start, end, nullptr);
  *start = p;
  while (*p && *p != ' ' && !(quote_ends && (*p == '"' || (p[0] == '`' && p[1] == '"')))) ++p;
  *end = p;
  return p;
}

// The handlers of do, run, include and exit.
int cmd_do();
int cmd_run();
int cmd_include();
int cmd_exit();
