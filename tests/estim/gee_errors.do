* _GEEBT refusals: no regressors without a constant, unknown family, the range of n(), sizes of b1() and R(), absent matrices and scalar, a panel longer than n, a time index outside 1..n, diverging means; the scratch matrices are gone and the phi() scalar keeps its value after each
drop _all
input id t x y w den
1 1 0.5 1 1 1
1 2 0.2 0 1 1
2 1 0.9 1 2 1
2 3 0.1 1 2 1
2 2 0.4 0 2 1
end
gen double eta = 0.1 + 0.5*x
gen double mui = eta
matrix drop _all
matrix b = (0.5, 0.1)
matrix R = I(3)
scalar phi = 7
global S_X_link "logit"
global S_X_mvar "binom"
global S_X_corr "exchan"
global S_X_con "1"
local common "mui(mui) N(den) by(id) wvar(w) depv(y) xx(A) xy(B)"
* a table of refusals: the command's arguments, then up to two commands run first
local c1 `", b1(b) R(R) n(3) t(tt) phi(phi)|global S_X_con "0"|"'
local c2 `"x, b1(b) R(R) n(3) t(tt) phi(phi)|global S_X_mvar "normal"|"'
local c3 `"x, b1(b) R(R) n(0) t(tt) phi(phi)||"'
local c4 `"x, b1(R) R(R) n(3) t(tt) phi(phi)||"'
local c5 `"x, b1(b) R(b) n(3) t(tt) phi(phi)||"'
local c6 `"x, b1(nosuch) R(R) n(3) t(tt) phi(phi)||"'
local c7 `"x, b1(b) R(R) n(3) t(tt) phi(nosuch)||"'
local c8 `"x, b1(b) R(R) n(2) phi(phi)|matrix R = I(2)|"'
local c9 `"x, b1(b) R(R) n(3) t(tt) phi(phi)|quietly replace tt = 4 in 4|"'
local c10 `"x, b1(b) R(R) n(3) t(tt) phi(phi)|quietly replace tt = 2 in 4|"'
local c11 `"x, b1(b) R(R) n(3) t(tt) phi(phi)|global S_X_link "log"|quietly replace mui = 800 in 3/4"'
local c12 `"x, b1(b) t(tt) n(3)||"'
gen double tt = t
forvalues i = 1/12 {
  gettoken opts rest : c`i', parse("|")
  gettoken bar rest : rest, parse("|")
  gettoken pre1 rest : rest, parse("|")
  if `"`pre1'"' == "|" {
    local pre1
  }
  else {
    gettoken bar rest : rest, parse("|")
  }
  local pre2 `"`rest'"'
  quietly replace mui = eta
  quietly replace tt = t
  matrix R = I(3)
  scalar phi = 7
  global S_X_con "1"
  global S_X_mvar "binom"
  global S_X_link "logit"
  `pre1'
  `pre2'
  display "case `i'"
  capture noisily _GEEBT `opts' `common'
  display _rc, phi
  matrix dir
}
* an unknown link is the identity: the means are not rewritten
global S_X_link "bogus"
quietly replace mui = eta
_GEEBT x, `common' b1(b) R(R) n(3) t(t)
assert mui == eta
matrix list B
