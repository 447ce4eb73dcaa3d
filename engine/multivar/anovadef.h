// anovadef: the terms and levels of the coefficients of the last anova or
// manova, listed or returned in r().
#pragma once
#include <string>

struct AnovaDesign;
struct ManovaDesign;

[[nodiscard]] int anovadef_cmd();
// The text of coefficient j (0-based): "(a==1)*x"; the constant is
// "_cons" when shown, "1" in r().
std::string anovadef_text(const AnovaDesign *d, int j, bool show);
// The numbered list (show) or r(tid#); 0 or the code of storing r().
[[nodiscard]] int anovadef_order(const AnovaDesign *d, bool show);
// r(tn#) and r(tl#): the names of the term's variables and its levels
// ("c" for continuous).
[[nodiscard]] int anovadef_alt(const AnovaDesign *d);
// The manova listing: coefficient j past the q dependent variables' columns;
// with show and trailer, the line on the dependent variables after it.
[[nodiscard]] int anovadef_order(const ManovaDesign *d, bool show, bool trailer);
[[nodiscard]] int anovadef_alt(const ManovaDesign *d);
