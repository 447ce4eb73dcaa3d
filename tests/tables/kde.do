* _KDE and _KDE2: all eight kernels with fweights, aweights and iweights against direct summation (tools/kde_reference.py), the kernel boundaries, width 0 and the refusals
program define near
  args what got want tol
  quietly count if abs(`got' - `want') > `tol' * abs(`want') | (missing(`got') != missing(`want'))
  if r(N) > 0 {
    display "`what': " r(N) " observations differ"
    exit 9
  }
end
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
drop _all
quietly do kde.values.txt
quietly gen double v = .
local j 0
foreach k in epanechnikov biweight cosine gaussian parzen rectangle triangle epan2 {
  foreach c in _KDE _KDE2 {
    foreach wt in fweight aweight iweight {
      local ++j
      quietly replace v = .
      `c' x [`wt' = w], at(a) kde(v) width(1.3) `k'
      near "`c' `k' `wt'" v r`j' 1e-13
    }
  }
  display "`k' ok"
}
* the sample restricts the data side only: points 41-49 are still evaluated
quietly replace v = .
_KDE x [fw = w] in 1/40, at(a) kde(v) w(1.3)
near "in 1/40" v r49 1e-13
display v[45] > 0 " " missing(v[50])
* boundaries: |u| = 1 (sqrt 5, 0.5) contributes nothing; rectangle rounds 0.999999996 to 1
drop _all
set obs 2
gen double x = 0 in 1
replace x = 1 in 2
gen double a = 1
gen double v = .
foreach k in epan2 biweight triangle parzen rectangle {
  quietly _KDE x in 1, at(a) kde(v) width(1) `k'
  display "`k' " v[1]
}
replace a = 2.23606797749979 in 1
quietly _KDE x in 1, at(a) kde(v) width(1) epanechnikov
display "epanechnikov " v[1]
replace a = 1 in 1
quietly _KDE x in 1, at(a) kde(v) width(2) cosine
display "cosine " v[1]
replace a = 0.999999996 in 1
quietly _KDE x in 1, at(a) kde(v) width(1) rect
display "rectangle near 1: " v[1]
replace a = 0.99999999 in 1
quietly _KDE x in 1, at(a) kde(v) width(1) rect
display "rectangle inside: " v[1]
* iweights: W = h, not the sum of weights
quietly _KDE x [iw = 4], at(a) kde(v) width(2) rect
display "iweight " v[1]
* width 0: every point gets 0
_KDE x, at(a) kde(v) width(0)
display v[1] " " v[2]
* refusals
gen str1 s = "a"
try _KDE x, at(a) kde(v) width(1) gaussian parzen
try _KDE x, at(a) kde(v) width(-1)
try _KDE x, at(a x) kde(v) width(1)
try _KDE x, at(s) kde(v) width(1)
try _KDE x, at(a) kde(s) width(1)
try _KDE x, at(a) kde(v) width(1 2)
try _KDE x, at(a) kde(v)
try _KDE s, at(a) kde(v) width(1)
try _KDE x a, at(a) kde(v) width(1)
try _KDE, at(a) kde(v) width(1)
try _KDE x [pw = 1], at(a) kde(v) width(1)
try _KDE x if x > 5, at(a) kde(v) width(1)
try _KDE x, at(a) kde(v) width(1) nosuch
