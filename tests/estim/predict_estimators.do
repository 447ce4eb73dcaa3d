* _predict after every other estimator against a direct computation from the posted e(b) and e(V) to 1e-10: probabilities, indexes without cut points or sigma, outcome probabilities and the delta method of mlogit, clogit, cox with and without tvc(), robust regression and _huber, anova against the regression on its indicators, qreg and ereturn post
drop _all
set type double
insheet using predict_estimators.csv
gen hi = mpg + 4*mod(_n*7,5) > 27
gen hp100 = hp / 100
gen g = 1 + (mpg + 4*mod(_n*7,5) > 22) + (mpg + 4*mod(_n*3,5) > 28)
program same
  args a b
  tempvar d
  quietly gen double `d' = reldif(`a', `b')
  quietly summarize `d'
  assert r(N) == _N & r(max) < 1e-10
  local l : variable label `a'
  display "`a': `l'"
end
* x'Vx of the row (names of variables or 1, one per coefficient) into newvar
program quad
  args newvar row
  matrix V = e(V)
  quietly gen double `newvar' = 0
  local n : word count `row'
  forvalues i = 1/`n' {
    forvalues j = 1/`n' {
      local a : word `i' of `row'
      local b : word `j' of `row'
      quietly replace `newvar' = `newvar' + (`a') * (`b') * V[`i',`j']
    }
  }
