* two-stage fits under by (with hascons, means and a table of means, weights, robust variances and more instruments than regressors) give every group the figures of the same fit made over that group alone, to the last digit
set obs 46
generate g = cond(_n <= 20, 1, cond(_n <= 40, 2, cond(_n == 41, 3, 4)))
generate double x = mod(_n * 7, 11) + _n / 100
generate double x2 = mod(_n * 5, 13)
generate double z = mod(_n * 3, 17) + x / 2
generate double z2 = mod(_n * 11, 7) + x2 / 3
generate double z3 = mod(_n * 13, 5)
generate double y = 2 + 0.5 * x - 0.25 * x2 + mod(_n * 13, 7) / 3
generate w = 1 + mod(_n, 4)
generate one = 1
sort g
program define full
  matrix b = e(b)
  matrix V = e(V)
  display "N " e(N) " rss " %21.15g e(rss) " mss " %21.15g e(mss) " F " %21.15g e(F) " r2 " %21.15g e(r2)
  matrix list b, format(%21.15g)
  matrix list V, format(%21.15g)
end
by g: _regress y x x2 (z z2 x2)
full
_regress y x x2 (z z2 x2) if g == 4
full
quietly by g: _regress y x x2 one (z z2 x2 one), hascons
full
quietly _regress y x x2 one (z z2 x2 one) if g == 4, hascons
full
by g: _regress y x x2 (z z2 z3 x2) [aweight = w], means
full
quietly by g: _regress y x x2 (z z2 x2), robust
full
quietly _regress y x x2 (z z2 x2) if g == 4, robust
full
quietly by g: _regress y x (z z2 z3), noconstant
full
quietly _regress y x (z z2 z3) if g == 4, noconstant
full
