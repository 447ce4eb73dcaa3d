* _LOWESS: the local line and running mean, weights on and off, against exact rationals (tools/lowess_reference.py), window sizes, ties, the sample and the refusals
program define near
  args what got want tol
  quietly count if (abs(`got' - `want') > `tol' * max(1, abs(`want')) & !missing(`want')) | (missing(`got') != missing(`want'))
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
quietly do lowess.values.txt
quietly gen double v = .
local j 0
foreach bw in 0.3 0.8 {
  foreach m in "" mean {
    foreach w in weight noweight {
      local ++j
      _LOWESS y x, lowess(v) bwidth(`bw') `m' `w'
      near "`bw' `m' `w'" v r`j' 1e-13
    }
  }
}
display "reference ok; missing y gives missing: " missing(v[5]) missing(v[18])
* n = 10, bwidth 0.5: k = 2, windows of at most 5; noweight mean is the moving average
drop _all
set obs 12
gen double x = _n
gen double y = _n * _n
gen double v = 0
_LOWESS y x in 2/11, lowess(v) bwidth(0.5) mean noweight
list x y v, noobs clean
* a tiny bwidth: y itself with mean, missing without
_LOWESS y x, lowess(v) bw(0.01) mean
display v[3] " " v[7]
_LOWESS y x, lowess(v) bw(0.01)
display v[3] " " v[7]
* ties keep observation order: equal x get windows centred on their own positions
replace x = 5 in 3/8
_LOWESS y x, lowess(v) bw(0.3) mean noweight
list x y v in 1/9, noobs clean
* a window of equal x: the line has no slope there and gives the window's mean
_LOWESS y x in 3/8, lowess(v) bw(0.5)
display v[3] " " v[5] " " missing(v[1]) missing(v[9])
* refusals
gen str1 s = "a"
try _LOWESS y x v, lowess(v) bwidth(0.5)
try _LOWESS y s, lowess(v) bwidth(0.5)
try _LOWESS y, lowess(v) bwidth(0.5)
try _LOWESS y x, lowess(v) bwidth(0)
try _LOWESS y x, lowess(v) bwidth(-1)
try _LOWESS y x, lowess(v y) bwidth(0.5)
try _LOWESS y x, lowess(s) bwidth(0.5)
try _LOWESS y x [fw = 1], lowess(v) bwidth(0.5)
try _LOWESS y x, lowess(v) bwidth(0.5) nosuch
