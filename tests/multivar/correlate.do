* correlate: correlations and covariances with their r() and slots, constant variables, blocks of columns, the means table, weights, by-groups and the errors
set obs 3
generate x = _n
generate y = cond(_n==1,1,cond(_n==2,3,2))
generate c = 7
generate w = _n
generate g = cond(_n==1,1,2)
generate f = 2.5
correlate x y
display r(N) " " r(rho) " " _result(1) " " _result(3) " " _result(4) " " _result(5)
correlate x y, covariance
display r(Var_1) " " r(cov_12) " " r(Var_2) " " _result(3) " " _result(4) " " _result(5)
* a constant shows dots, its diagonal included
correlate c x
display r(rho) " " _result(3) " " _result(5)
correlate x c y, cov
correlate x y [aw=w]
display r(N) " " r(rho)
correlate x y [fw=w]
display r(N)
correlate x y, means
correlate x y [aw=w], means noformat
format x %9.2f
correlate x y, means
correlate x y, means noformat
* one variable, and an abbreviated option
correlate x, c
display r(Var_1) " " r(Var_2)
set linesize 79
generate z1 = _n^2
forvalues i = 1/5 {
  generate v`i' = _n * `i' + (_n == 2)
}
correlate x y z1 v1 v2 v3 v4 v5
correlate x y z1 v1 v2 v3 v4 v5, wrap
sort x
char _dta[_TStvar] x
correlate y L.y x
bysort g: correlate x y
capture noisily by g: correlate x y
display _rc " " r(N)
* errors
capture noisily correlate x y in 1
display _rc " " r(N)
capture noisily correlate x y if x > 5
display _rc " " r(N)
capture noisily correlate x y [fw=f]
display _rc
capture noisily correlate x y [pw=f]
display _rc
capture noisily correlate, _coef
display _rc
capture noisily correlate x y, foo
display _rc
set matsize 10
capture noisily correlate x y z1 v1 v2 v3 v4 v5 c w g
display _rc
capture noisily correlate x y z1 v1 v2 v3 v4 v5 c
display _rc
* an operator text longer than 7 characters is cut to 6 and a period
drop _all
set obs 40
generate t = _n
generate y = mod(_n * 7, 11) + _n
sort t
char _dta[_TStvar] t
correlate y L12D12S4.y
