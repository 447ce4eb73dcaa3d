* _regress with time-series operators: materialised regressors, operator rows and the operated dependent name; _huber refuses such results
set obs 8
gen t = _n
gen x = _n^2
gen y = mod(_n * 7, 5)
sort t
char _dta[_TStvar] t
_regress y L.x x
display e(N) " `e(depvar)'"
_regress D.y L.x
display e(N) " `e(depvar)'"
capture noisily _huber y x
display _rc
