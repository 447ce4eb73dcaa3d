* _clogit and _clogit_lf refusals: missing group, weights varying within a group, no variation, too few observations, by, replay after another estimator, unknown options, bad beta() and names, and sorted data out of order; nothing is left behind
drop _all
input g y x w g2
1 0 1 1 1
1 1 3 1 1
1 0 2 1 1
2 1 2 2 1
2 0 5 2 2
3 0 1 1 2
3 1 4 1 2
end
capture noisily _clogit y x
display _rc
_clogit y x, strata(g) nolog nodisplay
display "`e(group)'"
capture noisily _clogit y x [fw=g2], group(g)
display _rc, "`e(cmd)'"
quietly _clogit y x, group(g)
capture noisily _clogit y x if y == 0, group(g)
display _rc, "`e(cmd)'"
quietly _clogit y x, group(g)
capture noisily _clogit y x in 1, group(g)
display _rc
sort g2
capture noisily by g2: _clogit
display _rc
quietly _logit y x
capture noisily _clogit
display _rc
capture noisily _clogit y x, group(g) bogus
display _rc
* _clogit_lf
quietly _clogit y x, group(g)
matrix b0 = e(b)
capture noisily by g2: _clogit_lf y x, group(g) beta(b0)
display _rc
capture noisily _clogit_lf y x, beta(b0)
display _rc
scalar L = 5
capture noisily _clogit_lf y x, group(g) lnf(L)
display _rc, L
capture noisily _clogit_lf y x, group(g) beta(B) lnf(L)
display _rc, L
matrix B = (1, 2)
capture noisily _clogit_lf y x, group(g) beta(B) lnf(L)
display _rc, L
foreach o in "beta(B)" "grad(G)" "score(s)" "h(H)" {
  capture noisily _clogit_lf y, group(g) `o'
  display _rc
}
capture noisily _clogit_lf y x, group(g) beta(b0) lnf(1bad)
display _rc
capture noisily _clogit_lf y x, group(g) beta(b0) grad(1bad)
display _rc
capture noisily _clogit_lf y x, group(g) beta(b0) score(1bad)
display _rc
capture noisily _clogit_lf y x [fw=g2], group(g) beta(b0) lnf(L)
display _rc, L
capture noisily _clogit_lf y x if y == 1, group(g) beta(b0) lnf(L)
display _rc, L
* sorted is a promise: data that break it are refused, not evaluated
scalar L = 5
capture noisily _clogit_lf y x, group(g) beta(b0) lnf(L) sorted
display _rc, L
sort g y
_clogit_lf y x, group(g) beta(b0) lnf(L) sorted
display reldif(L, e(ll)) < 1e-8, "`e(cmd)'"
