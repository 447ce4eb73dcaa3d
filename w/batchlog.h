// The log of a batch run: its name, formed from the command given on the
// command line, and the file, attached to the Results stream for the run.
#pragma once
#include <cstddef>

constexpr size_t BATCH_PATH_SIZE = 504;

// The log's full path, its descriptor (-1 when none is open), and the job's
// name: the do-file named by the command, else the whole command.
extern char batch_log_path[BATCH_PATH_SIZE];
extern int batch_log_fd;
extern char batch_job_name[BATCH_PATH_SIZE];

// Forms the log's name into path (size bytes): "nuvra.qtag" with markup,
// "nuvra.log" without, or, when the command is "do" or "run" and a file
// name (optionally in double quotes), that file's last component cut at its
// first "." with ".qtag" or ".log".  Sets batch_job_name.  Returns 1 when
// the command is empty or blank, else 0.
int batch_log_name(char *path, size_t size, const char *command, bool markup);

// Opens the batch log in the current directory, created and truncated, and
// attaches it to the Results stream as a Qtag or plain-text log.  0 when it
// is open; 1 after the start-up message "/b specified with no command" or
// "unable to open `PATH'".
[[nodiscard]] int batch_log_open(const char *command, bool markup);

// Closes the batch log's descriptor (the end of a batch run).
void batch_log_close();

// A batch log whose write came up short stops there.  This says so once,
// "file PATH I/O error on write", on the Results stream (for the other
// logs) and on standard error, since the log was where the job's results
// went; the job's exit status is then 1 (batch_log_lost).
void batch_log_look_for_lost();
bool batch_log_lost();
