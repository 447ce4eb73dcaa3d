* the start search of the variance: its trace lines, where it stops, its start for the fit, nolog, and the cloglog that cannot start
drop _all
set obs 40
generate id = ceil(_n / 2)
generate x = 1
generate w = 1
* pairs of unlike outcomes: the likelihood falls from rho = 0, the start is .1
generate y = mod(_n, 2)
matrix b0 = (0, 0)
_XTRENORM y x, probit i(id) w(w) b(b0) noconstant iterate(0) trace
* panels of like outcomes: it rises all the way, nine lines, the start ln(.7/.3)
replace id = ceil(_n / 8)
replace y = mod(id, 2)
_XTRENORM y x, logit i(id) w(w) b(b0) noconstant iterate(0) trace
display %12.10f ln(.7/.3)
_XTRENORM y x, cloglog i(id) w(w) b(b0) noconstant nolog iterate(0)
generate n = y * 3
_XTRENORM n x, poisson i(id) w(w) b(b0) noconstant iterate(0)
* norefine: the ancillary 20 of b is held to 14 by the first evaluation
matrix b20 = (0, 20)
_XTRENORM y x, probit i(id) w(w) b(b20) noconstant norefine iterate(0) trace
matrix list b20
* every node missing: the cloglog cannot start
replace x = -1000
replace y = 1
matrix b1 = (1, 0)
capture noisily _XTRENORM y x, cloglog i(id) w(w) b(b1) noconstant
display _rc "|`e(cmd)'|"
