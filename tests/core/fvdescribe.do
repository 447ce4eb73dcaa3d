* fvdescribe: levels and shares, interactions in order, weights, operators, refusals
drop _all
set obs 4
generate x = 1
replace x = 2 in 3
replace x = 5 in 4
fvdescribe i(x)
display r(N) " " r(term1_nlevels) " " r(term1_level3) " " r(term1_mean1) " " r(term1_mean3) " " r(k_fac)
generate y = _n
fvdescribe y y if x < 5
display "`r(term1_type)' `r(term2_varname)' " r(term2_mean) " " r(k_var) " " r(N)
drop _all
set obs 3
generate a = 1
replace a = 2 in 3
generate b = 2 in 1
replace b = 1 in 2/3
fvdescribe i(a*b)
display r(term1_nlevels) " `r(term1_type)' " r(term1_mean2)
drop _all
set obs 2
generate x = _n - 1
generate w = 2 * _n - 1
fvdescribe i(x) [fw=w]
display r(sum_w) " " r(term1_mean1) " " r(term1_mean2)
fvdescribe i(x) [w=w]
use fvdescribe.panel.dta, clear
fvdescribe L.x x
display "`r(term1_varname)'|" r(term1_mean) "|" r(term2_mean) "|" c(k)
fvdescribe x, implicit
capture noisily fvdescribe i(x), implicit
display _rc
capture noisily fvdescribe i(id*x) i(t), implicit
display _rc
replace x = 1.5 in 2
capture noisily fvdescribe i(x)
display _rc
replace x = 2^31 in 2
capture noisily fvdescribe i(id*x)
display _rc
capture noisily fvdescribe
display _rc
capture noisily fvdescribe i(id) in 1
display _rc
capture noisily fvdescribe i(id) if id > 5
display _rc
capture noisily fvdescribe i(id) [fw=1.5]
display _rc
