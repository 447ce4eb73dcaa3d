// The automation server's methods without the bus: command execution, the
// free test and its pending waits, the utilities, and the readers of macros,
// scalars, stored results, matrices and the dataset.  Each method gives a
// (status, value) record; the bus adaptor in frontend/editors only converts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Statuses of a reply.  87 and 14 are the platform codes of a bad argument
// and of memory that cannot be had; 170 says the engine is busy.
enum : int32_t {
  OLE_S_OK = 0,
  OLE_NO_MEMORY = 14,
  OLE_BAD_ARG = 87,
  OLE_BUSY = 170,
  OLE_E_FAIL = -2147467259,
};

// The storage-type codes that the type methods report.
enum NuvraVariableTypes : int {
  vstDouble = 255,
  vstFloat = 254,
  vstLong = 253,
  vstInt = 252,
  vstByte = 251,
  vstString = 244,
  vstUndef = 0,
};

// The kinds a value takes; OLE_EMPTY is also the NULL text.
enum : int {
  OLE_EMPTY,
  OLE_STR,
  OLE_DBL,
  OLE_I32,
  OLE_U8,
  OLE_BOOL,
  OLE_ARR_DBL,
  OLE_ARR_STR,
  OLE_ARR_U8,
  OLE_ARR_I32,
  OLE_ARR_VAR,  // one value per item in items (several variables' data)
};

struct OleValue {
  int kind = OLE_EMPTY;
  bool wrapped = false;  // each array item goes out wrapped in a variant
  std::string s;         // engine text (Windows-1252)
  double d = 0;
  int32_t i = 0;  // also the byte and the boolean
  std::vector<double> dv;
  std::vector<std::string> sv;
  std::vector<unsigned char> bv;
  std::vector<int32_t> iv;
  std::vector<OleValue> items;
};

struct OleReply {
  int32_t status = OLE_S_OK;
  OleValue value;
};

// One argument as the bus delivered it (its kind is the method's).
struct OleArg {
  std::string s;  // engine text
  int64_t n = 0;  // any integer argument
  double d = 0;
};

// The methods of the object: the interface's in their dispatch-id order
// (1 to 51), then the four cell operations, which have no dispatch id.
// Each has its name, the bus types of the arguments (s text, i long, u
// unsigned long, q unsigned short, d double), their names separated by
// blanks, and the call.
struct OleMethod {
  const char *name;
  const char *args;
  const char *arg_names;
  OleReply (*call)(const OleArg *args);
};
constexpr int OLE_DISPATCH_COUNT = 51;
constexpr int OLE_METHOD_COUNT = OLE_DISPATCH_COUNT + 4;
extern const OleMethod ole_methods[OLE_METHOD_COUNT];

// The longest command either command method takes, after trimming.
constexpr size_t OLE_COMMAND_MAX = 8192;
// The reply size the bus carries; an array whose reply would be larger is
// refused with 14 before it is built.  Tests lower it.
extern int64_t ole_reply_limit;
// Called once per finished wait with 1; the adaptor sends the signal.
extern void (*ole_on_finish)(int no_command);

// ---- filters of DoCommand ------------------------------------------------------
// word begins with minimum and full begins with word (bytes, with case).
bool ole_is_abbrev(const char *word, const char *minimum, const char *full);
// "program define" and a name (abbreviations down to "pro de").
bool ole_is_program_define(const char *command);
// The first word abbreviates "input" (down to "inp").
bool ole_is_input(const char *command);
// Leading and trailing white space removed.
std::string ole_trim(const char *text);

// ---- command execution, the free test, utilities ------------------------------------
OleReply ole_do_command(const char *command);
OleReply ole_do_command_async(const char *command);
// Nothing queued, no line executing.
bool ole_engine_free();
// One more pending wait; its signal comes at the first tick that finds the
// engine free.
void ole_free_event();
// The 10 ms timer's work: when the engine is free, one signal per pending
// wait and the timer stops.
void ole_free_tick();
int ole_pending_waits();
void ole_set_break();
void ole_show(int mode);
// The object's final release: the exit flags and the server's exit.
void ole_release();
// Drops pending waits and their timer (a test's clean slate).
void ole_reset();

// ---- readers ----------------------------------------------------------------------
OleReply ole_macro_value(const char *name);
OleReply ole_scalar_type(const char *name);
OleReply ole_scalar_numeric(const char *name);
OleReply ole_scalar_string(const char *name);
OleReply ole_return_type(const char *name);
OleReply ole_return_numeric(const char *name);
OleReply ole_return_string(const char *name);
OleReply ole_matrix_data(const char *name, bool wrapped);
OleReply ole_matrix_names(const char *name, bool columns, bool wrapped);
OleReply ole_matrix_dim(const char *name, bool columns);

OleReply ole_variable_data(int64_t var, int64_t first, int64_t last, bool wrapped);
OleReply ole_variable_data_by_name(const char *name, int64_t first, int64_t last, bool wrapped);
OleReply ole_variables_data(int64_t var1, int64_t var2, int64_t first, int64_t last, bool wrapped);
OleReply ole_variables_all_data(int64_t first, int64_t last, bool wrapped);
// The cell operations outside the bus interface.
OleReply ole_cell_numeric(int64_t var, int64_t obs);
OleReply ole_cell_numeric_by_name(const char *name, int64_t obs);
OleReply ole_cell_string(int64_t var, int64_t obs);
OleReply ole_cell_string_by_name(const char *name, int64_t obs);
