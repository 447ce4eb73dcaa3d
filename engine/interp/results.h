// Stored results r(), e(), s() and the pending returns of a running
// program: the fast slots and the named objects that hold them, the lookup
// that expressions and macro references go through, and the hand-over of a
// program's pending returns to r() when its source ends.
#pragma once
#include <cstddef>
#include <cstdint>

// Find codes: the object kinds of a scalar, a local macro and a matrix.
enum : int { RES_ABSENT = 0, RES_NUMBER = 15, RES_STRING = 3361, RES_MATRIX = 9 };
// Which store: 3 r(), 4 pending returns, 5 e(), 6 s().
enum : int { RES_R = 3, RES_RETURN = 4, RES_E = 5, RES_S = 6 };

// Object kinds of the stored results.  A matrix is three objects: its
// values, row names and column names.
enum : int {
  RES_RNUM = 20, RES_RSTR = 21, RES_RMAT = 22, RES_RROWS = 23, RES_RCOLS = 24,
  RES_ENUM = 25, RES_ESTR = 26, RES_EMAT = 27, RES_EROWS = 28, RES_ECOLS = 29,
  RES_SSTR = 30,
};
// Pending returns of local level L live under L plus these offsets.
enum : int {
  RETPEND_NUM = 64, RETPEND_STR = 128, RETPEND_MAT = 192, RETPEND_ROWS = 256, RETPEND_COLS = 320,
};

constexpr int RES_FAST_SLOTS = 20;
constexpr int RES_NAME_SIZE = 33;

// Bits of the r() flags.
enum : uint8_t {
  RRET_FAST = 1,     // the fast slots are in use
  RRET_OBJECTS = 2,  // r() may have named objects
};

struct ResStore {
  int32_t rcount = 0;
  char rnames[RES_FAST_SLOTS][RES_NAME_SIZE] = {};
  double rvalues[RES_FAST_SLOTS] = {};
  uint8_t rflags = 0;
  int32_t ecount = 0;
  char enames[RES_FAST_SLOTS][RES_NAME_SIZE] = {};
  double evalues[RES_FAST_SLOTS] = {};
  // A bit for the first two characters of each e() slot name since the
  // slots were last emptied: a name whose bit is clear is in no slot.
  uint64_t emask = 0;
};
extern ResStore res_store;

// The last result found: kind 0 none, 1 r() fast slot, 2 e() fast slot,
// 3 named number, 4 named string, 5 named matrix.
enum : int {
  CUR_NONE = 0, CUR_RSLOT = 1, CUR_ESLOT = 2, CUR_NUM = 3, CUR_STR = 4, CUR_MAT = 5,
};
struct ResCursor {
  int kind = CUR_NONE;
  int slot = 0;
  const void *payload = nullptr;
};
extern ResCursor res_cursor;

// Results class of the running program: 0 none (also at the console and in
// do-files), 1 rclass, 2 sclass, 3 eclass.  The program runner sets it for
// the program it starts and puts the caller's back at its end.
enum : uint8_t { RCLASS_NONE = 0, RCLASS_R = 1, RCLASS_S = 2, RCLASS_E = 3 };
extern uint8_t prog_results_class;

// ---- r() ----------------------------------------------------------------
// Posts a number: a free fast slot, else a named object.  Commands clear r()
// before posting, so no earlier result of the name is looked for.  950
// after the store's message when the number cannot be kept.
[[nodiscard]] int rret_setnum(const char *name, double value);
// Posts a text; the empty text stores nothing.  950 as above.
[[nodiscard]] int rret_setstr(const char *name, const char *text);
// Overwrites the value of a fast slot of that name; returns the find code.
int rret_replacenum_slot(const char *name, double value);
void rret_drop(const char *name);
void rret_clear();
void rret_clear_all();
// Turns the fast slots into named numbers; 950 (nothing changed) when one
// cannot be made.
[[nodiscard]] int rret_spill();
int rret_find(const char *name);
// Fast slot i: false past the count or while the slots are not in use.
bool rret_slot(int i, const char **name, double *value);

