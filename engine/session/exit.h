// The exit routine: tears down what the start-up stages built, and once per
// process saves the user's state, ends the graph machinery, releases the
// temporary-file slot and, when an update waits, starts the executable swap.
#pragma once
#include <cstddef>

// Set by `update swap` when a downloaded executable is to be installed at
// exit; the folder that holds the executables, ending in "/".
extern unsigned char eng_swap_pending;
constexpr size_t ENG_SWAP_DIR_SIZE = 500;
extern char eng_swap_dir[ENG_SWAP_DIR_SIZE];

// The executables of a swap, all in the swap directory: the program, the
// downloaded new program and the backup copy that installs it.
inline constexpr const char *SWAP_EXE_NAME = "nuvra";
inline constexpr const char *SWAP_BIN_NAME = "nuvra.bin";
inline constexpr const char *SWAP_OLD_NAME = "nuvra_old";

// The steps the exit routine runs, as a table so that each can be replaced.
struct EngExitOps {
  void (*postfiles_close)();   // write out and close open postfiles
  void (*tovi_stop)();         // shut the matrix language down
  void (*sersets_drop)();      // drop all sersets
  void (*results_flush)();     // flush the Results stream and its logs
  void (*prefs_save)();        // save preferences and window placements
  void (*graphs_close)();      // end the current graph, close graph windows
  void (*gph_spill_close)();   // close and delete the graph spill file
  void (*tmp_marker_erase)();  // release this session's temporary slot
  int (*swap_exit)();          // start the backup copy for the swap
  void (*fonts_delete)();      // delete the text panes' fonts and brushes
  void (*end_process)(int code);
};
extern EngExitOps eng_exit_ops;
// The table as the engine fills it.
extern const EngExitOps eng_exit_ops_default;

// Ends the engine.  The staged teardown runs every time; the rest only the
// first time.  Returns, except when a swap is pending or code is 900 (the
// data area was lost): then the process ends with the code.  Logs stay open.
void eng_exit(int code);
// The same teardown for the automation server, without the graph steps;
// the first time it always ends the process with the code.
void eng_exit_process(int code);

// Ends the program on a termination request (SIGTERM) as `exit` does: the
// session's temporary files are removed, the exit routine runs and the
// batch log is closed; the process then ends by the signal's default
// action.  Called from the poll or the key wait, never returns.
[[noreturn]] void eng_terminate();
// Ends the program on a termination request that no poll took up in time:
// runs from the watchdog's signal handler (Break handling, w/pump.h) with
// async-signal-safe calls only, writes out the logs' buffers and removes
// the session's temporary files, and ends by the signal.  With can_wait it
// returns instead when it interrupted a log operation, to be called again.
void eng_terminate_now(bool can_wait);

// Starts the backup copy with "/u" and the swap directory: 0 when it was
// started, else 700 after its message.
[[nodiscard]] int update_swap_exit();
// In the backup copy: puts the downloaded program in place of the program
// (through a temporary file in the same folder, renamed over it), deletes
// the download and starts the new program.  True when it was started; on
// failure prints why and leaves both executables as they were.
bool update_swap_start();
