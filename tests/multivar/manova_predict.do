* predict after manova: the linear prediction, its standard error and residuals of a chosen equation against e(b) and e(V) directly, equations named and numbered, and the refusals of an unknown equation
use manova_predict
quietly manova y1 y2 = a b
_predict double p, equation(y2) xb
_predict double s, equation(y2) stdp
_predict double r, equation(#2) residuals
_predict double p1
matrix b = e(b)
matrix V = e(V)
* coefficient j of y2 is column 9 + j; constant 1, a 2..4, b 5..9
generate double dxb = .
generate double dse = .
generate double dxb1 = .
forvalues l = 1/3 {
  forvalues m = 1/5 {
    local i = 10
    local j = 10 + `l'
    local k = 13 + `m'
    replace dxb = b[1,`i'] + b[1,`j'] + b[1,`k'] if a == `l' & b == `m'
    replace dxb1 = b[1,`i'-9] + b[1,`j'-9] + b[1,`k'-9] if a == `l' & b == `m'
    replace dse = sqrt(V[`i',`i'] + V[`j',`j'] + V[`k',`k'] + 2 * V[`i',`j'] + 2 * V[`i',`k'] + 2 * V[`j',`k']) if a == `l' & b == `m'
  }
}
generate double dr = y2 - dxb
foreach v in xb se r xb1 {
  local got = cond("`v'" == "xb", "p", cond("`v'" == "se", "s", cond("`v'" == "r", "r", "p1")))
  generate double diff_`v' = abs(`got' - d`v') / max(abs(d`v'), 1)
  summarize diff_`v', meanonly
  display "`v' " (r(max) < 1e-10)
}
capture noisily _predict double q, equation(y3)
display "r(" _rc ");"
capture noisily _predict double q, equation(#3)
display "r(" _rc ");"
capture noisily _predict double q, equation(y1, y2)
display "r(" _rc ");"
_predict double dd, equation(y1, y2) stddp
summarize dd, meanonly
display r(min) > 0
_predict double d0, equation(y1, y1) stddp
summarize d0, meanonly
display r(max) == 0
