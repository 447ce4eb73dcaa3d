* the panel-likelihood commands refuse bad calls with their messages and codes, and change nothing they should not
drop _all
set obs 6
gen id = ceil(_n/2)
gen x1 = _n/6
gen y = mod(_n,2)
gen w = 1
gen double xb = 0.2*x1
gen double lnf = .
gen double sh = 1
gen double hh = 0
gen lo = y
gen hi = y + 1
gen c = 4
matrix b = (0.2, 0, 0)
matrix b2 = (0.2, 0, 0 \ 1, 2, 3)
matrix accum A = x1
* _XTLLCalc
capture noisily _XTLLCalc y x1, w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit
display _rc
capture noisily _XTLLCalc y x1, xbeta(xb) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit
display _rc
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) b(b) g(g) negH(H) ivar(id) logit
display _rc
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit hh(hh)
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit shat(sh)
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) g(g) negH(H) ivar(id) logit noadapt
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(nosuch) g(g) negH(H) ivar(id) logit noadapt
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(A) g(g) negH(H) ivar(id) logit noadapt
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b2) g(g) negH(H) ivar(id) logit noadapt
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) negH(H) ivar(id) logit noadapt
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) ivar(id) logit noadapt
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) logit noadapt
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id x1) logit noadapt
capture noisily _XTLLCalc lo hi x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) intreg noadapt
display _rc
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit probit noadapt
display _rc
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) noadapt
display _rc
capture noisily _XTLLCalc y x1 if x1 > 0, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit noadapt
capture noisily _XTLLCalc y, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit noadapt
capture noisily _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit noadapt quad(7)
capture matrix list g
display _rc
* an unknown option is ignored; todo(0) stores zeros
_XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit noadapt quad(6) todo(0) whatever(1)
matrix list g
matrix list H
* in limits the work and the writing: lnf keeps its values before the range
replace lnf = 9
_XTLLCalc y x1 in 3/6, xbeta(xb) w(w) lnf(lnf) b(b) g(g) negH(H) ivar(id) logit noadapt quad(6)
list lnf, noobs
* _GetAdap
capture noisily _GetAdap y x1, hh(hh) ivar(id) b(b) logit
capture noisily _GetAdap y x1, shat(sh) ivar(id) b(b) logit
capture noisily _GetAdap y x1, shat(sh) hh(hh) b(b) logit
capture noisily _GetAdap y x1, shat(sh) hh(hh) ivar(id) logit
capture noisily _GetAdap lo hi x1, shat(sh) hh(hh) ivar(id) b(b) intreg
capture noisily _GetAdap y x1, shat(sh) hh(hh) ivar(id) b(nosuch) logit
capture noisily _GetAdap y x1, shat(sh) hh(hh) ivar(id) b(A) logit
capture noisily _GetAdap y x1, shat(sh) hh(hh) ivar(id) b(b2) logit
capture noisily _GetAdap y x1, shat(sh) hh(hh) ivar(id) b(b) logit probit
capture noisily _GetAdap y x1, shat(sh) hh(hh) ivar(id) b(b)
summarize sh hh
* in limits the work and the writing; ids out of order make separate runs
replace sh = 5
replace hh = 5
_GetAdap y x1 in 1/4, shat(sh) hh(hh) ivar(id) b(b) logit
list id sh hh, noobs
gen id2 = cond(id == 3, 1, id)
gen double sh2 = .
gen double hh2 = .
_GetAdap y x1, shat(sh) hh(hh) ivar(id) b(b) logit
_GetAdap y x1, shat(sh2) hh(hh2) ivar(id2) b(b) logit
count if sh != sh2 | hh != hh2
* _GetRho
capture noisily _GetRho y x1, b(b) rho(r) ivar(id) logit
capture noisily _GetRho y x1, w(w) rho(r) ivar(id) logit
capture noisily _GetRho y x1, w(w) b(b) ivar(id) logit
capture noisily _GetRho y x1, w(w) b(b) rho(r) logit
capture noisily _GetRho y x1, w(w) b(b) rho(r) ivar(id) logit probit
capture noisily _GetRho y x1, w(w) b(b) rho(r) ivar(id)
capture noisily _GetRho y x1, w(w) b(b) rho(r) ivar(id) logit bogus
capture noisily _GetRho y x1, w(w) b(b) rho(r) ivar(id) logit noconstant
capture noisily _GetRho y x1, w(w) b(b) rho(r) ivar(id) logit quad(7)
capture scalar list r
matrix list b
_GetRho y x1, w(w) b(b) rho(r) ivar(id) logit quad(6)
scalar list r
matrix list b
_GetRho y x1, w(w) b(b) rho(r) ivar(id) logit quad(6) nolog
* _GetQuad
gen double a = .
gen double ww = .
capture noisily _GetQuad, avar(a) wvar(ww) quad(7)
capture noisily _GetQuad, wvar(ww) quad(3)
capture noisily _GetQuad, avar(a) quad(3)
capture noisily _GetQuad, avar(a) wvar(ww) quad(3) bogus
_GetQuad, avar(a) wvar(ww) quad(3)
list a ww in 1/3
* _GetQuad's bounds: 195 points with 197 observations, not 196; too few observations win
drop _all
set obs 197
gen double a = .
gen double ww = .
_GetQuad, avar(a) wvar(ww) quad(195)
display %18.0g a[1] "  " %18.0g ww[98] "  " a[196] "  " %18.0g a[195]
capture noisily _GetQuad, avar(a) wvar(ww) quad(196)
capture noisily _GetQuad, avar(a) wvar(ww) quad(198)
