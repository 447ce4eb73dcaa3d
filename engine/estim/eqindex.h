// Equations and outcomes of the posted results: resolving an equation
// written as a name or as #k, the outcome columns of a multiple-outcome
// model ("_bv" values, "_bn" names and labels) and the columns of an
// equation in "colnames".
#pragma once
#include <cstddef>
#include <cstdint>

// 0 and the equation's 0-based index for a name of "_bn" or #k (1 <= k <=
// the number of equations; without equation names there is one); -1 when
// it cannot be resolved.
int est_eq_index(const char *eq, int32_t *index);

// "_bn" with the value label of variable var (1-based) for each outcome
// value of "_bv" (empty for a value without a label).  Nothing when var has
// no value label or "_bv" has no columns; 950 when it cannot be stored.
[[nodiscard]] int est_outcome_labels(int var);
// The label of outcome column col into buf: its "_bn" name when not empty,
// else its "_bv" value in %8.0g without blanks when not missing, else "#"
// and col + 1.
const char *est_outcome_name(int32_t col, char *buf, size_t size);
// The outcome column a user's text names: #k (k from 1), a name of "_bn",
// or a value of "_bv"; EST_LAST_OUTCOME for the last; -1 when none.
constexpr int EST_LAST_OUTCOME = 2048;
int est_outcome_index(const char *text);
// The index of a name in "_bn" (EST_LAST_OUTCOME for the last element,
// except for result classes 7 and 9); -2 when "_bn" is missing, the text
// is too long or not found; -1 for a malformed quoted name.
int est_outcome_by_name(const char *text);
// The columns of equation k (from 0) of "colnames": false with *first its
// first column and *last the first after it; true when there is no such
// equation.
bool est_eq_cols(int k, int32_t *first, int32_t *last);
