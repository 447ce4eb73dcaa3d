* cox against coxph of the survival package on the lung data: each ties method, strata, entry times, frequency weights, time-varying covariates, an offset, robust and cluster variance, and the evaluate-only values at fixed coefficients
drop _all
set type double
insheet using cox_lung.csv
run cox_lung.ref
program chk
  args tag
  assert mreldif(e(b), r_b_`tag') < 1e-8
  matrix se = vecdiag(e(V))
  matrix rse = vecdiag(r_V_`tag')
  forvalues j = 1/`=colsof(se)' {
    assert reldif(sqrt(se[1,`j']), sqrt(rse[1,`j'])) < 1e-8
  }
  assert reldif(e(ll), r_ll_`tag') < 1e-10
  assert reldif(e(ll_0), r_ll0_`tag') < 1e-10
end
cox t age sex ecog, dead(d) tolerance(1e-10)
chk breslow
display "`e(cmd)' `e(depvar)' `e(predict)' `e(ties)' `e(method)' `e(crittype)' " e(N) " " e(df_m)
quietly cox t age sex ecog, dead(d) tolerance(1e-10) efron
chk efron
quietly cox t age sex ecog, dead(d) tolerance(1e-10) exactp
chk exact
display "`e(ties)' `e(method)'"
cox t age ecog, dead(d) tolerance(1e-10) efron strata(sex) nolog
chk strata
display "`e(strata)' $S_E_svn"
quietly cox t age sex ecog, dead(d) tolerance(1e-10) t0(t0)
chk t0
display "`e(t0)' $S_E_t0"
quietly cox t age sex ecog [fw=w], dead(d) tolerance(1e-10)
chk fw
display e(N) " `e(wtype)'"
cox t age sex, dead(d) tolerance(1e-10) tvc(age) nolog
chk tvc
display "`e(texp)' " e(df_m)
quietly cox t age sex, dead(d) tolerance(1e-10) tvc(age) texp(ln(t))
chk tvcln
display "`e(texp)'"
matrix list e(b)
cox t age sex ecog, dead(d) tolerance(1e-10) robust nolog
chk robust
display "`e(vcetype)' `e(crittype)' `e(chi2type)' " e(df_m)
cox t age sex ecog, dead(d) tolerance(1e-10) cluster(cid) nolog
chk cluster
display e(N_clust) " `e(clustvar)'"
quietly cox t age sex ecog, dead(d) tolerance(1e-10) efron robust
chk robefron
quietly cox t age sex, dead(d) tolerance(1e-10) efron offset(ecog)
chk offset
display "`e(offset)'"
* the small-sample factor only with adjust
matrix V0 = e(V)
quietly cox t age sex ecog, dead(d) tolerance(1e-10) efron robust adjust
matrix V1 = V0 * (e(N) / (e(N) - 1))
assert mreldif(e(V), V1) < 1e-12
* -lnL, its gradient and Hessian at fixed coefficients; no results remain
foreach m in breslow efron exact {
  local opt = cond("`m'" == "exact", "exactp", "`m'")
  cox t age sex ecog, dead(d) `opt' matfrom(r_B) lnf(fval) gradient(G) hessian(H)
  assert reldif(scalar(fval), r_f_`m') < 1e-10
  assert mreldif(G, r_g_`m') < 1e-10
  assert mreldif(H, r_H_`m') < 1e-10
  assert "`e(cmd)'" == "" & e(N) == .
}
matrix list G
* a missing element starts at 0; e(ll_0) is lnL at matfrom()
matrix B0 = (0.01, ., 0.3)
matrix B1 = (0.01, 0, 0.3)
quietly cox t age sex ecog, dead(d) matfrom(B1) lnf(f1)
quietly cox t age sex ecog, dead(d) matfrom(B0) tolerance(1e-10)
assert reldif(e(ll_0), -scalar(f1)) < 1e-14
assert mreldif(e(b), r_b_breslow) < 1e-8
* a matrix of another width is ignored: the fit starts from zeros
matrix B2 = (1, 2)
quietly cox t age sex ecog, dead(d) matfrom(B2) tolerance(1e-10)
chk breslow
* a failing run leaves the scalar missing
capture cox t age sex ecog, dead(d) lnf(f1) exactp robust
display _rc " " scalar(f1)
