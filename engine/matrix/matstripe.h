// Row and column stripes of named matrices: the element (equation,
// time-series operator, name), the stripe objects beside each matrix, the
// text form of a name and its parser, lookup by name, abbreviation and
// equation, and the text of a whole stripe.
#pragma once
#include <cstddef>
#include <cstdint>

struct tsop;

constexpr int STRIPE_TEXT_MAX = 33;  // characters of an equation or a name

struct StripeElement {
  char eq[36];    // empty: no equation; "_": an equation given but empty
  int32_t kind;   // 0 named; 1 no name of its own (default name); else invalid
  char op[20];    // canonical operator text without the final dot
  char name[36];
};
static_assert(sizeof(StripeElement) == 96);

// ---- objects and defaults ------------------------------------------------
StripeElement *stripe_create(const char *name, int type, int32_t n);
StripeElement *stripe_reuse(const char *name, int mattype, bool columns, int32_t n);
// The row or column stripe of the matrix (name, mattype); null when absent.
StripeElement *stripe_of(const char *name, int mattype, bool columns, int32_t *n);
[[nodiscard]] int stripe_set_default1(const char *name, int mattype, bool columns,
                                      const char *prefix);
[[nodiscard]] int stripe_set_default(const char *name, int mattype);
// One user stripe (rows or columns) of source to destination; nothing when
// name and side are equal.  950.
[[nodiscard]] int stripe_copy_user(const char *dst, bool dst_columns, const char *src,
                                   bool src_columns);
// Prefixed names: the source's column stripe as the destination's rows and
// its row stripe as the columns (through "1<>2" when they are one matrix);
// one stripe chosen per side.  On failure the destination is dropped, 950.
[[nodiscard]] int stripe_copy_transposed(const char *dst, const char *src);
[[nodiscard]] int stripe_copy_one(const char *dst, bool dst_columns, const char *src,
                                  bool src_columns);
// Both stripes of a prefixed source to a prefixed destination (a missing
// source stripe removes the destination's).  On failure the destination is
// dropped and 950 returned.
[[nodiscard]] int stripe_copy_both(const char *dst, const char *src);

// ---- element access --------------------------------------------------------
const char *stripe_get_eq(const StripeElement *s, int32_t i);
const char *stripe_get_op(const StripeElement *s, int32_t i);
// Static buffer for default names.
const char *stripe_get_name(const StripeElement *s, int32_t i, const char *prefix);
// The name without prefix into buf (48 bytes); buf.
const char *stripe_name(const StripeElement *s, int32_t i, char *buf);
// Kind, equation, operators and name of element i; without a stripe kind 0,
// empty texts and "_i".  550 for an unknown kind.
[[nodiscard]] int stripe_get_parts(const StripeElement *s, int32_t i, int32_t *kind,
                                   const char **eq, const char **op, const char **name);
// The names of n elements into consecutive 33-byte slots (empty for an
// element of another kind than 0).
void stripe_names_out(const StripeElement *s, int32_t n, char *slots);
// Setting one part; a null or "_" equation clears it; operator and name set
// kind 0.
void stripe_elem_set_eq(StripeElement *e, const char *eq);
void stripe_elem_set_op(StripeElement *e, const char *op);
void stripe_elem_set_name(StripeElement *e, const char *name);
void stripe_elem_set(StripeElement *e, const char *eq, const char *op, const char *name);
void stripe_set(StripeElement *s, int32_t i, const char *eq, const char *op, const char *name);
void stripe_set_eq(StripeElement *s, int32_t i, const char *eq);
// Merges a parsed source element into dst; 550 for a source of another kind.
[[nodiscard]] int stripe_elem_merge(StripeElement *dst, const StripeElement *src);
int32_t stripe_find_cons(const StripeElement *s, int32_t n);
bool stripe_has_tsops(const StripeElement *s, int32_t n);

// ---- parsing, comparing and finding ----------------------------------------
[[nodiscard]] int stripe_parse_name(const char *text, StripeElement *e, bool silent,
                                    bool eq_only);
bool stripe_text_compare(const char *value, const char *text, int mode);
bool stripe_eq_compare(const StripeElement *e, const char *eqtext, int mode);
// 0 equal, 1 different, 550 for elements of an unknown kind.
int stripe_elem_compare(const StripeElement *a, const StripeElement *b, int mode, bool eq_only);
[[nodiscard]] int stripe_find(const StripeElement *s, int32_t n, const char *text, int mode,
                              bool silent, int32_t *index);
[[nodiscard]] int stripe_find_range(const StripeElement *s, int32_t n, const char *text,
                                    bool silent, int32_t *first, int32_t *last);
[[nodiscard]] int stripe_eq_range(const StripeElement *s, int32_t n, const StripeElement *e,
                                  bool silent, int32_t *first, int32_t *last);
[[nodiscard]] int stripe_eq_range_text(const StripeElement *s, int32_t n, const char *text,
                                       bool silent, int32_t *first, int32_t *last);
[[nodiscard]] int stripe_eq_range_num(const StripeElement *s, int32_t n, int32_t k, bool silent,
                                      int32_t *first, int32_t *last);

// ---- text output -------------------------------------------------------------
// part 0 equations, 1 names, 2 full names.  1000 when the text does not fit.
[[nodiscard]] int stripe_names_text(const StripeElement *s, int32_t n, int part, bool brackets,
                                    bool quoted, size_t size, char *buf);

// ---- stripes and variable lists -------------------------------------------------
// Elements for list elements first..end-1 of the parsed variable list: the
// equation given, the element's operators, the variable's name; with
// constant one more element "_cons".
void stripe_from_varlist(StripeElement *out, const char *eq, int32_t first, int32_t end,
                         bool constant);
// Resolves each element's name to a variable.  In list mode every element
// takes the next position of the parsed variable list with its operators
// attached ("_cons" and empty names leave variable 0); otherwise vars_out
// (and ops_out, when given) receive the variable numbers (-1 missing when
// allowed, 0 for "_cons") and operators.  111, 103, 550 or the lookup's code.
[[nodiscard]] int stripe_resolve_vars(const StripeElement *s, int32_t n, bool list_mode,
                                      bool allow_missing, tsop *ops_out, int32_t *vars_out,
                                      bool *any_op);
[[nodiscard]] int stripe_to_varlist(const StripeElement *s, int32_t n, bool allow_missing,
                                    bool *any_op);

// ---- the extended macro functions -------------------------------------------
enum : int {
  MAT_ROWNAMES,
  MAT_COLNAMES,
  MAT_ROWEQ,
  MAT_COLEQ,
  MAT_ROWFULLNAMES,
  MAT_COLFULLNAMES,
};
// Reads a matrix name from the tokenizer and writes the stripe text of kind
// which into out (a line buffer).
[[nodiscard]] int matrix_stripe_text(char *out, int which);
// The same lookup on a given text, each element's name (part 0
// equations, 1 names, 2 full names) written separately into buf (size
// bytes) with one pointer per element in names (room for max); *count the
// elements written.  The automation server's name methods read through it.
[[nodiscard]] int mat_names_list(const char *text, const char **names, int32_t max, char *buf,
                                 size_t size, bool columns, int part, int32_t *count);
