* _tobit and _cnreg: the fits of the 40-observation fixture against survreg and the analytic-weight likelihood (tools/tobit_reference.py), the table, the censoring summary, posted results, replay, the F form of _test and the refusals
insheet using tobit.csv, clear double
run tobit.refs
* b, standard errors, sigma, ll and ll_0 against the references to 8 significant digits
program define tcheck
  args p
  local k = colsof(e(b))
  local ok = 1
  forvalues i = 1/`k' {
    local ok = `ok' & reldif(el(e(b),1,`i'), scalar(`p'_b`i')) < 1e-8
    local ok = `ok' & reldif(sqrt(el(e(V),`i',`i')), scalar(`p'_se`i')) < 1e-8
  }
  local ok = `ok' & reldif(e(ll), scalar(`p'_ll)) < 1e-8
  if missing(scalar(`p'_ll0)) local ok = `ok' & missing(e(ll_0))
  else local ok = `ok' & reldif(e(ll_0), scalar(`p'_ll0)) < 1e-8
  display "`p' `k' " `ok'
end
_tobit y x1 x2, ll(0) tolerance(1e-10)
tcheck ll0
display "`e(cmd)' `e(depvar)' [`e(llopt)'] [`e(ulopt)'] [`e(censored)'] `e(predict)' `e(properties)' " e(N) " " e(df_m) " " e(df_r)
* F form of the Wald test with the residual degrees of freedom N - (k - 2)
_test x1
display reldif(r(F), (_b[x1]/_se[x1])^2) < 1e-12 " " r(df_r)
_tobit y x1 x2, ll(0) ul(6) tolerance(1e-10)
tcheck ll0ul6
display "[`e(llopt)'] [`e(ulopt)']"
* ll without a number: the sample minimum, and every observation at it censored
_tobit y x1 x2, ll tolerance(1e-10)
tcheck llmin
display "[`e(llopt)'] [`e(ulopt)']"
quietly _tobit y x1 x2, ll(0) noconstant tolerance(1e-10)
tcheck nocons
display e(df_m) " " e(df_r) " " missing(e(ll_0))
_tobit y x1 x2 [fw=f], ll(0) tolerance(1e-10)
tcheck fw
display e(N)
_tobit y x1 x2 [aw=w], ll(0) tolerance(1e-10)
tcheck aw
display e(N) " `e(wtype)'"
* _cnreg with y at the limits where censored gives the two-limit fit
_cnreg yc x1 x2, censored(c) tolerance(1e-10)
tcheck ll0ul6
display "`e(cmd)' `e(censored)' [`e(llopt)']"
* replay, nocoef, the classes of one observation and of none
_cnreg
quietly _cnreg, level(90)
_cnreg, nocoef
display e(N)
_tobit y x1 x2 if y < 6.5, ll(-3.18) ul(6)
_tobit y x1 x2, ul(20)
* the log
_tobit y x1 x2 in 1/20, ll(0) log
* refusals
capture noisily _tobit y x1 x2
display _rc
capture noisily _cnreg y x1 x2
display _rc
capture noisily _tobit y, ll(0) noconstant
display _rc
capture noisily _tobit y x1, ll(0) tolerance(.2)
display _rc
capture noisily _tobit y x1 [pw=w], ll(0)
display _rc
capture noisily _tobit y x1, ul(-10)
display _rc
capture noisily _tobit y x1 x2 in 1/4, ll(-10)
display _rc
quietly _tobit y x1 x2 in 1/5, ll(-10)
display e(N)
capture noisily _tobit y x1, ll(0) bogus
display _rc
quietly _regress y x1
capture noisily _tobit
display _rc
quietly _tobit y x1, ll(0)
capture noisily _cnreg
display _rc
generate g = ceil(_n/10)
sort g
capture noisily by g: _tobit
display _rc
* iterate(0) with a constant: the constant-only fit does not converge, no text, no results
capture noisily _tobit y x1, ll(0) iterate(0)
display _rc " [`e(cmd)']"
* without a constant the results are shown and 430 follows
capture noisily _tobit y x1, ll(0) noconstant iterate(1)
display _rc " `e(cmd)'"
capture noisily by g: _tobit y x1, ll(0) noconstant iterate(1)
display _rc
* a group with too few observations is skipped
replace g = 5 in 40
sort g
capture noisily by g: _tobit y x1, ll(0) nocoef
display _rc " " e(N)
* a skipped last group still ends the command with an earlier group's 430
capture noisily by g: _tobit y x1, ll(0) noconstant iterate(1) nocoef
display _rc
