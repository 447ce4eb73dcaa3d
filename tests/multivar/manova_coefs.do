* after manova the coefficients go by the terms and levels of the design in each equation: _b[], _se[] and [eq] give those of anova on each outcome alone, and equations or names that place nothing fail
set obs 30
generate g = 1 + mod(_n, 3)
generate h = 1 + mod(_n * 7, 2)
generate y1 = g + 2 * h + mod(_n * 7, 5) / 2
generate y2 = 2 * g - h - mod(_n * _n, 7) / 3
program define same
  args spec
  quietly anova y1 g h g*h
  local b1 = _b[`spec']
  local s1 = _se[`spec']
  quietly anova y2 g h g*h
  local b2 = _b[`spec']
  local s2 = _se[`spec']
  quietly manova y1 y2 = g h g*h
  display "`spec': ", reldif(_b[`spec'], `b1') < 1e-12, reldif(_se[`spec'], `s1') < 1e-12, /*
    */ reldif([y1]_b[`spec'], `b1') < 1e-12, reldif([#1]_se[`spec'], `s1') < 1e-12, /*
    */ reldif([y2]_b[`spec'], `b2') < 1e-12, reldif([y2]_se[`spec'], `s2') < 1e-12, /*
    */ reldif([#2]_b[`spec'], `b2') < 1e-12, reldif([#2]_se[`spec'], `s2') < 1e-12
end
foreach s in _cons g[1] g[2] h[1] g[1]*h[1] h[1]*g[2] {
  same `s'
}
quietly manova y1 y2 = g h g*h
display _b[g[2]] " " _se[g[2]] " " [y2]_b[g[2]] " " [#2]_b[_cons] " " [y2]g[2] " " [y2]_coef[g[2]]
* the one-factor design of the two outcomes
quietly anova y2 g
local b = _b[g[2]]
local c = _b[_cons]
quietly manova y1 y2 = g
display reldif([y2]_b[g[2]], `b') < 1e-12, reldif([#2]_b[_cons], `c') < 1e-12
* without a constant each equation holds the levels alone
quietly anova y2 g, noconstant
local b = _b[g[1]]
local s = _se[g[3]]
quietly manova y1 y2 = g, noconstant
display reldif([y2]_b[g[1]], `b') < 1e-12, reldif([y2]_se[g[3]], `s') < 1e-12
capture noisily display _b[_cons]
display _rc
* equations and terms that place nothing
quietly manova y1 y2 = g h g*h
foreach s in "[#3]_b[_cons]" "[#0]_b[_cons]" "[nosuch]_b[_cons]" "_b[g[4]]" "_b[z]" "_b[g[1]*h]" "_b[y1:g[2]]" "_se[_cons*g[1]]" {
  capture noisily display `s'
  display _rc
}
