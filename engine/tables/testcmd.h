// The Wald test command after an estimation: a specification turned into
// rows of the user matrix "Rr" (kept between calls for accumulate, and
// what mat_put_rr fills), and the F or chi-squared statistic of R b = r;
// after anova, term lists go to the term test.
#pragma once

// _test [spec] [, accumulate notest constant common minimum matvlc(name)].
[[nodiscard]] int test_cmd();

// The statistic of the rows of the user matrix "Rr" against the posted b
// and V, printed and left in r() and the numbered slots.  minimum reduces the coefficient set
// first; matvlc (null or empty: none) receives scale x R V R'.
[[nodiscard]] int test_statistic(bool minimum, const char *matvlc);