end
quietly _logit hi wt hp100
_predict double p
_predict double xb, xb
_predict double s, stdp
gen double cxb = wt*_b[wt] + hp100*_b[hp100] + _b[_cons]
quad h "wt hp100 1"
gen double cs = sqrt(h)
gen double cp = exp(cxb)/(1+exp(cxb))
same p cp
same xb cxb
same s cs
* an index of 18 or more is a probability of exactly 1
_predict double p18 if _n == 1, constant(mpg)
gen double i18 = wt*_b[wt] + hp100*_b[hp100] + mpg*_b[_cons] in 1
display (i18[1] >= 18) " " (p18[1] == 1)
drop p xb s cxb h cs cp
quietly _probit hi wt hp100
_predict double p
gen double cp = normal(wt*_b[wt] + hp100*_b[hp100] + _b[_cons])
same p cp
drop p cp
foreach m in _ologit _oprobit {
  quietly `m' g wt hp100
  _predict double xb
  _predict double s, stdp
  gen double cxb = wt*_b[wt] + hp100*_b[hp100]
  quad h "wt hp100"
  gen double cs = sqrt(h)
  same xb cxb
  same s cs
  drop xb s cxb h cs
}
* censored regression: sigma stays out of xb and stdp
quietly _tobit mpg wt hp100, ll(15)
_predict double xb
_predict double s, stdp
gen double cxb = wt*_b[wt] + hp100*_b[hp100] + _b[_cons]
quad h "wt hp100 1 0"
gen double cs = sqrt(h)
same xb cxb
same s cs
drop xb s cxb h cs
quietly _mlogit g wt hp100
_predict double m1
_predict double m2, outcome(#2)
_predict double m3, outcome(3)
_predict double x2, xb outcome(#2)
_predict double s2, stdp outcome(#2)
_predict double sd, stddp outcome(#1,#2)
_predict double sd0, stddp outcome(#2,#2)
gen double e1 = exp(wt*[1]_b[wt] + hp100*[1]_b[hp100] + [1]_b[_cons])
gen double e2 = exp(wt*[2]_b[wt] + hp100*[2]_b[hp100] + [2]_b[_cons])
gen double c1 = e1/(1+e1+e2)
gen double c2 = e2/(1+e1+e2)
gen double c3 = 1/(1+e1+e2)
gen double cx2 = ln(e2)
quad h2 "0 0 0 wt hp100 1"
gen double cs2 = sqrt(h2)
quad hd "wt hp100 1 -wt -hp100 -1"
gen double csd = sqrt(hd)
same m1 c1
same m2 c2
same m3 c3
same x2 cx2
same s2 cs2
same sd csd
assert sd0 == 0
drop h2 hd
quietly _regress mpg wt hp, robust
_predict double rx
_predict double rs, stdp
_predict double re, residuals
gen double crx = wt*_b[wt] + hp*_b[hp] + _b[_cons]
quad h "wt hp 1"
gen double crs = sqrt(h)
gen double cre = mpg - crx
same rx crx
same rs crs
same re cre
drop h rx rs re crx crs cre
* _huber after a regression: its sandwich variance at scale 1
quietly _regress mpg wt hp
_predict double u, residuals
gen one = 1
quietly _huber u one
_predict double rx
_predict double rs, stdp
_predict double re, residuals
gen double crx = wt*_b[wt] + hp*_b[hp] + _b[_cons]
quad h "wt hp 1"
gen double crs = sqrt(h)
gen double cre = mpg - crx
same rx crx
same rs crs
same re cre
drop h
* anova: a two-way interaction and a covariate against the indicator coding
gen a = 1 + mod(_n, 3)
gen b = 1 + mod(_n * 7, 2)
quietly anova mpg a b a*b wt, continuous(wt)
_predict double ax
_predict double ae, residuals
_predict double as, stdp
gen a2 = a == 2
gen a3 = a == 3
gen b2 = b == 2
gen a2b2 = a2 * b2
gen a3b2 = a3 * b2
quietly _regress mpg a2 a3 b2 a2b2 a3b2 wt
_predict double rx2
_predict double re2, residuals
_predict double rs2, stdp
same ax rx2
same ae re2
same as rs2
* a level the design never saw gives missing
replace a = 4 in 1
quietly anova mpg a b a*b wt in 2/32, continuous(wt)
_predict double ax2
display ax2[1] " " (ax2[2] < .)
gen grp = ceil(_n / 4)
quietly _clogit hi wt hp100, group(grp)
_predict double cl
gen double ccl = wt*_b[wt] + hp100*_b[hp100]
same cl ccl
gen t = mpg
gen d = mod(_n, 4) > 0
quietly cox t wt hp100, dead(d)
_predict double rh
_predict double cxx, xb
gen double crh = exp(wt*_b[wt] + hp100*_b[hp100])
same rh crh
capture noisily _predict double bad, residuals
display _rc
* after tvc(): the equation options over the two equations
quietly cox t wt hp100, dead(d) tvc(wt)
_predict double v1
_predict double v2, equation(#2)
_predict double vs, stdp
_predict double vd, stddp equation(#1,#2)
gen double cv1 = wt*[rh]_b[wt] + hp100*[rh]_b[hp100]
gen double cv2 = wt*[t]_b[wt]
quad h "wt hp100 0"
gen double cvs = sqrt(h)
quad hd "wt hp100 -wt"
gen double cvd = sqrt(hd)
same v1 cv1
same v2 cv2
same vs cvs
same vd cvd
drop h hd
quietly _qreg mpg wt hp
_predict double qx
_predict double qe, residuals
gen double cqx = wt*_b[wt] + hp*_b[hp] + _b[_cons]
gen double cqe = mpg - cqx
same qx cqx
same qe cqe
* posted results with and without equation names
matrix b = (1, -2, 3)
matrix colnames b = wt hp100 _cons
matrix V = (4, 1, 0 \ 1, 9, 2 \ 0, 2, 16)
matrix colnames V = wt hp100 _cons
matrix rownames V = wt hp100 _cons
ereturn post b V
_predict double px
_predict double ps, stdp
gen double cpx = wt - 2*hp100 + 3
quad h "wt hp100 1"
gen double cps = sqrt(h)
same px cpx
same ps cps
drop h
matrix b = (1, -2, 3, 0.5)
matrix colnames b = a:wt a:_cons b:hp100 b:_cons
matrix V = (4, 1, 0, 0 \ 1, 9, 2, 0 \ 0, 2, 16, 1 \ 0, 0, 1, 1)
matrix colnames V = a:wt a:_cons b:hp100 b:_cons
matrix rownames V = a:wt a:_cons b:hp100 b:_cons
ereturn post b V
_predict double ea
_predict double eb, equation(b)
_predict double esb, stdp equation(#2)
_predict double esd, stddp equation(a,b)
gen double cea = wt - 2
gen double ceb = 3*hp100 + 0.5
quad h "0 0 hp100 1"
gen double cesb = sqrt(h)
quad hd "wt 1 -hp100 -1"
gen double cesd = sqrt(hd)
same ea cea
same eb ceb
same esb cesb
same esd cesd
