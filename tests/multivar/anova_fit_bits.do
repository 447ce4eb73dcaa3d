* anova under by gives each group the very bits of the same fit run alone: coefficients, VCE, sums of squares and the tables computed again from what was posted, over sparse and dense designs, dropped levels, covariates, error terms and weights
set obs 48
generate g = 1 + (_n > 20) + (_n > 36)
generate a = mod(_n, 4)
generate b = mod(_n * 7, 3) + 1
generate c = mod(_n * 5, 2)
generate x = mod(_n * 13, 10) / 7 - 0.4
generate w = 1 + mod(_n, 3)
generate y = 3 + a + 2 * b - c + 0.7 * x + mod(_n * 17, 11) / 3
sort g
program define bits
  args model opts
  capture noisily quietly by g: anova `model' `opts'
  display "by rc " _rc
  matrix b1 = e(b)
  matrix V1 = e(V)
  local k = colsof(b1)
  forvalues j = 1/`k' {
    display %21x b1[1,`j'] " " %21x V1[`j',`j']
  }
  foreach s in mss rss F r2 ll ss_1 F_1 ss_2 F_2 {
    display "`s' " %21x e(`s')
  }
  * the table again from the posted objects, with the other sums
  anova, sequential
  anova, partial
  quietly anova `model' if g == 3 `opts'
  matrix b2 = e(b)
  matrix V2 = e(V)
  assert mreldif(b1, b2) == 0
  assert mreldif(V1, V2) == 0
end
bits "y a"
bits "y a b a*b"
bits "y a x" ", continuous(x)"
bits "y a c a*c x" ", continuous(x) sequential"
bits "y a / b|a /"
bits "y a b [aweight = w]"
bits "y x b" ", continuous(x) noconstant"
