* matrix list: triangles, missing values, panels, formats, the header options and posted results
matrix S = (1,2,3\2,4,5\3,5,6)
matrix list S
matrix list S, nohalf
matrix list S, noheader nonames
matrix list S, noblank title(A symmetric one)
matrix M = (1,.z\.,.a)
matrix list M
matrix list M, nodotz
matrix F = (1.23456,-20.5\3,4)
matrix list F, format(%5.2f)
capture noisily matrix list F, format(%5.2q)
display _rc
capture noisily matrix list nosuch
display _rc
capture noisily matrix list r(nosuch)
display _rc
capture noisily matrix list F, bogus
display _rc
matrix coleq F = one two
matrix colnames F = L.x y
matrix rowname F = a:b c:d
matrix list F
set linesize 40
matrix W = J(3,12,1)
matrix W[3,12] = 123456
matrix list W
matrix W = J(12,12,7)
matrix list W
set linesize 80
matrix b = (1,2)
matrix V = (4,1\1,9)
matrix colnames b = x _cons
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V
matrix list e(V)
matrix list e(b)
display rowsof(e(V)) " " colsof(e(b)) " " el(e(V),2,2) " " trace(e(V))
matrix dir
