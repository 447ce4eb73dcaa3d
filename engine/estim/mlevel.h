// The level-1 and integration steps of the multilevel latent-variable
// program: _vuduze_fl (generalised-linear responses), _vuduze_ord (ordinal
// responses), _vuduze_lnu (one point of the recursive integration) and
// _vuduze_nom, with the lookups of the "HG_" variable macros they share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MatrixView;

[[nodiscard]] int vuduze_fl_cmd();
[[nodiscard]] int vuduze_ord_cmd();
[[nodiscard]] int vuduze_lnu_cmd();
[[nodiscard]] int vuduze_nom_cmd();

// The words of a list option: blanks and commas separate them.
std::vector<std::string> mlevel_words(const char *text);
// The element, or the system missing value outside the matrix.
double mat_el_or_missing(const MatrixView *view, int32_t row, int32_t col);
// The nearest integer to a count or index element; 198 after "invalid
// NAME" when the element is missing or beyond 32 bits.
[[nodiscard]] int mlevel_el_int(const MatrixView *view, const char *name, int32_t row, int32_t col,
                                int32_t *out);
// The variable named by the global macro: its index, or minus the return
// code ("Global macro NAME missing", 198; the lookup's code for a name
// that is no variable).
int gl_var_from_macro(const char *name);
// The macro name prefix followed by a, b and c in decimal (negative ones
// left out), looked up as gl_var_from_macro.
int gl_var_indexed(const char *prefix, int a, int b, int c);
