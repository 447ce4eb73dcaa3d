* _qreg on the Engel food-expenditure data (235 households) agrees with the Barrodale-Roberts simplex of an independent implementation (tools/qreg_engel.R) at five quantiles, unweighted and with unit frequency weights
drop _all
set type double
insheet using qreg_engel.csv
run qreg_engel.ref
gen byte one = 1
foreach t in 10 25 50 75 90 {
  quietly _qreg foodexp income, quantile(.`t')
  display "q = ." "`t'" ": " %9.0g r(convcode) " " %12.0g mreldif(e(b), r_b_`t') < 1e-9
  assert r(convcode) == 1 & r(N) == 235
  assert mreldif(e(b), r_b_`t') < 1e-9
  quietly _qreg foodexp income [fw=one], quantile(.`t')
  assert mreldif(e(b), r_b_`t') < 1e-9
}
matrix list e(b)
