// Logs and the command log: the unnamed log and any number of named logs
// attached to the Results stream (Qtag markup or plain text), the command
// log of typed lines, and the `log` and `cmdlog` commands over them.
#pragma once

constexpr int LOG_OBJTYPE = 48;     // named object that holds a named log's record
constexpr int LOG_PATH_SIZE = 499;
constexpr int LOG_NAME_SIZE = 33;

// One log.  A named log's record is kept as the payload of a named object
// of kind LOG_OBJTYPE under its name; callers fetch a copy, change it and
// write it back.
struct LogRecord {
  int fd = -1;                // the open file; -1 while the log is closed
  unsigned char is_qtag = 0;  // Qtag markup, else plain text
  unsigned char is_on = 0;    // output reaches the file (not paused)
  char path[LOG_PATH_SIZE] = "";
  char name[LOG_NAME_SIZE] = "";  // empty for the unnamed log
  unsigned char lost = 0;     // a write came up short: output is missing (said once)
};

// Modes of log_open.
enum : int { LOG_NEW = 1, LOG_REPLACE = 2, LOG_APPEND = 3 };

// Opens file as the log of record (a named record under its name): a new
// file, a replacement (put in place as soon as it is open, so that it can
// be followed while it grows) or an appended one, attached to the Results
// stream.  type_given false lets the suffix ".log" or ".qtag" decide the
// type.  Returns 0, 604 (already open), the file layer's code, 603 (the
// stream takes no more logs of that type) or 950.  Messages unless quiet.
[[nodiscard]] int log_open(const char *file, int mode, LogRecord *log, bool is_qtag,
                           bool type_given, bool quiet);
// Detaches and closes the log (its buffered output written first); 606 when
// it is not open, 693 when output was lost on its way into the file (the
// log is closed all the same).  A named log's object stays for the caller
// to drop.
[[nodiscard]] int log_close(LogRecord *log, bool quiet);
// Attaches (attach true) or detaches the log's file on the Results stream,
// to its Qtag or its text log set; true on failure.  *lost (when given) as
// the stream's attach and detach say.
[[nodiscard]] bool log_attach(const LogRecord *log, bool attach, bool *lost = nullptr);

// A log whose write came up short stops there (the rest of its output is
// not written, so that the file does not go on with a gap); the paragraph
// "file PATH I/O error on write" then says so once, on the Results stream,
// and closing or querying that log returns 693.  This looks at every log,
// the command log and the batch log; the executor calls it after a command
// whenever `qstream_log_lost` is set.
void log_look_for_lost();

// The unnamed log's state: 0 none open, 1 on, 2 suspended; its file name
// when path is given.
int log_unnamed_state(const char **path);

// The command log: true while a command log is open and on.
bool cmdlog_is_on();
// Records a line typed at the console (the command's own lines excepted),
// with CR LF, while the command log is open and on.
void cmdlog_write(const char *line);

// The `log` and `cmdlog` commands: one handler, cmdlog true for the second.
[[nodiscard]] int log_cmd(bool cmdlog);
[[nodiscard]] int log_cmd_log();
[[nodiscard]] int log_cmd_cmdlog();
