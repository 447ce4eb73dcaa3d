* _GEEUC moment sums against tools/gee_reference.py (exchangeable with and without fixsing, sums by lag, sums by pair of times scaled by the weights, all weights zero) and its refusals; _GEERC matrices of every structure and its refusals
drop _all
set type double
insheet using gee_corr.csv
run gee_corr.ref
gen double r = y - den/2
* the panel weight is the first observation's; later ones are never read
gen double pw = cond(id != id[_n-1], w, 99)
gen double zero = 0
_GEEUC r pw, a(S0) ty(exchan) l(x1) by(id) b(0) n(5)
assert reldif(S0, ex_0) < 1e-10
_GEEUC r pw, a(S1) ty(exchan) l(x1) by(id) b(0) n(5) fixsing
assert reldif(S1, ex_1) < 1e-10
foreach ty in statm arm {
  forvalues f = 0/1 {
    foreach b in 0 2 4 {
      local fs = cond(`f', "fixsing", "")
      _GEEUC r pw, a(V) ty(`ty') l(x1) by(id) b(`b') n(5) `fs'
      assert mreldif(V, lag_`f'_`b') < 1e-10
    }
  }
}
_GEEUC r pw, a(M) ty(nonst) t(t) l(x1) by(id) b(1) n(5)
assert mreldif(M, pair_0) < 1e-10
_GEEUC r zero, a(M) ty(unstr) t(t) l(x1) by(id) b(1) n(5)
assert mreldif(M, pair_1) < 1e-10
matrix list M
* pairs of times never observed keep 0: only times 1 and 2 occur here
preserve
keep if t <= 2
_GEEUC r pw, a(M2) ty(unstr) t(t) l(x1) by(id) b(1) n(4)
matrix list M2
restore
* structures without parameters return at once
scalar keep = 5
foreach ty in indep fixed bogus {
  _GEEUC r pw, a(keep) ty(`ty') l(x1) by(id) b(-1) n(-1)
}
display keep
* refusals
capture noisily _GEEUC r, a(S) ty(exchan) l(x1) by(id) b(0) n(5)
display _rc
capture noisily _GEEUC r pw x1, a(S) ty(exchan) l(x1) by(id) b(0) n(5)
display _rc
capture noisily _GEEUC r pw, a(S) ty(exchan) l(x1) by(id) n(5)
display _rc
capture noisily _GEEUC r pw, a(S) ty(exchan) l(x1) by(id) b(0)
display _rc
capture noisily _GEEUC r pw, a(S) ty(statm) l(x1) by(id) b(0) n(900)
display _rc
capture noisily _GEEUC r pw, a(S) ty(unstr) l(x1) by(id) b(0) n(5)
display _rc
capture noisily _GEEUC r pw, a(S) ty(unstr) t(t) l(x1) by(id) b(0) n(4)
display _rc
* _GEERC
matrix R = J(4, 4, 9)
scalar al = 0.4
_GEERC, c(exchan) a(al) r(R) n(4)
matrix list R
_GEERC, c(exchan) a(nosuch) r(R) n(4)
matrix list R
matrix s = (1, 0.5, -0.2, 1.5)
_GEERC, c(statm) a(s) r(R) n(4) b(3)
matrix list R
_GEERC, c(arm) a(s) r(R) n(4)
matrix list R
matrix u = (1, 0.9, 1.7, 0.1 \ 0.9, 1, -2, 0.2 \ 1.7, -2, 1, 0.3 \ 0.1, 0.2, 0.3, 1)
_GEERC, c(nonst) a(u) r(R) n(4) b(2)
matrix list R
_GEERC, c(unstr) a(u) r(R) n(4)
matrix list R
_GEERC, c(indep) a(u) r(R) n(4)
matrix list R
matrix R = J(4, 4, 9)
_GEERC, c(unstr) a(u) r(R) n(-1)
_GEERC, c(fixed) a(u) r(R) n(4)
assert R[1,1] == 9
capture noisily _GEERC, c(arm) a(nosuch) r(R) n(4)
display _rc
capture noisily _GEERC, c(arm) a(s) r(nosuch) n(4)
display _rc
capture noisily _GEERC, c(arm) a(s) r(R) n(5)
display _rc
capture noisily _GEERC, c(unstr) a(s) r(R) n(4)
display _rc
assert R[1,1] == 9
