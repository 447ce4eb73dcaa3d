* _regress under by and one fit after another: what a fit keeps for the next (its column buffers, the sample read for the residuals) never leaks into another's results
set obs 700
* Groups: 1 one observation, 2 twenty, 3 collinear (x2 = 2 x), 4 emptied by
* keep, 5 two observations, 6 more observations than one chunk of a pass.
generate g = cond(_n == 1, 1, cond(_n <= 21, 2, cond(_n <= 41, 3, cond(_n <= 61, 4, cond(_n <= 63, 5, 6)))))
generate double x = mod(_n * 7, 11) + _n / 100
generate x2 = cond(g == 3, 2 * x, mod(_n * 5, 13))
generate double y = 2 + 0.5 * x - 0.25 * x2 + mod(_n * 13, 7) / 3
generate w = 1 + mod(_n, 4)
generate c = mod(_n, 5)
generate byte keep = g != 4
generate float xf = x
generate z = mod(_n * 3, 17) + x / 2
sort g
* Each group's figures from a fit under by (by a byable program) and from
* the same fit over the group alone must agree to the last digit.
program define kept, byable(recall)
  syntax [if] [, fit(string) opts(string) tag(string)]
  marksample touse
  * A group with too few observations leaves e() as it was: no figures.
  ereturn clear
  capture _regress `fit' if `touse' `opts'
  if _rc == 0 & e(N) < . {
    matrix B = e(b)
    matrix V = e(V)
    replace N`tag' = e(N) if `touse'
    replace rss`tag' = e(rss) if `touse'
    replace mss`tag' = e(mss) if `touse'
    replace b`tag' = B[1,1] if `touse'
    replace v`tag' = V[1,1] if `touse'
    replace dfr`tag' = e(df_r) if `touse'
  }
end
program define agree
  args fit opts
  capture drop N1 N2 rss1 rss2 mss1 mss2 b1 b2 v1 v2 dfr1 dfr2
  foreach s in N rss mss b v dfr {
    quietly generate double `s'1 = .
    quietly generate double `s'2 = .
  }
  quietly by g: kept if keep, fit(`fit') opts(`opts') tag(1)
  forvalues k = 1/6 {
    quietly kept if keep & g == `k', fit(`fit') opts(`opts') tag(2)
  }
  foreach s in N rss mss b v dfr {
    assert `s'1 == `s'2
  }
  quietly summarize rss1
  local n = r(N)
  local rss = r(sum)
  quietly summarize b1
  display "`fit' `opts': `n' fitted, sums " %18.0g `rss' " " %18.0g r(sum)
end
* Lists and weights change from one fit to the next: each reads its own.
agree "y x"
agree "y x x2"
agree "y x [aweight = w]"
agree "y x"
agree "y x [fweight = w]"
agree "y x x2 [iweight = w]"
agree "y x" ", noconstant"
agree "y x x2" ", robust"
agree "y x [pweight = w]"
agree "y x" ", cluster(c)"
agree "y xf x2"
agree "y x" ", hc2"
* Two-stage fits sum their residuals over the regressors only.
agree "y x (z)"
agree "y x x2 (x2 z)" ", robust"
* The data change between two fits over the same variables.
replace y = y + 1 in 30
agree "y x"
replace x = x * 1e6 in 640
agree "y x"
* The fits under by itself print every group's results.
by g: _regress y x if keep
by g: _regress y x x2 [aweight = w] if keep, noconstant
* A quiet fit leaves the same numbered results as a shown one.
quietly _regress y x x2 if g == 6
matrix s1 = (_result(1), _result(2), _result(3), _result(4), _result(5), _result(6), _result(7), _result(8), _result(9))
_regress y x x2 if g == 6
matrix s2 = (_result(1), _result(2), _result(3), _result(4), _result(5), _result(6), _result(7), _result(8), _result(9))
assert mreldif(s1, s2) == 0
quietly _regress y x if g == 6, robust
matrix s1 = (_result(1), _result(2), _result(3), _result(4), _result(5), _result(6), _result(7), _result(8), _result(9))
_regress y x if g == 6, robust
matrix s2 = (_result(1), _result(2), _result(3), _result(4), _result(5), _result(6), _result(7), _result(8), _result(9))
assert mreldif(s1, s2) == 0
matrix list s2
