* One usable observation: _regress and matrix accum say "no observations" as they return 2000, the other estimators "insufficient observations"; a matrix accum with importance weights no longer lets a later command skip the check
drop _all
set obs 6
generate x1 = _n
generate yr = mod(_n,2)
generate g = cond(_n == 1, 1, 2)
generate w = cond(_n == 1, 1, -1)
* each command with one usable observation, and with none (@ stands for
* the range or condition)
foreach c in "_regress yr x1 @" "_regress yr x1 @, means" "_regress yr x1 @, robust" "_regress yr x1 @, noconstant" "matrix accum A = x1 @" "matrix accum A = x1 @, deviations" "correlate yr x1 @" "_logit yr x1 @" "_probit yr x1 @" "_ologit yr x1 @" "_oprobit yr x1 @" "_mlogit yr x1 @" "_rmcoll yr x1 @" {
  foreach r in "in 1" "if x1 > 6" {
    local line : subinstr local c "@" "`r'"
    capture noisily `line'
    display "`line': " _rc
  }
}
* importance weights that sum to 0 over two observations
capture noisily _regress yr x1 [iw=w] in 1/2
display _rc
capture noisily matrix accum A = x1 [iw=w] in 1/2, deviations
display _rc
* under by, the one-observation group is skipped with the message as text
sort g
by g: _regress yr x1
* the accumulation with importance weights allows any sample, but only for
* itself: the estimators after it still refuse a single observation
matrix accum A = x1 [iw=w] in 1/2
display r(N)
capture noisily _logit yr x1 in 1
display _rc
capture noisily _ologit yr x1 in 1
display _rc
