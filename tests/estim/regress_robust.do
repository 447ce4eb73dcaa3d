* _regress with robust, cluster, HC2 and HC3 variance and two-stage least squares, and _huber after a regression
input y x1 x2 z w g
3.5 1 2 2 1 1
2 2 1 3 2 1
5 3 4 1 1 1
4.5 4 3 5 3 2
7 5 6 4 2 2
6 6 2 7 1 2
9.5 7 5 6 4 3
8 8 7 9 2 3
11 9 3 8 1 3
10.5 10 8 11 3 4
13 11 4 10 2 4
12.5 12 9 13 1 4
end
gen str1 gs = substr("abcd", g, 1)
_regress y x1 x2, robust
display "`e(vcetype)'" " " e(df_r) " " e(F)
_regress y x1 x2 [pw=w]
_regress y x1 x2, cluster(gs)
display "`e(clustvar)' " e(N_clust) " " e(df_r)
_regress y x1 x2 [aw=w], hc2
_regress y x1 x2 [fw=w], hc3 noheader
capture noisily _regress y x1 x2, hc2 cluster(g)
display _rc
* leverage one under HC3 gives a zero variance; one cluster leaves no degrees of freedom
gen d = _n == 1
quietly _regress y x1 d, hc3
display _se[x1] " " _se[d] " " _se[_cons]
gen one = 1
quietly _regress y x1, cluster(one)
display e(df_r) " " e(N_clust)
* scores
quietly _regress y x1 x2, robust score(sc)
display "`e(scorevars)'"
count if sc < .
* two-stage least squares
_regress y x1 (z)
display "`e(model)' `e(predict)'" " " e(ll)
quietly _regress y x1 (z), noconstant
display e(r2) " " e(F)
_regress y x1 x2 (x2 z), robust
capture noisily _regress y x1 (z) (x2)
display _rc
capture noisily _regress y (z)
display _rc
capture noisily _regress y x1 x2 (z)
display _rc
quietly _regress y x1 x2 (z), nocheckorder
display e(df_m)
capture noisily _regress y x1 (z), hc2
display _rc
* _huber after a regression: u the residuals, h = 1
quietly _regress y x1 x2
capture noisily _huber
display _rc
gen double u = y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])
gen h = 1
_huber u h
display "`e(cmd)' `e(depvar)'" " " _result(6)
_huber
_huber u h, group(g) level(90)
scalar s1 = _se[x1]
* a group value that comes back later starts a new cluster
quietly _regress y x1 x2
gen g3 = cond(_n <= 3 | _n >= 10, 1, 2)
gen g4 = cond(_n <= 3, 1, cond(_n >= 10, 3, 2))
quietly _huber u h, group(g3)
scalar s3 = _se[x1]
quietly _regress y x1 x2
quietly _huber u h, group(g4)
display reldif(s3, _se[x1]) < 1e-14
* a dropped coefficient keeps its zero row
gen x1b = 2*x1
quietly _regress y x1 x1b x2
quietly _huber u h
display _se[x1] " " _b[x1]
capture noisily _huber u
display _rc
capture noisily _huber u h x1
display _rc
* under by every group keeps its sampling weights
sort g
quietly by g: _regress y x1 [pw=w]
display "`e(vcetype)'"
scalar s4 = _se[x1]
quietly _regress y x1 [pw=w] if g == 4
display reldif(s4, _se[x1]) < 1e-14
ereturn clear
capture noisily _huber u h
display _rc
