* A likelihood header never shows a negative LR or Wald chi2 or pseudo R2: a fit that gains nothing over the constant leaves rounding below 0, which showed as -0.00 and -0.0000
drop _all
set obs 49
generate x1 = _n
generate yr = mod(_n,3) == 0
generate yo = 1 + mod(_n,3) + (mod(_n,5) == 0)
* stored as a float, 1e-300 times x1 is 0: the regressor is dropped
generate float tiny = 1e-300*x1
* the constant-only fit lies a few units of rounding below its analytic
* null; the posted results keep the values as computed
_logit yr tiny, nolog
display (e(chi2) < 0) " " (e(r2_p) < 0) " " (_result(6) < 0) " " (_result(7) < 0)
_probit yr tiny, nolog
display (e(chi2) < 0) " " (e(r2_p) < 0)
* every estimator that prints the shared header, replayed with both
* statistics just below 0
program define negstats, eclass
  ereturn scalar chi2 = -1e-13
  ereturn scalar r2_p = -1e-13
end
foreach cmd in _logit _probit _ologit _oprobit _mlogit {
  local y = cond("`cmd'" == "_logit" | "`cmd'" == "_probit", "yr", "yo")
  quietly `cmd' `y' x1, nolog
  negstats
  display "`cmd'"
  `cmd'
}
* a Wald statistic just below 0
quietly _logit yr x1, robust nolog
negstats
_logit
* a small statistic above 0 is shown as it is
quietly _logit yr x1, nolog
display %10.2f e(chi2) " " %10.4f e(r2_p)
_logit
