* _ologit and _oprobit: categories from the values in order, cut points, the category table, determined observations, robust with an offset, replay, refusals and non-convergence
drop _all
input y x1 x2 w g o
5 1 2 1 1 0
1 2 1 2 1 0
3 3 4 1 1 0
1 4 3 3 2 0
5 5 6 2 2 0
3 6 2 1 2 0
1 7 5 4 3 0
5 8 7 2 3 0
3 9 3 1 3 0
1 10 8 3 4 0
5 11 4 2 4 0
5 12 9 1 4 0
3 2 5 1 1 0
1 3 6 2 2 0
end
_ologit y x1 x2, table
display e(k_cat) " " e(N_cd) " `e(cmd)' `e(depvar)' `e(predict)' `e(chi2type)'"
matrix list e(cat)
count if e(sample)
_ologit, or
_oprobit y x1 x2 [fw=w], nolog
display e(N) " `e(predict)' `e(wtype)'"
_ologit y x1 [pw=w], nolog score(s*)
display "`e(scorevars)' `e(vcetype)' `e(crittype)'"
summarize s1 s2 s3
_oprobit y x1, cluster(g) nolog score(xb c1 c2)
display e(N_clust) " `e(scorevars)'"
* without covariates
_ologit y, nolog table
display e(df_m) " " e(chi2)
* robust with an offset posts the Wald test of the robust variance
replace o = x2 / 10
_ologit y x1, offset(o) robust nolog
display "`e(chi2type)' `e(offset)'"
_ologit y x1, offset(o) nolog
display "`e(chi2type)' " e(ll_0)
* a fitted probability above 0.999999
replace o = 30 in 12
_ologit y x1, offset(o) nolog
display e(N_cd)
* replay, refusals
capture noisily _oprobit
display _rc
sort g
capture noisily by g: _ologit
display _rc
* a fit per group under by; the return code is the last group's
capture quietly by g: _ologit y x1
display _rc " " e(N)
capture noisily _ologit y x1, bogus
display _rc
* time-series operators are refused, with a time variable set too
char _dta[_TStvar] x1
capture noisily _oprobit y L.x1 x2
display _rc
char _dta[_TStvar]
capture noisily _ologit y x1, score(a b)
display _rc
capture noisily _ologit y x1 x2, iterate(1)
display _rc " " e(N)
capture noisily _ologit
display _rc
* more than 50 categories
set obs 60
replace y = _n
replace x1 = mod(_n, 7)
capture noisily _ologit y x1
display _rc
* the category table shows value labels, cut to twelve characters
drop _all
input y x
1 1
2 2
3 3
1 4
2 5
3 6
1 2
3 1
end
label define lv 1 "low" 2 "a middle one long" 3 "high"
label values y lv
_oprobit y x, nolog table
* one category: no cut points, every observation certain (log likelihood 0), and a score of 0
drop _all
set obs 5
generate x = _n
generate c = 3
_ologit c x
display e(ll) " " e(ll_0) " " e(k_cat) " " e(N_cd) " " colsof(e(b))
_oprobit c, table
_ologit c, score(sc)
list sc, noobs
