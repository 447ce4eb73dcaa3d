// The term form of tests after anova: the numerator and error term lists
// of a specification, and the symbolic display of the linear combinations
// of the parameters that each design column takes part in.
#pragma once
#include <string>

struct AnovaDesign;
struct AnovaTermSet;

// Reads the specification in the tokenizer: flags[0] the symbolic option,
// flags[1] set when there are no terms.  198, 111, 147 or 0.
[[nodiscard]] int anova_test_parse(const AnovaDesign *d, unsigned char flags[2], AnovaTermSet *num,
                                   AnovaTermSet *den);
// Shows each design column's label and combination ("H" of the terms, or
// "L" without terms).  0, 1 when interrupted, or a code.
[[nodiscard]] int anova_symbolic_show(const AnovaDesign *d, const AnovaTermSet *num);
// The combination of parameters r0.. with coefficients x[0..m-1], as shown.
std::string anova_combination_text(const double *x, int m);
