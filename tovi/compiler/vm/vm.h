// The Tovi machine: the interpreter loop over a function's word code, the
// calling sequence with its saved registers, the structure constructor,
// and the stack operations that instructions and built-ins share.
#pragma once
#include <cstdint>

#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vmregs.h"

// Calls deeper than this end with status 3998 instead of exhausting the
// native stack: every Tovi call is one native call of tovi_execute.
constexpr int TOVI_CALL_DEPTH_MAX = 2000;

// Where a caller that keeps real scalars as doubles (a scalar run) takes a
// result that is a new real 1 x 1 temporary: given is set and x holds it,
// and the value itself is never made.  The caller stands for it exactly as
// for the value that would have replaced the arguments.
// kept is set with given when the callee ran as one scalar run from its
// first instruction, with no call that might have changed a value: every
// value the caller's frame holds then keeps its type and shape.
struct vm_real_result {
  double x;
  bool given;
  bool kept;
};

// Runs function on the stack with its nargs arguments on top; on return the
// result replaces the arguments (status 0), on failure the frame is gone
// (vm_top one below it) and the status tells why.  With real given, a
// result that is a new real scalar may come back in it instead: the
// arguments are then gone and nothing replaces them.
void tovi_execute(tovi_value *function, int nargs, vm_real_result *real = nullptr);
// The calling sequence of a call instruction: registers saved, poll steps
// before and after, the callee run (a structure definition builds
// instances instead).  real as for tovi_execute.
void vm_call(tovi_value *callee, int nargs, vm_real_result *real = nullptr);
// Builds a structure matrix of a definition from 0 to 2 dimension arguments.
void vm_struct_construct(tovi_value *definition, int nargs);

// One poll step: the shared counter, the message poll at `pollrate`, and
// status 1 when Break is pending.  True on Break.
bool vm_poll_step();

// Pushes a value (one more reference); when the stack is full the status is
// 3998, nothing is pushed, and a value nobody holds is freed.  False then.
inline bool vm_push(tovi_value *v) {
  if (vm_top + 1 >= vm_stack_end) {
    vm_status = 3998;
    if (v->refs <= 0) tovi_release_target(v);
    return false;
  }
  *++vm_top = v;
  ++v->refs;
  return true;
}
// The value in frame slot s, or null with status 3997 for a slot the frame
// does not have: code from a file is not trusted to stay inside its frame.
inline tovi_value *vm_frame_slot(int32_t s) {
  if (s < 0 || vm_frame + s > vm_top) {
    vm_status = 3997;
    return nullptr;
  }
  return vm_frame[s];
}
// True when the instruction at vm_pc has len words inside the block; else
// status 3997.
inline bool vm_fits(int64_t len) {
  if (len < 1 || vm_pc + len > vm_words) {
    vm_status = 3997;
    return false;
  }
  return true;
}

// Drops the top (one reference less, released at 0).
inline void vm_drop() { tovi_unref(*vm_top--); }
// Drops n entries from the top.
void vm_drop_n(int n);
// Replaces the top n entries by r (r gains its reference first).
void vm_replace(int n, tovi_value *r);

// Pushes of new anonymous values (the built-ins' push operations).
bool tovi_push_empty();
bool tovi_push_empty_string();  // a new 0 x 0 string
bool tovi_push_real(double x);
bool tovi_push_int(int64_t i);
bool tovi_push_string(const char *text, int32_t length);
bool tovi_push_null();

// Dispatch entry e (0 to 594): an instruction handler for e up to 156,
// else the built-in of opcode e - 156 with argc arguments.
void vm_dispatch(int entry, int argc);
