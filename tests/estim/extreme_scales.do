* Regressors in huge or tiny units: every estimator that accumulates cross products fits them as the same regressor in ordinary units (coefficient and standard error scaled, every other figure equal) instead of dropping them as collinear, and refuses with 1400 what no double can hold
drop _all
set obs 60
set seed 2024
gen double x1 = invnorm(uniform())
gen double x2 = invnorm(uniform())
gen double y = 1 + .5*x1 - .3*x2 + invnorm(uniform())
gen yr = y > 1
gen yo = 1 + (y > .5) + (y > 1.5)
gen g = 1 + mod(_n, 6)
gen double w = 1 + uniform()
gen h = 1
* the same regressor in four units: outside 2^-400..2^400 each is scaled
gen double huge = 1e130*x1
gen double small = 1e-130*x1
gen double big = 1e300*x1
gen double tiny = 1e-300*x1
* the estimation figures of a fit: "@" is the regressor; the fit on x1
* against the fit on v = x1 / f, coefficient and standard error of v times
* 1/f, every other coefficient, standard error and e() scalar equal
program define samefit
  args v f cmd
  local c0 : subinstr local cmd "@" "x1", all
  local c1 : subinstr local cmd "@" "`v'", all
  quietly `c0'
  scalar b0 = _b[x1]
  scalar s0 = _se[x1]
  local others : colnames e(b)
  local others : subinstr local others "x1" "", word
  local i 0
  foreach c of local others {
    local ++i
    scalar ob`i' = _b[`c']
    scalar os`i' = _se[`c']
  }
  local stats N df_m df_r F r2 r2_a rmse mss rss ll ll_0 chi2 r2_p
  foreach s of local stats {
    scalar e_`s' = e(`s')
  }
  quietly `c1'
  assert reldif(_b[`v'] / `f', b0) < 1e-12
  assert reldif(_se[`v'] / `f', s0) < 1e-12
  local i 0
  foreach c of local others {
    local ++i
    assert reldif(_b[`c'], ob`i') < 1e-12
    assert reldif(_se[`c'], os`i') < 1e-12
  }
  foreach s of local stats {
    assert reldif(e(`s'), e_`s') < 1e-12
  }
  display "`c1': same fit"
end
* the table: every estimator, each unit
program define bothunits
  samefit huge 1e-130 `"`0'"'
  samefit small 1e130 `"`0'"'
end
bothunits _regress y @ x2
bothunits _regress y @ x2, robust
bothunits _regress y @ x2, cluster(g)
bothunits _regress y @ x2, hc2
bothunits _regress y @ x2, hc3
bothunits _regress y @ x2 [aw=w]
bothunits _regress y @ x2, noconstant
bothunits _regress y @ x2 [fw=g], mse1
bothunits _regress y @ x2, hascons
bothunits _logit yr @ x2
bothunits _probit yr @ x2
bothunits _logit yr @ x2, robust
bothunits _ologit yo @ x2
bothunits _oprobit yo @ x2
bothunits _mlogit yo @ x2
* _huber and _robust on the residuals of a fit
program define residfit
  args v
  quietly _regress y `v' x2
  capture drop u
  gen double u = y - (_b[`v']*`v' + _b[x2]*x2 + _b[_cons])
end
foreach c in "_huber u h" "_huber u h, group(g)" {
  residfit x1
  quietly `c'
  scalar s0 = _se[x1]
  scalar t0 = _se[x2]
  foreach v in huge small {
    residfit `v'
    quietly `c'
    local f = cond("`v'" == "huge", 1e-130, 1e130)
    assert reldif(_se[`v'] / `f', s0) < 1e-12
    assert reldif(_se[x2], t0) < 1e-12
  }
  display "`c': same variance"
}
program define postfit
  args v
  residfit `v'
  matrix b = e(b)
  matrix V = e(V)
  ereturn post b V
end
foreach c in "_robust u" "_robust u, cluster(g)" {
  postfit x1
  quietly `c'
  matrix V0 = e(V)
  foreach v in huge small {
    local f = cond("`v'" == "huge", 1e-130, 1e130)
    postfit `v'
    quietly `c'
    matrix V = e(V)
    assert reldif(V[1,1] / `f'^2, V0[1,1]) < 1e-12 & reldif(V[2,1] / `f', V0[2,1]) < 1e-12
    assert reldif(V[2,2], V0[2,2]) < 1e-12 & reldif(V[3,3], V0[3,3]) < 1e-12
  }
  display "`c': same variance"
}
* anova with the regressor as a continuous term
quietly anova y g x1, continuous(x1)
scalar a0 = e(F)
scalar a1 = e(mss)
scalar a2 = e(rss)
foreach v in huge small {
  quietly anova y g `v', continuous(`v')
  assert reldif(e(F), a0) < 1e-12 & reldif(e(mss), a1) < 1e-12 & reldif(e(rss), a2) < 1e-12
}
display "anova: same fit"
* correlations are those of the scaled columns; covariances scale back
quietly correlate y x1 x2
scalar r0 = r(rho)
quietly correlate y x1, covariance
scalar c0 = r(cov_12)
scalar v0 = r(Var_2)
foreach v in huge small big tiny {
  quietly correlate y `v' x2
  assert reldif(r(rho), r0) < 1e-12
}
foreach v in huge small {
  local f = cond("`v'" == "huge", 1e-130, 1e130)
  quietly correlate y `v', covariance
  assert reldif(r(cov_12) * `f', c0) < 1e-12 & reldif(r(Var_2) * `f'^2, v0) < 1e-12
}
display "correlate: same correlations and covariances"
* the matrix accumulators
matrix accum A0 = y x1 x2
matrix vecaccum a0 = y x1 x2
sort g
quietly gen double e = y - 1
matrix opaccum O0 = x1 x2, group(g) opvar(e)
foreach v in huge small {
  local f = cond("`v'" == "huge", 1e-130, 1e130)
  quietly matrix accum A = y `v' x2
  assert reldif(A[2,2] * `f'^2, A0[2,2]) < 1e-12 & reldif(A[2,1] * `f', A0[2,1]) < 1e-12
  assert reldif(A[3,2] * `f', A0[3,2]) < 1e-12 & reldif(A[4,2] * `f', A0[4,2]) < 1e-12
  assert reldif(A[1,1], A0[1,1]) < 1e-12 & reldif(A[4,3], A0[4,3]) < 1e-12
  matrix vecaccum a = y `v' x2
  assert reldif(a[1,1] * `f', a0[1,1]) < 1e-12 & reldif(a[1,2], a0[1,2]) < 1e-12
  matrix opaccum O = `v' x2, group(g) opvar(e)
  assert reldif(O[1,1] * `f'^2, O0[1,1]) < 1e-12 & reldif(O[2,1] * `f', O0[2,1]) < 1e-12
}
display "matrix accum, vecaccum, opaccum: same sums"
* survey means of the scaled variable
quietly _svy x1 [pw=w], strata(g)
scalar m0 = r(estimate)
scalar v0 = r(Var)
foreach v in huge small {
  local f = cond("`v'" == "huge", 1e-130, 1e130)
  quietly _svy `v' [pw=w], strata(g)
  assert reldif(r(estimate) * `f', m0) < 1e-12 & reldif(r(Var) * `f'^2, v0) < 1e-12
}
display "_svy: same mean and variance"
* a variance or a sum no double can hold: refused, never shown as a fit
gen double yhuge = 8e307*(x1 > 0) - 8e307*(x1 <= 0)
foreach cmd in "_regress y big" "_regress y tiny" "_regress y big x2, robust" "_regress yhuge x1" "_logit yr big" "_logit yr tiny" "_probit yr tiny" "_ologit yo big" "_oprobit yo tiny" "_mlogit yo big" "correlate y big, covariance" "matrix accum A = y big" "matrix accum A = yhuge" "anova y g big, continuous(big)" "anova y g tiny, continuous(tiny)" {
  capture noisily `cmd'
  assert _rc == 1400
}
* a failed fit leaves no results that look like one
capture noisily _regress y big
display "`e(cmd)'" "|" e(N)
