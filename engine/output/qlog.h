// Named logs on an output stream: a file that receives everything printed
// to the stream, as Qtag markup or as plain text, kept as a named object
// while it is open.
#pragma once

constexpr int QLOG_OBJTYPE = 48;
constexpr int QLOG_NAME_SIZE = 33;

struct QLog {
  char name[QLOG_NAME_SIZE];  // the log's name, the name of its object
  int fd = -1;
  bool qtag = true;
};

// Opens filename (created, or replaced) as a log of the current stream
// under log->name and stores the record as that name's object of kind 48.
// 0, the file layer's code after its message, 950 when the object cannot be
// made, or 1000 when the stream takes no more logs.
[[nodiscard]] int qlog_open(const char *filename, bool qtag, QLog *log);
// Detaches the log from the current stream (its buffered text written
// first unless discard) and closes the file.  The named object stays for
// the caller to drop.
void qlog_close(QLog *log, bool discard);
