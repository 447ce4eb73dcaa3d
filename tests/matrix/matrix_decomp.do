* symeigen, svd, score, return and ereturn matrix, mlout and mat_put_rr
capture noisily matrix symeigen X v = (1,2\3,4)
display _rc
matrix N = (1,2\3,4)
capture noisily matrix symeigen X v = N
display _rc
matrix M = (2,.\.,1)
capture noisily matrix symeigen X v = M
display _rc
* a circulant matrix: eigenvalues 6, 3, 3, ... not all distinct; a Pascal-like 2x2
matrix C = (4,1,1\1,4,1\1,1,4)
matrix symeigen X v = C
matrix list v
matrix one = J(1,3,1)
matrix s = one*X
display (el(s,1,1) >= 0) (el(s,1,2) >= 0) (el(s,1,3) >= 0)
matrix CX = C*X
matrix XD = X*diag(v)
display (mreldif(CX, XD) < 1e-12)
* the Pascal matrix of order 3: eigenvalues 4+sqrt(15), 1, 4-sqrt(15)
matrix P = (1,1,1\1,2,3\1,3,6)
matrix rownames P = a b c
matrix symeigen X v = P
display (abs(el(v,1,1)-(4+sqrt(15))) < 1e-12) (abs(el(v,1,2)-1) < 1e-12) (abs(el(v,1,3)-(4-sqrt(15))) < 1e-12)
matrix s = one*X
display (el(s,1,1) >= 0) (el(s,1,2) >= 0) (el(s,1,3) >= 0)
matrix list X, nohalf format(%6.3f)
capture noisily matrix svd U w V = (1,2,3\4,5,6)
display _rc
matrix W = (1,2,3\4,5,6)
capture noisily matrix svd U w V = W
display _rc
matrix A = (1,2\3,4\5,6)
matrix colnames A = x y
matrix svd U w V = A
display rowsof(U) "x" colsof(U) " " rowsof(w) "x" colsof(w) " " rowsof(V) "x" colsof(V)
matrix R = U*diag(w)*V'
display (mreldif(R, A) < 1e-13)
matrix list w
* score
set obs 5
generate x1 = _n
generate x2 = _n^2
matrix b = (1,2,3)
matrix colnames b = x1 x2 _cons
matrix score double y = b
matrix score y2 = b if x1 > 2
matrix b[1,1] = .
matrix score y3 = b
matrix colnames b = eq1:x1 eq1:_cons eq2:x2
matrix b[1,1] = 1
matrix score y4 = b, equation(#2)
matrix score y5 = b, equation(eq1)
list
matrix colnames b = z x2 _cons
capture noisily matrix score y6 = b
display _rc
matrix score y6 = b, forcezero
replace x2 = . in 1
matrix score y7 = b, forcezero missval(0)
matrix score y6 = b in 1/2, replace forcezero
capture noisily matrix score double y6 = b, replace
display _rc
capture noisily matrix score y8 = nosuch
display _rc
matrix b = (1,2\3,4)
capture noisily matrix score y8 = b
display _rc
list y6 y7
* return and ereturn matrix
program define rprog, rclass
  matrix Y = (1,2)
  return matrix X = Y
  display rowsof(Y)
  matrix Z = (3)
  return matrix Z Z, copy
  display rowsof(Z)
end
rprog
matrix list r(X)
matrix list r(Z)
program define eprog, eclass
  matrix X = (1)
  capture noisily ereturn matrix b = X
  display _rc
  ereturn matrix mine = X
end
eprog
capture noisily return matrix X = Y
display _rc
capture noisily matrix mlout
display _rc
capture noisily mat_put_rr A
display _rc
