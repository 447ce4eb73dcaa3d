// Run-time errors of the Tovi machine.  Instructions set vm_status and
// return; the line is printed either at once (tovi_error_msg) or when the
// interpreter loop stops (tovi_report_error).
#include "tovi/compiler/vm/vmerror.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {
// One row of the lookup table: a status code and its fixed text, which tovi_status_message hands
// out by pointer, so callers must not free it.
struct StatusText {
  int code;
  const char *text;
};
// Rows must stay in strictly ascending code order, because the lookup is a binary search. A new
// row goes at its place by number, not at the end.
constexpr StatusText status_texts[] = {
    {2, "function returned error"},
    {601, "file not found"},
    {602, "file already exists"},
    {603, "file could not be opened"},
    {608, "file is read-only"},
    {610, "file format error"},
    {630, "web file not supported in this Nuvra"},
    {631, "host not found"},
    {632, "web file not allowed in this context"},
    {633, "web file not allowed in this context"},
    {660, "proxy host not found"},
    {662, "proxy server refused request to send"},
    {663, "remote connection to proxy failed"},
    {665, "could not set socket nonbloacking"},
    {667, "opsys refused"},
    {668, "opsys refused"},
    {669, "invalid URL"},
    {670, "invalid network port number"},
    {671, "unknown network protocol"},
    {672, "server refused to send file"},
    {673, "authorization required by server"},
    {674, "unexpected response from server"},
    {675, "server reported server error"},
    {677, "remote connection failed"},
    {678, "could not open local network socket"},
    {679, "unexpected web error"},
    {691, "I/O error"},
    {699, "insufficient disk space"},
    {3001, "incorrect number of arguments"},
    {3002, "identical arguments not allowed"},
    {3010, "attempt to dereference NULL pointer"},
    {3011, "invalid lval"},
    {3012, "undefined operation on pointer (e.g., p1>p2)"},
    {3101, "matrix found where function required"},
    {3102, "function found where matrix required"},
    {3103, "view found where array required"},
    {3104, "array found where view required"},
    {3200, "conformability error"},
    {3201, "vector required"},
    {3202, "rowvector required"},
    {3203, "colvector required"},
    {3204, "matrix found where scalar required"},
    {3205, "square matrix required"},
    {3250, "type mismatch"},
    {3251, "nonnumeric found where numeric required"},
    {3252, "noncomplex found where complex required"},
    {3253, "nonreal found where real required"},
    {3254, "nonstring found where string required"},
    {3255, "real or string required"},
    {3256, "numeric or string required"},
    {3257, "nonpointer found where pointer required"},
    {3258, "nonvoid found where void required"},
    {3259, "nonstruct found where struct required"},
    {3300, "argument out of range"},
    {3301, "subscript invalid"},
    {3302, "invalid %fmt"},
    {3303, "invalid permutation vector"},
    {3304, "struct nested too deeply"},
    {3351, "argument has missing values"},
    {3352, "singular matrix"},
    {3353, "matrix not positive definite"},
    {3360, "failure to converge"},
    {3492, "resulting string too long"},
    {3500, "invalid Nuvra variable name"},
    {3598, "Nuvra returned error"},
    {3601, "invalid file handle"},
    {3602, "invalid filename"},
    {3603, "invalid file mode"},
    {3611, "too many open files"},
    {3621, "attempt to write read-only file"},
    {3622, "attempt to read write-only file"},
    {3623, "Attempt to seek append-only file"},
    {3698, "file seek error"},
    {3900, "out of memory"},
    {3901, "macro memory in use"},
    {3930, "error in LAPACK routine"},
    {3995, "unallocated function"},
    {3996, "built-in unallocated"},
    {3997, "unimplemented opcode"},
    {3998, "stack overflow"},
};
// Runs at compile time for the static_assert below. The >= rejects a repeated code as well as one
// out of order, so a code can have one text at most.
constexpr bool sorted() {
  for (size_t i = 1; i < std::size(status_texts); ++i)
    if (status_texts[i - 1].code >= status_texts[i].code) return false;
  return true;
}
static_assert(sorted(), "status texts must be sorted by code");

