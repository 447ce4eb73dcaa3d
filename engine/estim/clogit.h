// _clogit, the conditional (fixed-effects) logistic regression with its
// replay, and _clogit_lf, which evaluates its likelihood, gradient, second
// derivatives and scores at given coefficients without posting anything.
#pragma once

[[nodiscard]] int clogit_cmd();
[[nodiscard]] int clogit_lf_cmd();
