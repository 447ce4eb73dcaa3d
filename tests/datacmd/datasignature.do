* _datasignature: order of observations ignored, order of variables and names counted, the fast and nameless forms, selections
use datasignature.dta
_datasignature x
display "`r(datasignature)'"
sort x
_datasignature x
_datasignature x s
_datasignature s x
_datasignature x, nonames
rename x y
_datasignature y, nonames
_datasignature y
_datasignature y, fast
_datasignature, nodefault
_datasignature in 2/3, nodefault
_datasignature if y > 1
_datasignature y s t
* cells equal up to their first zero byte sign alike
_datasignature s, nonames
_datasignature t, nonames
capture noisily _datasignature, esample
display _rc
capture noisily _datasignature y, foo
display _rc
quietly _datasignature
display "`r(datasignature)'"
