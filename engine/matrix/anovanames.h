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
// level.  0 with *col the coefficient's index; 198 for a malformed spec
// (no message), 111 after "regressor ... not found" or the ambiguous
// abbreviation message, or after "_b[spec] not found" when no coefficient
// has that term and level; 301 (printed) without the stored design, 909
// (printed) when it cannot be loaded.
[[nodiscard]] int est_anova_coef_col(const char *spec, int32_t *col);

// The names of the first k coefficients of a stored design (the payload of
// an "anova" object; null for the posted one); empty when it does not load.
std::vector<std::string> est_anova_coef_names(const void *payload, int32_t k);
