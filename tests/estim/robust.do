* _robust: its refusals before any variance is computed
drop _all
set obs 4
generate u = _n
generate x = _n^2
capture noisily _robust u
display _rc
capture noisily _robust u, minus(-1)
display _rc
capture noisily _robust u, variance(nosuch)
display _rc
capture noisily _robust
display _rc
generate y = _n > 2
replace y = 1 - y in 1
quietly _logit y x
capture noisily _robust u
display _rc
