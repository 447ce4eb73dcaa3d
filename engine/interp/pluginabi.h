// The contract between the engine and a plug-in (an ELF shared object named
// NAME.plugin): the callback table the engine hands to `pginit`, slot by
// slot, and the exports it looks up.  Plug-ins include this header as is;
// the table's layout must never change.
#pragma once
#include <cstddef>
#include <cstdint>

// Interface version the engine understands: majors 1 and 2.  pginit
// returns major in the low 16 bits and minor in the high 16 bits.
constexpr int NUVRA_PLUGIN_MAJOR = 2;
// Stands in the high half of the packed version, so the packed form of 2.0 is 0x00000002, or plain
// 2.
constexpr int NUVRA_PLUGIN_MINOR = 0;
// Packs both numbers into one int. Each is cut to 16 bits first, so a negative or oversized part
// cannot spill into the other half, and the shift is done on an unsigned value, where a high minor
// number cannot overflow a signed int. For example major 2 and minor 1 give 0x00010002, which is
// 65538.
constexpr int nuvra_plugin_version(int major, int minor) {
  return (int)(((uint32_t)(uint16_t)minor << 16) | (uint16_t)major);
}

// 55 slots of 8 bytes each; slot n lies at byte 8 * n.  Data slots: 18 the
// matsize setting (an int32 in the low four bytes), 24 the system missing
// value, 30 the address of the engine's Break flag; 23 and 25 are reserved.
struct nuvra_plugin_ops {
  // The print slots answer 0 to go on and 1 when the output call answers nonzero or a Break is
  // pending, so a plug-in that prints in a loop can stop on the answer.
  int (*pg_print_qtag)(const char *text);                                  // 0
  int (*pg_print_text)(const char *text);                                  // 1
  void (*pg_flush)();                                                      // 2
  // A class outside 0 to 4 is taken as plain text, not refused.
  void (*pg_set_class)(int cls);                                           // 3
  // Answers 0 with a line in buf, or 1 with buf made an empty string.
  int (*pg_read_line)(char *buf, int max);                                 // 4
  int (*pg_poll)();                                                        // 5
  int (*pg_pump)();                                                        // 6
  char *(*pg_format)(char *dst, const char *fmt, double x);                // 7
  char *(*pg_format_labeled)(char *dst, const char *fmt, double x, const void *labels);  // 8
  // The code 1, 2 or 3 picks the delimiter set; another value gives an empty string and takes no
  // token. dst needs room for a token of up to TOK_BUF_SIZE bytes, terminator included.
  char *(*pg_next_token)(char *dst, int delimiters);                       // 9
  int (*pg_macro_set)(const char *name, const char *text);                 // 10
  // A size of 0 or less leaves buf untouched and still answers 0 for a good name.
  int (*pg_macro_get)(const char *name, char *buf, int size);              // 11
  int (*pg_scalar_get)(const char *name, double *out);                     // 12
  // Does the same work as slot 53, but takes the value through a pointer, which must not be null.
  int (*pg_scalar_set)(const char *name, const double *value);             // 13
  // Kind 0 makes a dense matrix and 1 a symmetric one. The row and column bounds count from 0 and
  // are inclusive; stride is the number of doubles from one row of data to the next.
  int (*pg_matrix_store)(const char *name, int kind, const double *data, int stride, int row0,
                         int row1, int col0, int col1);                    // 14
  int (*pg_matrix_copy_out)(const char *name, double *dest, int stride);   // 15
  // Fills info with the kind (0 dense, 1 symmetric, -1 sparse), the number of stored elements, the
  // rows and the columns; four zeros mean there is no such matrix.
  void (*pg_matrix_info)(const char *name, int info[4]);                   // 16
  // Row and column count from 0 here, while slots 45 to 48 count from 1.
  int (*pg_matrix_el0)(const char *name, int row, int col, double *out);   // 17
  int32_t pg_matsize;                                                      // 18
  // The other half of slot 18: two int32 members at bytes 144 and 148 bring the next slot to byte
  // 152, which is 8 * 19. The engine fills it with 0.
  int32_t pg_matsize_high;
  double (*pg_data_get_raw)(int var, int obs);                             // 19
  // Answers the system missing value when var or obs is out of range; slot 19 makes no such test.
  double (*pg_data_get)(int var, int obs);                                 // 20
  int (*pg_nobs)();                                                        // 21
  int (*pg_nvar)();                                                        // 22
  // Filled with 0. It must stay even though it carries nothing, since removing it would move each
  // later slot down by 8 bytes.
  uint64_t pg_reserved23;                                                  // 23
  double pg_missing;                                                       // 24
  uint64_t pg_reserved25;                                                  // 25
  int (*pg_is_missing)(double x);                                          // 26
  int (*pg_var_lookup)(const char *name, int mode);                        // 27
  int (*pg_is_string_var)(int var);                                        // 28
  // Works in place on text. The width is a double so that a missing value can ask for trimming
  // alone.
  void (*pg_abbrev_name)(char *text, double width);                        // 29
  // An address, so the plug-in sees the flag change while it runs; slots 18 and 24 hold values
  // copied when the table was filled.
  int *pg_break_flag;                                                      // 30
  double (*pg_round)(double x, double y);                                  // 31
  double (*pg_sqrt)(double x);                                             // 32
  double (*pg_pow)(double x, double y);                                    // 33
  double (*pg_ln)(double x);                                               // 34
  double (*pg_exp)(double x);                                              // 35
  double (*pg_uniform)();                                                  // 36
  int (*pg_data_put_raw)(int var, int obs, double x);                      // 37
  int (*pg_vdata_put)(int i, int obs, double x);                           // 38
  int (*pg_vstr_put)(int i, int obs, const char *text);                    // 39
  int (*pg_selected)(int obs);                                             // 40
  int (*pg_first_obs)();                                                   // 41
  int (*pg_last_obs)();                                                    // 42
  int (*pg_nvars_list)();                                                  // 43
  int (*pg_print_error)(const char *text);                                 // 44
  int (*pg_matrix_get)(const char *name, int row, int col, double *out);   // 45
  int (*pg_matrix_put)(const char *name, int row, int col, double x);      // 46
  int (*pg_matrix_get_raw)(const char *name, int row, int col, double *out);  // 47
  int (*pg_matrix_put_raw)(const char *name, int row, int col, double x);  // 48
  int (*pg_vdata_get)(int i, int obs, double *out);                        // 49
  int (*pg_vdata_get_raw)(int i, int obs, double *out);                    // 50
  int (*pg_matrix_cols)(const char *name);                                 // 51
  int (*pg_matrix_rows)(const char *name);                                 // 52
  int (*pg_scalar_put)(const char *name, double x);                        // 53
  int (*pg_vstr_get)(int i, int obs, char *dst);                           // 54
};

