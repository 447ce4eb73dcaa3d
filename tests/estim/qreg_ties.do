* _qreg on heavily tied data, weighted and not: coefficients, sparsity window positions and sums in hex, so that the order of tied residuals and values (observation order) cannot change unseen
set obs 2000
set seed 777
generate x1 = mod(_n, 5)
generate x2 = floor(uniform()*3)
generate y = x1 + floor(uniform()*4)
generate w = 1 + mod(_n, 4)
generate v = 1 + mod(_n * 7, 5)
program show
  matrix b = e(b)
  local k = colsof(b)
  forvalues j = 1/`k' {
    display %21x b[1,`j']
  }
  foreach s in N sum_w sum_adev f_r q_v sum_rdev convcode ic j1_r j2_r {
    display "`s' " %21x r(`s')
  }
end
foreach q in .5 .3 {
  _qreg y x1 x2, quantile(`q')
  show
  _qreg y x1 x2 [aw=w], quantile(`q')
  show
  _qreg y x1 [fw=v], quantile(`q')
  show
}
