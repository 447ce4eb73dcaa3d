* after anova the coefficients go by their terms and levels: _b[], _se[] and the equations of _test name them as arm[2] or arm[1]*b[2], and the tests give the F and p of the same tests after _regress on the dummy coding
set obs 30
generate arm = 1 + mod(_n, 3)
generate b = 1 + mod(_n * 7, 2)
generate x = mod(_n * 11, 13) / 4
generate y = arm + 2 * b + x / 2 + mod(_n * _n, 7) / 3
anova y arm b arm*b
display _b[_cons] " " _b[arm[2]] " " _se[arm[2]] " " _b[arm[1]*b[1]]
* the variables of a term in any order, their names abbreviated
display _b[b[1]*arm[1]] == _b[arm[1]*b[1]], _b[ar[2]*b[1]] == _b[b[1]*arm[2]]
* anova drops the last level of each factor: the regression on the
* dummies of the other levels and their products has the same coefficients
generate a1 = arm == 1
generate a2 = arm == 2
generate b1 = b == 1
generate a1b1 = a1 * b1
generate a2b1 = a2 * b1
quietly _regress y a1 a2 b1 a1b1 a2b1
local r1 = _b[a1]
local s1 = _se[a1]
quietly anova y arm b arm*b
display reldif(_b[arm[1]], `r1') < 1e-10, reldif(_se[arm[1]], `s1') < 1e-10
* one constraint, a difference, an interaction and two accumulated
program define both
  args spec1 spec2
  quietly anova y arm b arm*b
  _test `spec1'
  local F = r(F)
  local p = r(p)
  local df = r(df)
  quietly _regress y a1 a2 b1 a1b1 a2b1
  _test `spec2'
  display reldif(`F', r(F)) < 1e-9, reldif(`p', r(p)) < 1e-9, `df' == r(df)
end
both "_b[arm[2]] = 0" "a2 = 0"
both "_b[arm[1]] = _b[arm[2]]" "a1 = a2"
both "_b[arm[1]*b[1]] = 0" "a1b1 = 0"
quietly anova y arm b arm*b
_test _b[arm[1]] = 0
_test _b[arm[2]] = 0, accumulate
local F = r(F)
local p = r(p)
quietly _regress y a1 a2 b1 a1b1 a2b1
_test a1 = 0, notest
_test a2 = 0, accumulate
display reldif(`F', r(F)) < 1e-9, reldif(`p', r(p)) < 1e-9
* a continuous covariate is named alone; a level after it is no matter
quietly _regress y a1 a2 x
local r = _b[x]
anova y arm x, continuous(x)
display reldif(_b[x], `r') < 1e-10, _b[x] == _b[x[3]]
* names that place nothing
quietly anova y arm b arm*b
foreach s in "arm[4]" "z[1]" "arm[1]*_cons" "arm" "arm[1]*b[1]*b[2]" "arm[1]b" "arm[1234567890]" {
  capture noisily display _b[`s']
  display _rc
}
capture noisily display [#2]_b[arm[1]]
display _rc
