* the matrix command on the results of _regress: listing e(V) and e(b), their names, dimensions, get() and mlout
set obs 6
generate x = _n
generate y = 2*_n + mod(_n,3)
quietly _regress y x
matrix list e(V)
matrix list e(b)
local rb : rownames e(b)
local cb : colnames e(b)
local qb : roweq e(b)
local cv : colfullnames e(V), quoted
display "`rb' | `cb' | `qb'"
display `"`cv'"'
display rowsof(e(V)) " " colsof(e(b)) " " el(e(V),1,1)*17.5
matrix V = e(V)
matrix b = get(_b)
matrix s = vecdiag(V)
matrix Vt = V'
display mreldif(V, Vt) " " colsof(s) " " el(b,1,1)
capture noisily matrix mlout
display _rc
matrix dir
ereturn list
