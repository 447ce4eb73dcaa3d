* listings of engine objects from Tovi: patterns over every pair, empty pairs without a status, exact category words, the posted e(b) and e(V) first, adorned names that nv_global() reads back, owners of characteristics, and a list too long for the line buffer refused with the buffer given back
drop _all
set obs 10
generate x = _n
generate y = 2*x + mod(_n, 3)
global a1 one
global ab two
global abc three
local la l1
local lb l2
scalar n1 = 1
scalar s1 = "t"
matrix m1 = (1, 2)
tovi nv_dir("global", "macro", "a*"); nv_dir("global", "macro", "a?"); nv_dir("local", "macro", "l*")
tovi nv_dir("global", "numscalar", "*"); nv_dir("global", "strscalar", "*"); nv_dir("global", "matrix", "*")
tovi rows(nv_dir("local", "numscalar", "*")), cols(nv_dir("local", "numscalar", "*")), rows(nv_dir("s()", "matrix", "*")), rows(nv_dir("global", "macro", "zz*"))
capture noisily tovi nv_dir("R()", "macro", "*")
capture noisily tovi nv_dir("r( )", "macro", "*")
capture noisily tovi nv_dir("global", "Macro", "*")
capture noisily tovi nv_dir("global", "macro", 1)
capture noisily tovi nv_dir("global", "macro", "*", "1")
summarize x
tovi nv_dir("r()", "numscalar", "*", 1)'; nv_dir("r()", "macro", "*")
_regress y x
tovi nv_dir("e()", "matrix", "*"); nv_dir("e()", "matrix", "*", 1); nv_dir("e()", "macro", "c*", 1)
tovi rows(nv_dir("e()", "numscalar", "*")) == rows(nv_dir("e()", "numscalar", "*", 1))
tovi nv_dir("global", "typeusb", "*"); nv_dir("global", "typeusbstripe", "*")
tovi nv_global("s(one)", "1"); nv_dir("s()", "macro", "*", 1)
char _dta[note1] first
char _dta[note0] 1
char x[lab] xl
tovi d = nv_dir("char", "_dta", "*", 1); d; nv_global(d[1]); nv_dir("char", "x", "*"); rows(nv_dir("char", "y", "*"))
capture noisily tovi nv_dir("char", "1x", "*")
tovi for (i = 1; i <= 6000; i++) nv_global(sprintf("r(n%030.0f)", i), "v")
forvalues i = 1/40 {
  capture tovi nv_dir("r()", "macro", "*")
  if _rc != 1000 {
    display "rc `_rc'"
  }
}
capture noisily tovi nv_dir("r()", "macro", "*")
tovi nv_rclear(); rows(nv_dir("r()", "macro", "*"))
