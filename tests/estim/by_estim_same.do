* fits under by give each group what the same fit over that group alone gives, e(sample) included
set obs 41
generate g = cond(_n <= 12, 1, cond(_n == 13, 2, cond(_n <= 21, 3, cond(_n <= 31, 4, 5))))
generate x = mod(_n * 7, 11)
generate y = 2 + 0.5 * x + mod(_n * 13, 7) / 3
generate z = mod(_n * 5, 7) > 2
generate o = 1 + mod(_n * 3, 4) - (mod(_n * 3, 4) == 3)
generate a = mod(_n, 3)
generate w = 1 + mod(_n, 4)
generate keep = g != 3
replace x = . in 25
sort g
* The fit over each group, then each group alone; then the last group's
* e() and e(sample) against the by-loop's.
program define compare
  args cmd opts
  capture drop s1 s2
  capture noisily by g: `cmd' if keep `opts'
  display "by rc " _rc
  generate byte s1 = e(sample)
  local N1 = e(N)
  capture matrix b1 = e(b)
  capture matrix V1 = e(V)
  forvalues k = 1/5 {
    display "-> g = `k'"
    capture noisily `cmd' if keep & g == `k' `opts'
    display "rc " _rc
  }
  generate byte s2 = e(sample)
  assert s1 == s2
  assert `N1' == e(N)
  capture matrix b2 = e(b)
  if _rc == 0 {
    assert mreldif(b1, b2) == 0
    matrix V2 = e(V)
    assert mreldif(V1, V2) == 0
  }
end
compare "_regress y x"
compare "_regress y x [aweight = w]"
compare "_regress y x" ", robust"
compare "_logit z x"
compare "_probit z x [fweight = w]"
compare "_logit z x" ", robust"
compare "_mlogit o x [pweight = w]"
compare "_ologit o x"
compare "_oprobit o x"
compare "_mlogit o x"
compare "anova y a"
compare "anova y a [aweight = w]"
* The descriptive commands leave r(): the last group's against the fit
* over it alone.
program define rcompare
  args cmd opts
  capture noisily by g: `cmd' if keep `opts'
  display "by rc " _rc
  local N1 = r(N)
  local s1 = r(sum_w) + r(rho) + r(r)
  forvalues k = 1/5 {
    display "-> g = `k'"
    capture noisily `cmd' if keep & g == `k' `opts'
  }
  assert `N1' == r(N)
  assert `s1' == r(sum_w) + r(rho) + r(r)
end
rcompare "summarize y x"
rcompare "summarize y [fweight = w]" ", detail"
rcompare "tabulate a"
rcompare "tabulate a z"
rcompare "correlate y x"
rcompare "correlate y x [aweight = w]" ", covariance"
* _huber and the matrix accumulation are refused under by; a byable
* program that marks its sample with marksample runs them per group.
capture noisily by g: _huber y x
display _rc
capture noisily by g: matrix accum A = y x
display _rc
program define byfit, byable(recall) rclass
  syntax [if] [, cmd(string)]
  marksample touse
  `cmd' if `touse'
  return scalar N = r(N)
end
by g: byfit if keep, cmd(matrix accum A = y x)
matrix list A
matrix accum A2 = y x if keep & g == 5
assert mreldif(A, A2) == 0
program define byhuber, byable(recall)
  syntax [if]
  marksample touse
  quietly _regress y x if `touse'
  capture drop u h
  generate double u = y - _b[_cons] - _b[x] * x if `touse'
  generate double h = 1 if `touse'
  _huber u h if `touse'
end
capture noisily by g: byhuber if keep
display _rc
matrix b1 = e(b)
matrix V1 = e(V)
byhuber if keep & g == 5
assert mreldif(b1, e(b)) == 0
assert mreldif(V1, e(V)) == 0
by g: byfit if keep, cmd(summarize y x)
local N1 = r(N)
summarize y x if keep & g == 5
assert `N1' == r(N)
