* _qreg against the exact optimum over all basic solutions (fractions): b, the objective, q_v, the raw deviations and the sparsity window, for three quantiles unweighted and with aweights and fweights
drop _all
set type double
insheet using qreg.csv
run qreg.ref
program chk
  args tag
  assert mreldif(e(b), r_b_`tag') < 1e-10
  assert reldif(g_sum_adev, r_adev_`tag') < 1e-6
  assert g_q_v == r_qv_`tag'
  assert reldif(g_sum_rdev, r_rdev_`tag') < 1e-13
  assert g_j1_r == r_j1_`tag' & g_j2_r == r_j2_`tag'
  assert reldif(g_f_r, r_fr_`tag') < 1e-6
  assert g_convcode == 1
end
program fitr
  foreach s in sum_adev q_v sum_rdev j1_r j2_r f_r convcode {
    scalar g_`s' = r(`s')
  }
end
foreach q in 5 25 9 {
  _qreg y x1 x2, quantile(.`q')
  fitr
  chk `q'
  quietly _qreg y x1 x2 [aw=w], quantile(.`q')
  fitr
  chk `q'aw
  quietly _qreg y x1 x2 [fw=w], quantile(.`q')
  fitr
  chk `q'fw
}
* the initial basic solution under iterate(0); the names, counts and slots
_qreg y x1 x2, iterate(0)
display r(convcode) " " r(ic) " " _result(14) " " _result(7)
quietly _qreg y x1 x2, quantile(.25)
display "`: colnames e(b)'"
display r(N) " " r(sum_w) " " r(df_m) " " r(q) " " _result(1) " " _result(2) " " _result(3) " " _result(11)
display (_result(9) == r(sum_adev)) (_result(10) == r(f_r)) (_result(12) == r(q_v)) (_result(13) == r(sum_rdev)) (_result(15) == r(j1_r)) (_result(16) == r(j2_r))
* prediction after the fit: xb and residuals from e(b)
_predict double p
_predict double e, residuals
gen double chk = x1 * _b[x1] + x2 * _b[x2] + _b[_cons]
assert reldif(p, chk) < 1e-14 & reldif(e, y - chk) < 1e-14
capture noisily _predict double s, stdp
display _rc
* the median of 9 and of 10 values is the 5th smallest
drop _all
set obs 10
gen y = 11 - _n
gen x = mod(_n * 7, 10)
quietly _qreg y x in 1/9
display r(q_v)
quietly _qreg y x
display r(q_v)
* several optima (any value between 2 and 3): the note
drop _all
set obs 4
gen y = _n
_qreg y
gen x = 0
* refusals
capture noisily _qreg y x in 1/1
display _rc
capture noisily _qreg y x, nocons
display _rc
capture noisily _qreg y, nocons
display _rc
capture noisily _qreg y x, offset(x)
display _rc
capture noisily _qreg, quantile(.3)
display _rc
