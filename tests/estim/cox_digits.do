* cox keeps its digits where the risk scores span many orders of magnitude: -lnL, its gradient and Hessian against sums formed by definition in extended precision (tools/cox_digits.py), a likelihood that keeps rising ends as not converged, and the values reported are the last iteration's
drop _all
set type double
run cox_digits.ref
* every element of the fit's matrix within 1e-9 of the reference, relative to the element itself
program near
  args got want
  forvalues i = 1/`=rowsof(`want')' {
    forvalues j = 1/`=colsof(`want')' {
      assert abs(`got'[`i',`j'] - `want'[`i',`j']) <= 1e-9 * abs(`want'[`i',`j'])
    }
  }
end
* R's women: time weight, covariate height, every row a failure; the heights order the failures exactly, so lnL rises to 0 without a maximum
input weight height
115 58
117 59
120 60
123 61
126 62
129 63
132 64
135 65
139 66
142 67
146 68
150 69
154 70
159 71
164 72
end
generate byte d = 1
local j = 0
foreach b in -1.024319 -1.716136 -2.528135 -3.494071 {
  local ++j
  matrix B = (`b')
  quietly cox weight height, dead(d) matfrom(B) lnf(f)
  display %12.9f scalar(f) "  " %12.9f r_women`j'
  assert abs(scalar(f) - r_women`j') <= 1e-9 * r_women`j'
}
cox weight height, dead(d) nolog
assert e(ll) < 0 & e(ll) > -1e-15
* a delayed-entry example whose likelihood also keeps rising: never above 0
drop _all
set obs 6
generate t = _n
generate d = mod(_n, 2)
generate x = _n * 0.3 + mod(_n, 3)
generate t0 = cond(_n == 1 | _n == 4, 0, t[_n - 1])
matrix B = (-12.17414)
quietly cox t x, dead(d) t0(t0) matfrom(B) lnf(f)
display %12.6g scalar(f) "  " %12.6g r_delayed
assert abs(scalar(f) - r_delayed) <= 1e-9 * r_delayed
cox t x, dead(d) t0(t0) nolog
assert e(ll) <= 0 & e(r2_p) <= 1
* at the iteration limit the estimates and lnL are those of the last iteration shown
cox t x, dead(d) t0(t0) iterate(3)
scalar ll3 = e(ll)
matrix B = e(b)
quietly cox t x, dead(d) t0(t0) matfrom(B) lnf(f)
assert reldif(-scalar(f), ll3) < 1e-15
quietly cox t x, dead(d) t0(t0) iterate(0)
assert _b[x] == 0 & reldif(e(ll), e(ll_0)) < 1e-15
* ties in two strata, delayed entry, censorings at failure times; x1 b spans exp(+-44)
drop _all
insheet using cox_digits.csv
matrix B = (1.1, -0.7)
foreach m in breslow efron exactp exactm {
  quietly cox t x1 x2, dead(d) t0(t0) strata(st) `m' matfrom(B) lnf(f) gradient(G) hessian(H)
  display "`m'" _col(10) %18.12g scalar(f) %18.12g G[1,1] %18.12g H[1,1]
  assert abs(scalar(f) - r_f_`m') <= 1e-9 * r_f_`m'
  near G r_g_`m'
  near H r_H_`m'
}
* a time-varying covariate forms each risk set again at its failure time
matrix B = (1.1, -0.7, 0.3)
foreach m in breslow efron {
  quietly cox t x1 x2, dead(d) t0(t0) strata(st) `m' tvc(x2) matfrom(B) lnf(f)
  assert abs(scalar(f) - r_ft_`m') <= 1e-9 * r_ft_`m'
}
* the baseline cumulative hazard and martingale residuals at B, where iterate(0) leaves the fit; a failure's residual 1 - r H keeps the rounding of that difference
matrix B = (1.1, -0.7)
quietly cox t x1 x2, dead(d) t0(t0) strata(st) matfrom(B) iterate(0) basechazard(ch) mgale(mg) schoenfeld(sc1 sc2) esr(es1 es2)
assert _b[x1] == 1.1 & _b[x2] == -0.7
forvalues i = 1/`=_N' {
  assert abs(ch[`i'] - r_chaz[1,`i']) <= 1e-9 * r_chaz[1,`i']
  assert abs(mg[`i'] - r_mgale[1,`i']) <= 1e-9 * abs(r_mgale[1,`i']) + 1e-15 * d[`i']
}
* Schoenfeld residuals of the failures and score residuals, each a row less the mean of its risk set
forvalues i = 1/`=_N' {
  forvalues c = 1/2 {
    if d[`i'] assert abs(sc`c'[`i'] - r_sch[`c',`i']) <= 1e-9 * abs(r_sch[`c',`i'])
    else assert sc`c'[`i'] == .
    assert abs(es`c'[`i'] - r_esr[`c',`i']) <= 1e-9 * abs(r_esr[`c',`i'])
  }
}
