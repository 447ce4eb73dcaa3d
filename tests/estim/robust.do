* _robust: its refusals, the design variance of posted results with its r() results, the SRS comparison, single PSUs and the fpc checks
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
* posted results: the design variance, its r() results and the fpc checks
drop _all
input u x s p w f
1 2 1 1 1 .1
-2 3 1 1 2 .1
.5 1 1 2 1.5 .1
1.5 4 1 2 .5 .1
-.5 2 1 3 1 .1
.8 6 1 3 2.5 .1
-1 2 2 4 1 .25
2 5 2 4 3 .25
.3 1 2 5 1 .25
-.7 3 2 5 2 .25
1.1 2 2 6 1 .25
-1.4 4 2 6 1.5 .25
end
program postvce
  matrix b = (1, 2)
  matrix V = (2, .5 \ .5, 1)
  matrix colnames b = x _cons
  matrix colnames V = x _cons
  matrix rownames V = x _cons
  ereturn post b V
end
postvce
_robust u [pw=w], strata(s) psu(p) fpc(f)
return list
matrix list e(V)
display "`e(vcetype)' `e(clustvar)' " e(N_clust)
postvce
_robust u, minus(0) vsrs(S)
matrix list e(V)
matrix list S
postvce
capture noisily _robust u x
display _rc
matrix A = (1, 2 \ 3, 4)
capture noisily _robust u, variance(A)
display _rc
postvce
capture noisily _robust u if p == 1, psu(p)
display _rc
capture noisily _robust u if p == 1, cluster(p)
display _rc
_robust u if p == 1, cluster(p) nofatal
matrix list e(V)
postvce
capture noisily _robust u [aw=0], zeroweight
display _rc
* fpc: negative, not constant within a stratum, rates mixed with totals, a rate of 1, a total equal to the PSUs sampled
replace f = -1 in 2
postvce
capture noisily _robust u, strata(s) fpc(f)
display _rc
replace f = .2 in 2
capture noisily _robust u, strata(s) psu(p) fpc(f)
display _rc
replace f = cond(s == 1, .3, 50)
capture noisily _robust u, strata(s) psu(p) fpc(f)
display _rc
replace f = 1
_robust u, strata(s) psu(p) fpc(f)
matrix list e(V)
replace f = 3
postvce
_robust u, strata(s) psu(p) fpc(f)
matrix list e(V)
