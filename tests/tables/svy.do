* _svy: survey means, totals and ratios with their r() results, the fpc checks and the refusals
drop _all
input y x s p w f g
3 1 1 1 1 .1 1
5 2 1 1 2 .1 2
2.5 1.5 1 2 1.5 .1 1
7 3 1 2 .5 .1 0
4 2.5 1 3 1 .1 2
6.5 4 1 3 2.5 .1 1
1 .5 2 4 1 .25 2
8 5 2 4 3 .25 1
3.5 2 2 5 1 .25 1
2 1 2 5 2 .25 2
5.5 3.5 2 6 1 .25 0
4.5 2.5 2 6 1.5 .25 1
end
_svy y [pw=w], strata(s) psu(p) fpc(f) vsrs(*)
return list
_svy (y) (x y) [pw=w], type(m r) strata(s) psu(p) by(g) nby(2)
return list
_svy y, jknife
display r(estimate) " " r(Var)
_svy y [pw=w], novariance strata(s) psu(p)
display r(N_strata) " " r(N_psu) " " r(Var)
* fpc: negative, differing within a stratum, rates mixed with totals, a rate of 1, a total equal to the PSUs sampled
replace f = -1 in 2
capture noisily _svy y, strata(s) psu(p) fpc(f)
display _rc
replace f = .1 in 2
replace f = .2 in 3
capture noisily _svy y, strata(s) psu(p) fpc(f)
display _rc
replace f = cond(s == 1, .3, 50)
capture noisily _svy y, strata(s) psu(p) fpc(f)
display _rc
replace f = 1
_svy y, strata(s) psu(p) fpc(f)
display r(Var)
replace f = 3
_svy y, strata(s) psu(p) fpc(f)
display r(Var)
* refusals
capture noisily _svy y, jknife novariance
display _rc
capture noisily _svy y [pw=w], jknife
display _rc
capture noisily _svy y in 1
display _rc
capture noisily _svy y if p != 5 & p != 6, strata(s) psu(p)
display _rc
sort g
capture noisily by g: _svy y
display _rc
_svy y if y > 100
display r(N)
