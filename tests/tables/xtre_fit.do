* the random-effects fits agree with an independent maximisation of the same quadrature likelihood (b, ll to 8 digits, standard errors to 7) and the linear model with nlme's ML fit (7 digits)
drop _all
run xtre_fit.input
run xtre_fit.refs
program agree
  * the largest relative difference of b, of the standard errors and of ll against the references of model m
  args m k
  local db 0
  local dse 0
  forvalues i = 1/`k' {
    local db = max(`db', reldif(el(e(b), 1, `i'), scalar(`m'_b`i')))
    local dse = max(`dse', reldif(sqrt(el(e(V), `i', `i')), scalar(`m'_se`i')))
  }
  local dll = reldif(e(ll), scalar(`m'_ll))
  display "`m'" _col(10) "b " (`db' < 1e-8) "  se " (`dse' < 1e-7) "  ll " (`dll' < 1e-8)
end
quietly _XTRENORM y x1 x2, probit i(id) w(w3) b(b_probit) quad(12) tolerance(1e-10)
agree probit 4
quietly _XTRENORM y x1 x2, logit i(id) w(w1) b(b_logit) quad(12) tolerance(1e-10)
agree logit 4
quietly _XTRENORM y x1 x2, cloglog i(id) w(w3) b(b_cloglog) quad(12) tolerance(1e-10)
agree cloglog 4
quietly _XTRENORM n x1 x2, poisson i(id) w(w1) b(b_poisson) quad(12) tolerance(1e-10)
agree poisson 4
quietly _XTRENORM lo hi x1 x2, intreg i(id) w(w3) b(b_intreg) cvar(c) quad(12) tolerance(1e-10)
agree intreg 5
display "`e(cmd)' " e(N) " " e(df_m) " `e(chi2type)'"
quietly _XTRENORM yc x1 x2, regress i(id) w(w1) b(b_regress) tolerance(1e-10)
local d = max(reldif(_b[x1], scalar(regress_b1)), reldif(_b[x2], scalar(regress_b2)), reldif(_b[_cons], scalar(regress_b3)))
local d = max(`d', reldif(_b[_lnsigu], scalar(regress_sigu)), reldif(_b[_lnsige], scalar(regress_sige)))
display "regress b " (`d' < 1e-7) "  ll " (reldif(e(ll), scalar(regress_ll)) < 1e-7)
display "`e(cmd)' " e(N) " " e(df_m) " `e(chi2type)'"
* every model reaches the same maximum from zeros with unit standard deviations (a log variance of 0): b to 1e-5 (1e-7 with tolerance(1e-8)), ll to 1e-7
program reach
  args m k btol
  local db 0
  forvalues i = 1/`k' {
    local db = max(`db', reldif(el(e(b), 1, `i'), scalar(`m'_b`i')))
  }
  display "`m'" _col(10) "b " (`db' < `btol') "  ll " (reldif(e(ll), scalar(`m'_ll)) < 1e-7)
end
scalar regress_b4 = scalar(regress_sigu)
scalar regress_b5 = scalar(regress_sige)
matrix z4 = (0, 0, 0, 0)
matrix z5 = (0, 0, 0, 1, 1)
foreach t in 1e-4 1e-8 {
  local btol = cond(`t' == 1e-4, 1e-5, 1e-7)
  quietly _XTRENORM y x1 x2, probit i(id) w(w3) b(z4) quad(12) tolerance(`t')
  reach probit 4 `btol'
  quietly _XTRENORM y x1 x2, logit i(id) w(w1) b(z4) quad(12) tolerance(`t')
  reach logit 4 `btol'
  quietly _XTRENORM y x1 x2, cloglog i(id) w(w3) b(z4) quad(12) tolerance(`t')
  reach cloglog 4 `btol'
  quietly _XTRENORM n x1 x2, poisson i(id) w(w1) b(z4) quad(12) tolerance(`t')
  reach poisson 4 `btol'
  quietly _XTRENORM lo hi x1 x2, intreg i(id) w(w3) b(z5) cvar(c) quad(12) tolerance(`t')
  reach intreg 5 `btol'
  quietly _XTRENORM yc x1 x2, regress i(id) w(w1) b(z5) tolerance(`t')
  reach regress 5 `btol'
}
