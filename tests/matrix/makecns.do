* matrix makeCns and dispCns: rows from equations, lists and equation references, a user matrix, r() results, and the refusals
drop _all
set obs 3
generate x1 = _n
generate x2 = _n^2
matrix b = (1, 2, 3)
matrix colnames b = x1 x2 _cons
matrix V = I(3)
matrix rownames V = x1 x2 _cons
matrix colnames V = x1 x2 _cons
ereturn post b V
* without a constraint matrix dispCns shows nothing and r(k) is 0
matrix dispCns
matrix dispCns, r
display r(k)
constraint 1 x1 = x2
constraint 2 x2
matrix makeCns 1 2
matrix dispCns
matrix dispCns, r
display r(k) " [" r(cns1) "] [" r(cns2) "]"
* the equation, list and whole-equation forms accumulate in order
constraint 3 [#1]
constraint 4 x1 _cons
constraint 5 2*x1 + x2 = 3 + _cons
constraint 6 x1==2
matrix makeCns 3 4 5-6 9
matrix dispCns
* a failure leaves no constraint matrix
capture noisily matrix makeCns 10-12
display _rc
matrix dispCns, r
display r(k)
constraint 7 zz = 1
capture noisily matrix makeCns 7
display _rc
constraint 8 [
capture noisily matrix makeCns 8
display _rc
matrix dispCns, r
display r(k)
* a user matrix: one column more than the coefficients, no missing values
matrix C = (1,2,3,4\0,1,0,0)
matrix makeCns C
matrix dispCns
matrix C = (1,2,3)
capture noisily matrix makeCns C
display _rc
matrix C = (1,2,3,.)
capture noisily matrix makeCns C
display _rc
capture noisily matrix makeCns D
display _rc
capture noisily matrix dispCns, x
display _rc
* results of a regression have no constraint matrix
generate y = x1 + x2*x2
quietly _regress y x1 x2
capture noisily matrix makeCns 1
display _rc
capture noisily matrix dispCns
display _rc
