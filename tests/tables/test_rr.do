* one store for the constraint rows: mat_put_rr fills the user matrix Rr, _test (the matrix form) tests its rows and accumulate extends it, and matrix list Rr shows what _test built
set obs 20
generate x1 = _n
generate x2 = mod(_n * 7, 5)
generate y = x1 - x2 + mod(_n * _n, 7)
quietly _regress y x1 x2
local rss = e(rss)
local df_r = e(df_r)
* the F of x1 = 1 and x2 = 0 from the restricted fit, worked out apart
generate double yr = y - x1
quietly summarize yr
local F = ((r(Var) * (r(N) - 1) - `rss') / 2) / (`rss' / `df_r')
quietly _regress y x1 x2
_test x1 = 0
matrix C = (1, 0, 0, 1 \ 0, 1, 0, 0)
mat_put_rr C
matrix list Rr
_test
display reldif(r(F), `F') < 1e-10, r(df)
_test x1 + x2 = 2, accumulate
matrix list Rr
display r(df)
_test x1 = x2
matrix list Rr
* Rr outlives the results it was made for: its rows over other
* coefficients are neither tested nor extended
quietly _regress y x1
capture noisily _test
display _rc
capture noisily _test x1 = 0, accumulate
display _rc
capture noisily mat_put_rr C
display _rc
_test x1 = 0
matrix list Rr
