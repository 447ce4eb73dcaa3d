// Scalar runs of the Tovi machine: a stretch of instructions over real
// 1 x 1 values carried out on doubles, without a value made per literal or
// per operation, and handed back to the loop where an instruction needs
// the values themselves.
#pragma once
#include "tovi/compiler/vm/vm.h"

// Carries out instructions from vm_pc while every operand is a real 1 x 1
// array (or a real array read or stored by a scalar subscript), with the
// same results, truth register, stores, jumps and poll steps as the
// instructions themselves.  Returns with vm_pc on the first instruction it
// did not carry out, which the loop then runs itself, and the values the
// run still held pushed onto the stack as those instructions would have
// left them; or with vm_status 1 when a poll found Break.  With real given
// (the caller takes a real scalar result as a double), an op_return of a
// new real scalar puts it there and ends the run with status 10000.
void vm_scalar_run(vm_real_result *real);
