// The names of the coefficients of an anova result, as coefficient
// references and tests read them: "_cons", or a term's variables joined by
// "*", each categorical one followed by its level in brackets ("a[2]",
// "a[1]*b[3]", "a[2]*x").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The posted coefficient that spec names after anova.  The variables of
// spec match the design's names exactly or by unique abbreviation and may
// come in any order; a continuous variable matches with or without a
// level.  0 with *col the coefficient's index, or -1 when no coefficient
// has that term and levels; 198 (printed) for a malformed spec, 111 after
// "regressor ... not found" or the ambiguous abbreviation message, 301
// (printed) without the stored design, 909 (printed) when it cannot be
// loaded.
[[nodiscard]] int est_anova_coef_col(const char *spec, int32_t *col);

// The same after manova, within one equation: *col the coefficient's index
// in each equation's block of "_b" (-1 when none), *neq the design's
// number of equations; the design's names are those of the stripe "mvn".
[[nodiscard]] int est_manova_coef_col(const char *spec, int32_t *col, int32_t *neq);

// The names of the first k coefficients of a stored design (the payload of
// an "anova" object; null for the posted one); empty when it does not load.
std::vector<std::string> est_anova_coef_names(const void *payload, int32_t k);
