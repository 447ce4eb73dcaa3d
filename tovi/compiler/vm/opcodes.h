// The instruction handlers of opcodes 0 to 156 and their dispatch table.
// A handler is entered with vm_pc on the opcode word and leaves it on the
// instruction's last word.
#pragma once
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vm.h"

using vm_handler = void (*)();

// The handlers the loop calls itself.
void op_argc();
void op_store(bool pop);
void op_check_matrix();
void op_check_scalar();
// The call of a function in a frame slot, which a scalar run makes too,
// taking a real scalar result as a double (see vm_call).
void op_call_local();
void vm_call_local(vm_real_result *real);
// Adds d to the first element of a real array in place (3102, 3103, 3253,
// 3204 for an empty value).
void vm_add_in_place(tovi_value *v, double d);

// The machine's handles of functions for the lookup cache of opcode 138:
// a handle is a 32-bit index, never an address, so that code keeps one word.
int32_t vm_function_handle(tovi_value *f);
tovi_value *vm_function_of_handle(int32_t handle);
