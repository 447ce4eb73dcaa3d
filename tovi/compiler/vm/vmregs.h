// The registers of the Tovi machine (one set for the whole engine), the
// value stack, and the encoding of the word code: opcode names and the
// length of every instruction, which stored code files rely on.
#pragma once
#include <cstdint>

struct tovi_value;

// Status codes of vm_status besides 0 (running) and the error codes.
constexpr int VM_BREAK = 1;
constexpr int VM_CALLEE_ERROR = 2;  // reported by a callee: "function returned error"
constexpr int VM_RETURN = 10000;
constexpr int VM_REPORTED = 10001;  // the failing instruction printed its line
constexpr int VM_SILENT_EXIT = 10002;

extern int vm_status;
extern int vm_first_error;
extern int vm_depth;         // call depth: 0 the interactive statement
extern int vm_nargs;
extern int vm_line;          // source line of the last line instruction, 0 none
extern int vm_version;       // version (times 100) of the running function
extern int vm_caller_version;
extern int vm_truth;         // 0/1 result of the last whole-matrix comparison
extern unsigned char vm_scope;
extern unsigned char vm_more_on_exit;        // set by setmoreonexit() during a run
extern unsigned char vm_more_on_exit_value;  // the more value to leave at the end
extern const char *vm_builtin_name;  // "name()" of the running built-in, or null
extern tovi_value *vm_function;      // the function being run, or null
extern int32_t *vm_code;             // its code block
extern int32_t vm_words;             // the block's number of words
extern int32_t vm_pc;                // word index of the current instruction

// The value stack: TOVI_STACK_SLOTS slots, vm_top at the topmost occupied
// one; the first slot is never written (an empty stack has vm_top there).
constexpr int TOVI_STACK_SLOTS = 65536;
extern tovi_value **tovi_stack;
extern tovi_value **vm_top;
extern tovi_value **vm_stack_end;
extern tovi_value **vm_frame;

// Makes the stack (true when it cannot be had) and frees it.
bool tovi_stack_alloc();
void tovi_stack_free();

// Opcodes that other layers recognise by number.
constexpr int OP_REAL_POOL = 38;
constexpr int OP_STRING_POOL = 39;
constexpr int OP_RETURN_VOID = 30;
constexpr int OP_PUSH_FUNCTION = 138;
constexpr int OP_LAST = 156;  // entries 157 onward are the built-ins

// The length in words of the instruction at code[pc], counting the opcode
// word, read from its operands where the length depends on them; 0 for an
// opcode that never occurs in valid code (0, 45-54, above 154) or when the
// instruction runs past words.
int32_t vm_instr_length(const int32_t *code, int32_t pc, int32_t words);
// How an opcode's length is read: a positive fixed length, 0 for an opcode
// outside the table, -1 opcode + name count + name, -2 opcode + operand +
// name count + name, -3 opcode + three cache words + name count + name,
// -4 the real pool, -5 the string pool.
int vm_instr_form(int32_t op);

// Forgets a function that is about to be freed wherever the machine keeps
// a handle to it (null: forget every function, after the store moved).
void tovi_vm_forget_function(const tovi_value *f);