// Has to agree with the struct above: 55 slots make 440 bytes.
constexpr int NUVRA_PLUGIN_SLOTS = 55;
// Slot n lies at byte 8 * n only if code pointers and doubles both take 8 bytes, so a platform
// where they do not is refused at compile time.
static_assert(sizeof(void (*)()) == 8 && sizeof(double) == 8, "every slot is 8 bytes");
static_assert(sizeof(nuvra_plugin_ops) == 8 * NUVRA_PLUGIN_SLOTS);
// The total size would stay 440 if two members traded places, so the offsets of chosen members are
// pinned as well.
static_assert(offsetof(nuvra_plugin_ops, pg_print_qtag) == 8 * 0);
static_assert(offsetof(nuvra_plugin_ops, pg_read_line) == 8 * 4);
static_assert(offsetof(nuvra_plugin_ops, pg_format) == 8 * 7);
static_assert(offsetof(nuvra_plugin_ops, pg_macro_set) == 8 * 10);
static_assert(offsetof(nuvra_plugin_ops, pg_matrix_store) == 8 * 14);
static_assert(offsetof(nuvra_plugin_ops, pg_matsize) == 8 * 18);
// Byte 152 also shows that the two int32 halves fill slot 18 exactly.
static_assert(offsetof(nuvra_plugin_ops, pg_data_get_raw) == 8 * 19);
static_assert(offsetof(nuvra_plugin_ops, pg_reserved23) == 8 * 23);
static_assert(offsetof(nuvra_plugin_ops, pg_missing) == 8 * 24);
static_assert(offsetof(nuvra_plugin_ops, pg_is_missing) == 8 * 26);
static_assert(offsetof(nuvra_plugin_ops, pg_break_flag) == 8 * 30);
static_assert(offsetof(nuvra_plugin_ops, pg_uniform) == 8 * 36);
static_assert(offsetof(nuvra_plugin_ops, pg_print_error) == 8 * 44);
static_assert(offsetof(nuvra_plugin_ops, pg_vdata_get) == 8 * 49);
static_assert(offsetof(nuvra_plugin_ops, pg_scalar_put) == 8 * 53);
static_assert(offsetof(nuvra_plugin_ops, pg_vstr_get) == 8 * 54);

// The exports the engine looks up; `plugin xeq` may name any other export
// of the form int f(void).
extern "C" {
using nuvra_pginit_fn = int (*)(void *ops);
using nuvra_entry_fn = int (*)();
using nuvra_call_fn = int (*)(int argc, char **argv);
}
