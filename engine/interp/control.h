// Control flow of the command language: if and else, while, forvalues,
// foreach, continue and the block command "{".  Lines of a false branch or
// of the rest of a body are read past with the executing flag off; loops
// run inside stored programs, and a loop typed at the console or read from
// a do-file is first stored whole as a temporary program.
#pragma once
#include <cstdint>

// The block and loop state, saved and put back by each source frame.
struct ctl_state {
  unsigned char executing;
  unsigned char last_if;       // condition of the most recent if
  unsigned char in_loop;       // a loop body runs (continue needs one)
  unsigned char loop_control;  // 0 none, 1 continue, 2 continue, break
  int32_t foreach_depth;
  char foreach_list[40];       // macro holding the innermost foreach list
  int32_t foreach_offset;      // offset of its next item
};

extern unsigned char ctl_last_if;
extern unsigned char ctl_in_loop;
extern unsigned char ctl_loop_control;
// Console and do-file loops being run as temporary programs, and blocks
// open (their lines report no rc of their own: the opening line does).
extern int32_t ctl_temp_depth;
extern int32_t ctl_block_level;

void ctl_save(ctl_state *st);
void ctl_restore(const ctl_state *st);
// Clears the loop state for a new source (the executing flag stays).
void ctl_clear_loop();

// Command handlers.
[[nodiscard]] int if_cmd();
[[nodiscard]] int while_cmd();
[[nodiscard]] int else_cmd();
[[nodiscard]] int forvalues_cmd();
[[nodiscard]] int foreach_cmd();
[[nodiscard]] int continue_cmd();
[[nodiscard]] int block_cmd();

// Runs the lines of a block up to its closing brace, the parse string
// standing after the "{" (current form); the block's rc.
[[nodiscard]] int block_run();
[[nodiscard]] int block_run_old();
// The last non-blank character of text is "{".
bool line_ends_with_brace(const char *text);
// The first "{" outside quotes, parentheses and brackets, or null (with
// report, after "{ required").
const char *find_open_brace(const char *text, bool report);
// 198 for a brace that is not at the end, 100 "{ required" for none.
int brace_error(const char *text);
// The part of the innermost foreach list not yet reached ("" when none).
const char *foreach_rest();
