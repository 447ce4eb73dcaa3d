// Run-time errors of the Tovi machine: the standard message of each status
// code and the lines of the traceback, printed in the error class.
#pragma once

// Raises an error whose message the caller composed: the code becomes the
// run's first error when there is none yet, its traceback line is printed
// at once, and vm_status is left at 10001 (reported).
void tovi_error_msg(int code, const char *message);
// One traceback entry for the running function: flag 1 with the status
// code, flag 0 with a dash.
void tovi_traceback_line(const char *message, int flag);
// The standard message of an error status (null for the codes that print
// nothing: 0, 1, negative, 10000 to 10002).
const char *tovi_status_message(int code);
// Reports vm_status by its standard message and leaves status 2 for every
// reported code; the pending Break code of the output layer.
int tovi_report_error();
