* _rmcoll: collinear variables dropped with a note, the constant kept out of reach, noconstant, collinear, samples, weights and errors
set obs 5
generate x = _n
generate y = cond(_n==1,2,cond(_n==2,1,cond(_n==3,4,cond(_n==4,3,5))))
generate z = 2*x
generate v = cond(_n<=3,_n,0)
generate c = 7
generate f = 1
generate f2 = 1.5
_rmcoll x y z
display "`r(varlist)' | $S_1"
_rmcoll x x
display "`r(varlist)'"
_rmcoll x c
display "`r(varlist)'"
_rmcoll x c, noconstant
display "`r(varlist)'"
_rmcoll x x z c, collinear
display "`r(varlist)'"
* collinear only in the subsample
_rmcoll x v in 1/3
display "`r(varlist)'"
_rmcoll x v
display "`r(varlist)'"
_rmcoll x y z if x != 3, nocons
display "`r(varlist)'"
* nothing left, nothing given
_rmcoll c
display "[`r(varlist)'] [$S_1]"
global S_1 was set
_rmcoll
display _rc " [$S_1]"
_rmcoll x y [w=f]
display "`r(varlist)'"
_rmcoll x y z [aw=f]
display "`r(varlist)'"
* time-series operators keep their prefix
sort x
char _dta[_TStvar] x
_rmcoll y L.y x D.x
display "`r(varlist)'"
* errors
capture noisily _rmcoll x y [fw=f2]
display _rc
capture noisily _rmcoll x y in 1
display _rc
capture noisily _rmcoll x y, foo
display _rc
