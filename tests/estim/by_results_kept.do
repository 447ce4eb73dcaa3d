* results posted by each group of a by-loop are the last group's alone afterwards, listed in the order a single fit lists them, with the legacy S_E_ items, holds and failed fits around the loops
set obs 30
generate g = ceil(_n / 10)
generate x = mod(_n * 7, 11)
generate y = 2 + 0.5 * x + mod(_n * 13, 7) / 3
generate z = mod(_n * 5, 7) > 2
generate a = mod(_n, 3)
sort g
global S_E_user kept
scalar S_E_sc = 4
* The by-loop's results, then the last group's fit alone: the same lists.
quietly by g: _regress y x
ereturn list
display "[$S_E_cmd] [$S_E_depv] [$S_E_user]"
capture display S_E_sc
display _rc
quietly _regress y x if g == 3
ereturn list
* Another estimator between two loops, and a loop of another estimator.
summarize x
quietly _logit z x
quietly by g: anova y a
ereturn list
display "[$S_E_cmd] [$S_E_depv]"
quietly by g: _logit z x
ereturn list
* A hold around a loop comes back whole.
quietly _regress y x
_estimates hold h
quietly by g: _regress x y
display e(depvar) " " e(N)
_estimates unhold h
ereturn list
display "[$S_E_cmd] [$S_E_depv]"
* A loop whose last group fails leaves no results; a later loop posts again.
replace y = . if g == 3
capture noisily by g: _regress y x
display _rc
ereturn list
display "[$S_E_cmd] [$S_E_depv]"
capture noisily _regress
display _rc
quietly by g: _regress x z
ereturn list
* Each group of a loop noisily, the results of the middle ones shown.
by g: _regress x z
matrix list e(b)
matrix list e(V)
