* _regress: the fit and its header, replay, the variants of the model, display options, and the errors
capture noisily _regress
display _rc
set obs 5
gen x = _n
gen y = 1
replace y = 3 in 2
replace y = 2 in 3
replace y = 5 in 4
replace y = 4 in 5
_regress y x
display e(N) " " e(mss) " " e(rss) " " e(df_m) " " e(df_r) " " e(r2) " " e(r2_a) " " e(rmse)^2
display reldif(e(ll), -2.5*(ln(2*_pi) + ln(.72) + 1)) < 1e-15
display "`e(model)' `e(predict)' `e(cmd)' `e(depvar)' `e(estat_cmd)' `e(properties)'"
display _result(1) " " _result(2) " " _result(3) " " _result(4) " " _result(5) " " _result(6) " " _result(7) " " _result(8)
quietly _regress y x
display _result(6)
_regress
* a collinear regressor is dropped, with a zero row in the variance
gen x2 = 2*x
_regress y x2 x
display e(df_m) " " _se[x] " " _b[x]
* hascons with and without a constant among the regressors
gen one = 1
_regress y x one, hascons
_regress y x, hascons
* noconstant: raw total sum of squares, df_t = N, no ll_0
_regress y x, noconstant
display e(ll_0) " " e(mss) " " e(df_r)
* a perfect fit
gen yp = 2*x + 1
_regress yp x
display e(r2) " " e(rss) " " e(F)
quietly _regress y x, mse1
display e(df_r) " " e(rmse)
quietly _regress y x, dof(10)
display e(df_r)
* frequency weights count their sum, analytic weights the observations
gen w = _n
quietly _regress y x [fw=w]
display e(N) " " e(df_r) " " "`e(wtype)' `e(wexp)'"
_regress y x [aw=w]
display e(N)
* bmat and rssmat agree with the default
quietly _regress y x [aw=w]
scalar b0 = _b[x]
scalar s0 = _se[x]
scalar r0 = e(rss)
quietly _regress y x [aw=w], bmat rssmat
display reldif(b0, _b[x]) < 1e-12, reldif(s0, _se[x]) < 1e-12, reldif(r0, e(rss)) < 1e-12
set bmat on
set rssmat on
quietly _regress y x [aw=w]
display reldif(b0, _b[x]) < 1e-12, reldif(s0, _se[x]) < 1e-12, reldif(r0, e(rss)) < 1e-12
set bmat off
set rssmat off
* display options
_regress y x, beta
_regress y x, eform(Odds) level(90) plus
_regress y x, noheader
* the table of means, and the estimation sample
_regress y x [aw=w] in 2/5, means noheader
count if e(sample)
* by-groups each get their fit
gen g = 1 + (_n > 3)
sort g
by g: _regress y x, noheader
display e(N)
* errors
capture noisily _regress y, noconstant
display _rc
capture noisily _regress y x, cluster(g) beta
display _rc
capture noisily _regress y x [iw=w], robust
display _rc
capture noisily _regress y x [pw=w], norobust
display _rc
capture noisily by g: _regress
display _rc
capture noisily _regress y x in 1
display _rc
capture noisily by g: _regress y x if _n != 2 & _n != 3
display _rc
capture noisily _regress y x, dof(0)
display _rc
capture noisily _regress y x, foo
display _rc
set matsize 10
forvalues i = 1/9 {
  gen v`i' = _n^`i'
}
capture noisily _regress y v1-v9
display _rc
