// The Tovi compiler's entry: tovi_compile lays out one unit (an interactive
// statement, a function or a structure definition), runs the parts that
// compile its body, emits the prologue and pools and makes the function
// object; the single error exit that every compile error takes.
#pragma once
#include <cstdint>

// Store kind of the compiler's temporaries (the code buffer, string
// contents, token payloads), deleted together at the end of a compilation.
constexpr int TOVI_TEMP_KIND = 45;
constexpr int TOVI_UNIT_NAME_MAX = 32;

// The error exit: thrown after the message is printed, caught in
// tovi_compile, which then returns result.
struct tovi_compile_abort {
  int result;
};
// Prints the formatted message as a line in the error class and abandons
// the compilation.
[[noreturn]] void tovi_compile_fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Abandons the compilation without a message (the message was printed).
[[noreturn]] void tovi_compile_abandon();

// The state of the unit being compiled.
struct tovi_code_context {
  int32_t nargs;           // the first symbols are the arguments
  int32_t first_optional;  // index of the first optional argument, -1 none
  int32_t epilogue;        // where a return jumps
  char name[TOVI_UNIT_NAME_MAX + 1];  // empty for an interactive statement
  bool in_function;        // inside a function body
  bool function_def;       // the unit is a function definition
  int32_t block_depth;     // blocks open around the current statement
  int32_t type;            // type-table index of the unit's type
};
extern tovi_code_context tovi_ctx;

// The parts that compile a unit's body.  tovi_compile calls them through
// this record, so that a test can put stand-ins in their place.
struct tovi_unit_parts {
  void (*statement)();     // one statement at the current token
  void (*function_def)();  // a function definition at the current token
  void (*struct_def)();    // a structure definition at the current token
  void (*optimize)();      // the optimizer over the code buffer
};
extern tovi_unit_parts tovi_parts;
// The compiler's own parts (what tovi_parts holds at start).
extern const tovi_unit_parts tovi_parts_default;

void tovi_statement();
void tovi_function_def();
void tovi_struct_def();
void tovi_optimize();
// The name of a new function or structure: "%s() already exists" when the
// current program's scope has it, "%s() is built-in" for a built-in.
void tovi_check_new_name(const char *name);

// Compiles the unit at the lexer's position (the statement runner started
// the lexer on the line): 0 when a function object was made, 1 on an error
// (its message printed) or when the line is empty.
[[nodiscard]] int tovi_compile();
// Set by tovi_compile when the line held no statement (only blanks and
// comments): its 1 then is no error.
extern bool tovi_compile_empty;
// Called once a unit has been compiled while tovidebug is on; a place for
// a debugger to stop.  It does nothing.
void tovi_debug_hook();
