* names of engine objects from Tovi: blanks around and inside the parentheses, results read only as the kind asked for, refused names with and without the engine's message, writes to e(b), e(V), e(sample) and c() refused, and characteristics of the dataset and of variables by exact owner
drop _all
set obs 10
generate x = _n
generate y = 2*x + mod(_n, 3)
generate xlong = 1
summarize x
tovi nv_global(" r(N) ") == "", nv_numscalar("r(N)")
tovi nv_global("r(N)", "ten"); nv_global(" r(N) "); nv_global("r(N )"); rows(nv_numscalar("r(N)"))
capture noisily tovi nv_global("r( N)")
capture noisily tovi nv_global("q(x)")
capture noisily tovi nv_global("abcdefghijabcdefghijabcdefghijabc")
capture noisily tovi nv_global("   ")
capture noisily tovi nv_global("r()")
_regress y x
tovi nv_global("e(cmd)")
capture noisily tovi nv_global("e( cmd)", "x")
capture noisily tovi nv_global("e(sample)")
capture noisily tovi nv_global("e(sample)", "x")
capture noisily tovi nv_global("e(b)", "x")
capture noisily tovi nv_global("e(V)", "x")
capture noisily tovi nv_global("c(os)", "x")
tovi nv_global("s(x)", "sx"); nv_global("s(x)"); nv_global("e(title)", "mine"); nv_global("e(title)")
sreturn list
capture noisily tovi nv_numscalar("s(x)", 1)
capture noisily tovi nv_numscalar("e(b)", 1)
char _dta[note1] the first note
tovi nv_global("_dta[note1]"); nv_global(" _dta [ note1 ] ")
tovi nv_global("x[lab]", "t"); nv_global("x[lab]")
char list
tovi nv_global("x[lab]", ""); nv_global("x[lab]") == ""
char list
capture noisily tovi nv_global("nosuch[lab]")
capture noisily tovi nv_global("x [ lab ] z")
capture noisily tovi nv_global("xl[lab]")
capture noisily tovi nv_global("x[1ab]")
capture noisily tovi nv_numscalar("x[lab]")
tovi rows(nv_strscalar("x[lab]")), cols(nv_strscalar("x[lab]")); eltype(nv_strscalar("x[lab]"))
capture noisily tovi nv_global(1)
capture noisily tovi nv_global("a", 1)
capture noisily tovi nv_global(("a", "b"))
