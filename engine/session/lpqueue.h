// Sending a document to the printer queue with `lp`: the queue is the one
// PRINTER names; the document goes through a pipe to `lp -d QUEUE`, which
// is started as an argument vector, never through a shell.
#pragma once
#include <sys/types.h>

struct LpJob {
  pid_t pid = -1;  // lp's process
  int fd = -1;     // the pipe's end that takes the document
};

// The queue PRINTER names when it is set and an executable lp is on PATH;
// null otherwise (then nothing is sent anywhere).
const char *lp_queue();
// Starts lp -d queue reading from the pipe; false when it cannot start.
[[nodiscard]] bool lp_start(LpJob *job, const char *queue);
// Ends the document: true when lp printed it.  Given up, lp is stopped
// before it sees the end of the document, so that nothing half-written
// is printed.
bool lp_finish(LpJob *job, bool give_up);
