* _logit and _probit: iteration logs, titles, odds ratios, perfect prediction, determined observations, classification tables, refusals and replay
drop _all
input y x1 x2 w pw g
0 1 2 1 .5 1
0 2 1 2 1.5 1
3 3 4 1 2 1
0 4 3 3 .25 2
1 5 6 2 1 2
1 6 2 1 3 2
0 7 5 4 1 3
-1 8 7 2 .75 3
1 9 3 1 2 3
0 10 8 3 1 4
1 11 4 2 .5 4
1 12 9 1 1.25 4
end
_logit y x1 x2
_logit, or
_probit y x1 x2 [fw=w], tabulate grouped
display e(N) " " e(N_cdf) " " e(N_cds) " `e(cmd)' `e(depvar)' `e(wtype)' `e(wexp)' `e(predict)' `e(estat_cmd)'"
version 9: _probit y x1 x2 [aw=w], tabulate nocoef
capture noisily _probit y x1 x2 [aw=w]
display _rc
_logit y x1 x2 [pw=pw], nolog
display e(N) " `e(vcetype)' `e(crittype)' `e(chi2type)'"
_logit y x1, cluster(g) nolog level(90)
display e(N_clust) " `e(clustvar)'"
_logit y x1 x2, score(sc) nolog nocoef
quietly summarize sc
display r(N) " " round(r(max), 1e-6) " " round(r(min), 1e-6)
display "`e(scorevars)'"
* replay: only after results of its own kind
_logit
capture noisily _probit
display _rc
sort g
capture noisily by g: _logit
display _rc
capture noisily _logit y x1 [iw=w], robust
display _rc
capture noisily _logit y x1, bogus
display _rc
capture noisily _logit y, noconstant
display _rc
_logit y x1, iterate(1)
display e(ll)
* y = 0, 2, 5 give outcomes 0, 1, 1; a covariate equal to 3 for all failures predicts success
drop _all
input y x z
0 3 0
0 3 1
0 3 2
2 1 3
5 2 4
5 3 5
2 3 1
0 3 4
end
_logit y x z, nolog
display e(N) " " e(df_m)
count if e(sample)
matrix list e(rules)
_logit
_logit y x z, asis nolog nocoef
display e(N) " " e(df_m)
* separation, the kind-2 rule, an outcome that does not vary
drop _all
input y x
0 0
0 1
0 2
1 3
1 4
1 5
end
capture noisily _probit y x
display _rc
replace x = 2 in 4
_probit y x, nolog nocoef
display e(N)
capture noisily _logit y x if y == 1
display _rc
capture noisily _logit y x if y == 7
display _rc
* an index of 25 through the offset: with y = 1 determined, with y = 0 held at the bound
drop _all
input y x o
0 1 0
1 2 0
0 3 0
1 4 0
1 5 0
0 6 0
1 7 25
end
_logit y x, offset(o) nolog
display e(N_cds) " " e(N_cdf) " " e(ll) " " e(ll_0)
_logit y x if o == 0, nolog nocoef
display e(ll)
replace y = 0 in 7
_logit y x, offset(o) nolog nocoef
display e(N_cds) " " e(N_cdf)
replace o = 7 in 7
_probit y x, offset(o) nolog nocoef
display e(N_cds) " " e(N_cdf)
