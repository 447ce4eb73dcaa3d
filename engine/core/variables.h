// The variable table's names: lookup by exact name or unambiguous prefix,
// the checks and defaults of adding a variable, scratch variables, and the
// removal of zero-variance variables from a cross-product matrix.
#pragma once
#include <cstdint>

// Set when ordinary code adds a variable whose name begins with "__"; the
// do-file and program runner saves, clears and tests it.
extern bool var_temp_added;

// Lookup modes: 0 the name must be new, any other an existing variable;
// VAR_NEW_OK (added to the mode) also accepts a new name.
constexpr int VAR_MUST_BE_NEW = 0;
constexpr int VAR_EXISTING = 1;
constexpr int VAR_NEW_OK = 10;

// A variable number (1-based), k + 1 for an acceptable new name, or the
// negated return code after its message: -198 invalid name, -110 already
// defined, -111 ambiguous abbreviation, not found or no variables.  Callers
// pass no_abbrev as !varabbrev.
[[nodiscard]] int var_lookup(const char *name, int mode, bool no_abbrev);
// True when a is a prefix of b (the empty text is a prefix of everything).
bool txt_isprefix(const char *a, const char *b);

// Adds a variable of the storage type at the end: checks the name (not while
// the internal-add flag is set), reserves the column, gives it the default
// format and no labels.  0, or the printed return code (198 invalid name,
// 110 already defined, 900 or a repartition code).
[[nodiscard]] int var_add(const char *name, int type);
// True when an ordinary var_add accepts the name as far as the name itself
// goes (length, characters, reserved words, storage-type words), whether or
// not a variable has it already.  Prints nothing.
bool var_name_addable(const char *name);
// Adds the scratch variable "_delete" as internal code does; its number or
// the negated code.  A failure is remembered and given again at once unless
// force; type 0 forgets it and returns 0.
int var_add_delete(int type, bool force);
// Exchanges the names of variables a and b (1-based).
void var_swapnames(int a, int b);
// Adds a variable called name (the name of variable pos, so no name check)
// of the type, keeping variable pos's label, which lives under that name;
// then room for the scratch observation.  0, or the printed code (the
// variable removed again when the room is refused).
[[nodiscard]] int var_add_keeplabel(int pos, const char *name, int type);
// The default display format of a storage type into dst (49 bytes).
void var_default_format(char *dst, int type);

// Exact searches: the number of the first (last) variable of that name, 0
// when none.
int var_index(const char *name);
int var_index_last(const char *name);
// Exact search with checks: -198 invalid name, -111 no variables or not
// found; noisy prints the message first.
int var_indexchk(const char *name, bool noisy);

// Removes row and column i of a square matrix of doubles (leading dimension
// matsize, rows and columns 0 to last); returns last - 1.
int mat_drop_rowcol(double *matrix, int i, int last);
// The variables of the variable-list result belong to rows and columns 1, 2,
// ... of the matrix.  Each whose diagonal element is zero is removed (with a
// note); the names of the others go to names_out (33 bytes each).  Returns
// the number of variables left.
int var_drop_zero_variance(double *matrix, char (*names_out)[33]);
