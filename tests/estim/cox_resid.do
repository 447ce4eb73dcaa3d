* cox's result variables against coxph of the survival package on the lung data: martingale, score, Schoenfeld and scaled Schoenfeld residuals, the baseline cumulative hazard, and the Kalbfleisch-Prentice survivor of tools/cox_kp.py, for Breslow and Efron ties
drop _all
set type double
insheet using cox_resid.csv
program within
  args a b tol
  tempvar dif
  quietly generate double `dif' = reldif(`a', `b')
  quietly summarize `dif'
  assert r(max) < `tol'
  quietly count if missing(`a') != missing(`b')
  assert r(N) == 0
end
foreach m in breslow efron {
  local k = substr("`m'", 1, 1)
  quietly cox t age sex ecog, dead(d) `m' tolerance(1e-10) mgale(mg) esr(s*) schoenfeld(sc1 sc2 sc3) scaledsch(ss*) basechazard(ch) basesurv(ks) basehc(hc)
  within mg mg_`k' 1e-9
  forvalues j = 1/3 {
    within s`j' esr`j'_`k' 1e-9
    within sc`j' sch`j'_`k' 1e-9
    within ss`j' ssc`j'_`k' 1e-9
  }
  within ch ch_`k' 1e-9
  * tied failures solve their equation by bisection, to its tolerance
  local kp = cond("`m'" == "breslow", 1e-8, 1e-9)
  within ks ks_`k' `kp'
  within hc hc_`k' `kp'
  drop mg s1-s3 sc1-sc3 ss1-ss3 ch ks hc
}
