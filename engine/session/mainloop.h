// The engine's main routine: start-up, the profile do-files, the command
// given on the command line, then batch completion or the interactive loop
// that fetches and executes command lines until the session ends.
#pragma once

// Session state shared by the main routine, start-up and exit.
extern int eng_stage;                       // start-up stage reached, 0 before
extern int eng_batch_mode;                  // 0 interactive, 1 batch, 2 quiet batch
extern unsigned char eng_batch_flag;        // 1 in a batch run
extern unsigned char eng_batch_nowait;      // E: no wait at the end of a batch run
extern unsigned char eng_invisible;         // I: hidden batch run, no wait
extern unsigned char eng_swap_requested;    // U: this run installs a new executable
extern unsigned char eng_gui_started;       // 1 once the menus are built
extern unsigned char eng_toplevel_running;  // 1 while a top-level line executes
extern unsigned char eng_exit_done;         // the exit routine's once-only part ran

// Type code of the named object "0" that keeps the command-line command
// while a profile do-file runs.
constexpr int ENG_PENDING_CMD_TYPE = 32;

// The line pipeline the main routine drives.  execute runs the command-line
// buffer and returns 0 after an exit request, else 1; fetch reads the next
// console line into the command-line buffer with echo and returns 1 on an
// exit request or at the end of input.
struct EngLineOps {
  int (*execute)();
  int (*fetch)();
};
extern EngLineOps eng_line_ops;

// Runs the session; argv[0] is a placeholder and is not examined.  Returns
// 1 when start-up failed, else 0.
int eng_main(int argc, char **argv);

// Run "sysprofile.do" and "profile.do" when found; with pending set the
// command in the command-line buffer survives the profile.
void run_sysprofile(int pending);
void run_profile(int pending);