// Success (0), Break (1) and anything negative print nothing, and neither do the internal states
// for a normal return, an error already printed and a silent exit.
bool prints_nothing(int code) {
  return code <= 1 || code == VM_RETURN || code == VM_REPORTED || code == VM_SILENT_EXIT;
}
}  // namespace

const char *tovi_status_message(int code) {
  if (prints_nothing(code)) return nullptr;
  // Finds the first row whose code is not below the one asked for, so a miss lands on a neighbour
  // or the end and both must be tested. For 604 it stops at 608, which differs, and the range test
  // gives "file error"; 3999 runs off the end and gets the general text.
  const StatusText *e = std::lower_bound(std::begin(status_texts), std::end(status_texts), code,
                                         [](const StatusText &s, int c) { return s.code < c; });
  if (e != std::end(status_texts) && e->code == code) return e->text;
  if (code >= 600 && code <= 699) return "file error";
  return "Nuvra returned error";
}

// The label of the running function: "<istmt>" for the statement being
// run, else its name and "()"; empty when no function runs.
static void function_label(char *out, size_t size) {
  // Set first, so that the early return leaves a valid empty string.
  out[0] = 0;
  if (!vm_function) return;
  char istmt[40];
  tovi_istmt_name(istmt, sizeof istmt);
  // The statement being run is recognised by name alone, by comparison with the name
  // tovi_istmt_name supplies.
  if (strcmp(vm_function->name, istmt) == 0) snprintf(out, size, "<istmt>");
  else snprintf(out, size, "%s()", vm_function->name);
}

// Prints one traceback entry for the running function. A nonzero flag shows the code, read from
// vm_status and not passed in, so the status must be set before the call; zero shows a dash. For
// 3200 in f the entry reads "f():  3200  conformability error", with the label right-aligned in 24
// columns.
void tovi_traceback_line(const char *message, int flag) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  char label[48];
  function_label(label, sizeof label);
  // A failing built-in takes a line of its own with the code and message, and the function that
  // called it follows with a dash. The pieces share out_msg_buffer, so each must be output before
  // the next is formatted.
  if (vm_builtin_name) {
    if (flag) snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%24s: %5d  %s\n", vm_builtin_name,
                       vm_status, message);
    else snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%24s:     -  %s\n", vm_builtin_name, message);
    (void)out_text(out_msg_buffer);
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%24s:     -  %s", label, "function returned error");
  } else if (flag) {
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%24s: %5d  %s", label, vm_status, message);
  } else {
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "%24s:     -  %s", label, message);
  }
  (void)out_text(out_msg_buffer);
  // vm_call zeroes vm_line on entry, so a callee that fails before recording a line shows no
  // bracket.
  if (vm_line != 0) {
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, " [%d]", vm_line);
    (void)out_text(out_msg_buffer);
  }
  // The word index can be that of an operand, since some instructions advance vm_pc before they
  // fail.
  if (tovidebug && vm_code) {
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, " {%d}", (int)vm_pc);
    (void)out_text(out_msg_buffer);
  }
  (void)out_newline();
  out_flush();
  out_class = saved;
}

// For errors with their own wording. The status holds the code while the line prints, then becomes
// VM_REPORTED so that tovi_report_error does not print it again when the loop stops.
void tovi_error_msg(int code, const char *message) {
  if (vm_first_error == 0) vm_first_error = code;
  vm_status = code;
  tovi_traceback_line(message, 1);
  vm_status = VM_REPORTED;
}

// Runs as each failing frame ends. If g called by f fails with 3200, g's line shows 3200 and the
// status becomes VM_CALLEE_ERROR; that stops f's loop, whose line then shows a dash.
int tovi_report_error() {
  if (vm_status == VM_REPORTED) {
    vm_status = VM_CALLEE_ERROR;
    return 0;
  }
  const char *text = tovi_status_message(vm_status);
  // Silent statuses stay unchanged, so a Break passes up through the callers without a line.
  if (!text) return 0;
  // VM_CALLEE_ERROR is never recorded as the first error, as it says only that something deeper
  // failed.
  if (vm_first_error == 0 && vm_status != VM_CALLEE_ERROR) vm_first_error = vm_status;
  const int flag = vm_status == VM_CALLEE_ERROR ? 0 : 1;
  tovi_traceback_line(text, flag);
  vm_status = VM_CALLEE_ERROR;
  return 0;
}
