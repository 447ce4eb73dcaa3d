* _mlogit: the fits of the 36-observation fixture (plain, robust, cluster, constrained, another base, frequency weights), the table and results, scores, the base by weight and the errors
drop _all
input y x1 x2
5 5 1
5 2 1
1 2 1
2 5 0
5 1 0
2 3 0
2 7 0
2 3 0
1 3 1
5 6 0
5 1 1
1 7 1
2 1 1
1 4 1
5 1 0
1 7 1
1 7 1
5 8 0
2 1 0
1 9 1
1 3 0
5 5 0
2 2 0
1 6 1
1 4 1
5 4 0
2 3 0
1 5 1
2 4 0
2 2 0
2 3 0
1 8 1
2 5 1
2 7 0
5 1 0
1 7 0
end
generate g = ceil(_n/4)
* U: the most frequent outcomes 1 and 2 tie, the first is the base
_mlogit y x1 x2, tolerance(1e-10)
foreach c in [2]_b[x1] [2]_b[x2] [2]_b[_cons] [5]_b[x1] [5]_b[x2] [5]_b[_cons] [2]_se[x1] [2]_se[x2] [2]_se[_cons] [5]_se[x1] [5]_se[x2] [5]_se[_cons] e(ll) e(ll_0) e(chi2) e(r2_p) e(df_m) {
  display "`c' " %18.10g `c'
}
display e(k_out) " " e(baseout) " " e(ibaseout) " " e(cmd) " " e(predict) " " e(properties) " " e(chi2type)
display `"`e(eqnames)'"'
matrix O = e(out)
matrix list O
ereturn list
quietly _mlogit y x1 x2, tolerance(1e-10) robust
foreach c in [2]_se[x1] [2]_se[x2] [2]_se[_cons] [5]_se[x1] [5]_se[x2] [5]_se[_cons] {
  display "`c' " %18.10g `c'
}
display e(vcetype) " " e(chi2type)
_mlogit y x1 x2, tolerance(1e-10) cluster(g) nolog
foreach c in [2]_se[x1] [2]_se[x2] [2]_se[_cons] [5]_se[x1] [5]_se[x2] [5]_se[_cons] {
  display "`c' " %18.10g `c'
}
display e(N_clust) " " e(clustvar)
* A: equal slopes of x1 and no x2 in equation 5; the constraints above the table
constraint 1 [2=5]: x1
constraint 2 [5]x2
_mlogit y x1 x2, tolerance(1e-10) constraints(1 2)
foreach c in [2]_b[x1] [2]_b[x2] [2]_b[_cons] [5]_b[x1] [5]_b[x2] [5]_b[_cons] [2]_se[x1] [2]_se[x2] [2]_se[_cons] [5]_se[x1] [5]_se[x2] [5]_se[_cons] e(ll) e(df_m) {
  display "`c' " %18.10g `c'
}
matrix dispCns
* B: the last coefficient, [5]_cons, stays free
constraint 3 [2=5]: _cons
quietly _mlogit y x1 x2, tolerance(1e-10) constraints(3)
foreach c in [2]_b[x1] [2]_b[x2] [2]_b[_cons] [5]_b[x1] [5]_b[x2] [5]_b[_cons] [2]_se[x1] [2]_se[x2] [2]_se[_cons] [5]_se[x1] [5]_se[x2] [5]_se[_cons] e(ll) e(df_m) {
  display "`c' " %18.10g `c'
}
* C: a coefficient fixed at a value
constraint 4 [5]x2 = -2
_mlogit y x1 x2, tolerance(1e-10) constraints(4) nolog
foreach c in [2]_b[x1] [2]_b[x2] [2]_b[_cons] [5]_b[x1] [5]_b[x2] [5]_b[_cons] [2]_se[x1] [2]_se[x2] [2]_se[_cons] [5]_se[x1] [5]_se[x2] [5]_se[_cons] e(ll) {
  display "`c' " %18.10g `c'
}
* another base: equation 1 is minus U's equation 2
_mlogit y x1 x2, tolerance(1e-10) baseoutcome(2) nolog
foreach c in [1]_b[x1] [1]_se[x1] [5]_b[x1] [5]_se[x1] [1]_b[x1] [2]_b[x1] e(ll) e(ibaseout) {
  display "`c' " %18.10g `c'
}
* rrr titles the column, notable prints nothing, a bare _mlogit replays
_mlogit y x1 x2, rrr nolog
_mlogit y x1 x2, nolog notable
_mlogit
* scores
_mlogit y x1 x2, score(s*) nolog notable
display "`e(scorevars)'"
summarize s1 s2
_mlogit y x1 x2, score(u1 u2) robust nolog notable
display "`e(scorevars)'"
* the same data collapsed to distinct rows with frequency weights
preserve
bysort y x1 x2: generate count = _N
by y x1 x2: keep if _n == 1
_mlogit y x1 x2 [fw=count], tolerance(1e-10) nolog notable
foreach c in [2]_b[x1] [5]_b[_cons] [2]_se[x1] [5]_se[_cons] e(ll) e(N) {
  display "`c' " %18.10g `c'
}
restore
* errors
capture noisily _mlogit y x1 x2, baseoutcome(4)
display _rc
constraint 5 [2]x1 = [5]x1
capture noisily _mlogit y x1 x2, constraints(1 5)
display _rc
capture noisily _mlogit y x1 x2, constraints(7)
display _rc
capture noisily bysort g: _mlogit y x1 x2, score(t*)
display _rc
capture noisily _mlogit y x1 x2 if y == 1
display _rc
capture noisily _mlogit y x1 x2 in 1
display _rc
* time-series operators are refused, with a time variable set too
char _dta[_TStvar] x1
capture noisily _mlogit y D.x1 x2
display _rc
char _dta[_TStvar]
generate y51 = _n
expand 2 in 1/15
replace y51 = _n in 37/51
capture noisily _mlogit y51 x1
display _rc
drop in 37/51
set matsize 10
generate y6 = mod(_n, 6)
capture noisily _mlogit y6 x1 x2
display _rc
set matsize 200
quietly _regress y x1
capture noisily _mlogit
display _rc
* weight sums 10, 30, 20: outcome 2 is the base
drop _all
set obs 6
generate y = cond(_n <= 2, 1, cond(_n <= 4, 2, 3))
generate x = mod(_n, 2)
generate w = cond(y == 1, 5, cond(y == 2, 15, 10))
_mlogit y x [aw=w], nolog notable
display e(baseout) " " e(ibaseout)
