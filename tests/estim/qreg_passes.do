* _qreg's passes over the observations by blocks: coefficients and every r() in hex against the fits as first built, over samples with gaps, a partial last block, weights, no constant, a dropped column, large heaps of crossings, and residuals or directions too small or too large for a plain float cell
set memory 64m
program show
  matrix b = e(b)
  local k = colsof(b)
  forvalues j = 1/`k' {
    display %21x b[1,`j']
  }
  foreach s in N sum_w df_m sum_adev f_r q q_v sum_rdev convcode ic j1_r j2_r {
    display "`s' " %21x r(`s')
  }
end
set obs 9000
set seed 12345
generate double x1 = invnorm(uniform())
generate x2 = uniform()*10
generate x3 = floor(uniform()*4)
generate double x4 = x1*x1
generate x5 = mod(_n, 7)
generate double y = 1 + 2*x1 - x2 + .5*x3 + x4 + invnorm(uniform())*(1+x2/5)
generate w = 1 + floor(uniform()*5)
generate double aw = .5 + uniform()
generate c = 2*x3
replace y = . in 100/120
replace x2 = . in 5000
foreach q in .5 .1 .9 {
  quietly _qreg y x1-x5, quantile(`q')
  show
  quietly _qreg y x1-x5 [aw=aw], quantile(`q')
  show
  quietly _qreg y x1-x3 [fw=w] if mod(_n,3) != 0, quantile(`q')
  show
}
_qreg y x1 x3 c, quantile(.4)
show
_qreg y x1 x2, noconstant trace
show
_qreg y x1 x2 in 1/5000, iterate(5)
show
_qreg y x3 x5
show
_qreg y x3 x5 [aw=w] if x5 > 2
show
replace y = 1e30 * y in 1/50
_qreg y x1 x2
show
replace y = y / 1e30 in 1/50
generate double ys = y * 1e-40
_qreg ys x1 x2 x3
show
generate double yb = y * 3e37
_qreg yb x1 x2 [aw=aw]
show
_qreg yb x3, quantile(.7)
show
generate double xs = x1 * 1e-42
_qreg y xs x3
show
* a negative accuracy() makes the tolerance negative, so that observations of either sign, basic ones too, may cross
drop _all
set obs 300
set seed 5
generate x = uniform()
generate y = x + uniform()
quietly _qreg y x, accuracy(-1) iterate(40)
show
quietly _qreg y x, accuracy(-.001) quantile(.3) iterate(40)
show
quietly _qreg y x, quantile(1.5) iterate(25)
show
