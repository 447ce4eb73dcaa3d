* Fits that follow one another with matsize changed in between give the results they give alone: no work area kept from an earlier fit is taken at the wrong size
set obs 60
generate g = 1 + mod(_n, 3)
generate x = mod(_n * 7, 11)
generate x2 = mod(_n * 5, 13)
generate y = 1 + 0.5 * x - 0.25 * x2 + mod(_n * 3, 7) / 4
generate z = y > 3
sort g
quietly _regress y x x2
matrix b0 = e(b)
matrix V0 = e(V)
foreach m in 40 150 12 400 40 {
  set matsize `m'
  quietly _regress y x x2
  display "matsize `m': " mreldif(e(b), b0) " " mreldif(e(V), V0)
  quietly by g: _regress y x x2
  display "by group 3: " %12.8f _b[x] " " %12.8f _b[x2] " " e(N)
  quietly anova y g
  display "anova: " %12.8f e(mss) " " e(df_m)
  quietly _logit z x
  display "logit: " %12.8f _b[x] " " %12.8f e(ll)
}