// ---- e() ----------------------------------------------------------------
[[nodiscard]] int eret_setnum(const char *name, double value);
[[nodiscard]] int eret_setstr(const char *name, const char *text);
[[nodiscard]] int eret_replacenum(const char *name, double value);
[[nodiscard]] int eret_replacestr(const char *name, const char *text);
void eret_drop(const char *name);
[[nodiscard]] int eret_spill();
// A new estimation: the posted estimates, every e() result and the legacy
// "S_E_" globals, scalars and matrices.
void eret_clear();
// While set (a by-loop of a built-in command), eret_clear puts the objects
// of the results it clears aside (obj_retire) instead of deleting them, for
// the next group's fit to take back as it posts the same results; the
// ones not taken back go at the next clear and when it is unset.  Returns
// the previous setting.
bool eret_keep_between(bool on);
void eret_clear_values();
void eret_clear_estimates();
// Sets the "S_E_" global name to text as macro_set does, or adds it as
// macro_put does when put is set (the caller knows there is none).  Since
// e() was cleared no "S_E_" global exists: while no global has been made
// since but by this function, one of a name not set here needs no look-up.
[[nodiscard]] int eret_set_se_global(const char *name, const char *text, bool put = false);
int eret_find(const char *name);
bool eret_slot(int i, const char **name, double *value);
// The numeric e() result, else the system missing value.
double eret_getnum(const char *name);
// The string e() result cut to size - 1 characters, else the empty text.
char *eret_getstr(const char *name, char *buf, size_t size);

// e() results that keep legacy globals in step (texts of at most 244
// characters; buffers of at least 245 bytes).
[[nodiscard]] int eret_set_vcetype(const char *text);
[[nodiscard]] int eret_add_vcetype(const char *text);
char *eret_get_vcetype(char *buf);
[[nodiscard]] int eret_set_clustvar(const char *text);
void eret_drop_clustvar();
char *eret_get_clustvar(char *buf);
[[nodiscard]] int eret_set_nclust(int32_t n);
void eret_drop_nclust();
char *eret_get_nclust(char *buf);
char *eret_get_prefix(char *buf);

// ---- s() ----------------------------------------------------------------
[[nodiscard]] int sret_setstr(const char *name, const char *text);
void sret_clear();
int sret_find(const char *name);

// ---- pending returns of the running level -------------------------------
[[nodiscard]] int retpend_setnum(const char *name, double value);
[[nodiscard]] int retpend_setstr(const char *name, const char *text);
void retpend_drop(const char *name);
void retpend_clear();
int retpend_find(const char *name);

// ---- lookup -------------------------------------------------------------
// Looks name up in the store which; returns the find code and remembers
// what it found for the res_found_ readers.  Any other which finds nothing.
int res_find(int which, const char *name);
// The number found last, else the system missing value.
double res_found_num();
// The result found last as text into buf (size bytes): a number as
// "%18.0g" with a decimal point and no surrounding blanks, a string cut to
// size - 1 characters, "matrix" for a matrix, empty otherwise.
char *res_found_text(char *buf, size_t size);
// The string found last, or null.
const char *res_found_str();
// The number found last, or its string read as a real number; true when
// there is no number.
bool res_found_parse(double *out);
void res_cursor_reset();

// True when an object of kind exists (kind 0 names none).
bool res_kind_any(int kind);
// True when e(sample) is there: an estimation is posted and the data hold
// its sample marker.
bool eret_has_sample();

// The names of one list (1 scalars, 2 macros, 3 matrices, 4 functions) of
// the store which (3, 5 or 6), joined by blanks, into buf (a line buffer).
// 1000 when they would not fit in a command line.
[[nodiscard]] int res_namelist(int which, int list, char *buf);

// ---- the parse state kept between by-groups -----------------------------
// The parsed variable list as object "symbol" (kind 3): the group count,
// the group bounds and the variable numbers; 950 when no room.
[[nodiscard]] int cmd_symbol_save();
// Reads it back into the parsed list; both counts 0 when there is none.
void cmd_symbol_restore();
void cmd_symbol_drop();

// ---- end of a source ----------------------------------------------------
// Drops the locals of the current level; for an rclass program replaces
// r() by the level's pending returns (by nothing when there are none); and
// drops the matrices, scalars, value labels and postfiles named by the
// temporary names issued since mark.
void source_end_cleanup(int32_t mark, int results_class);
