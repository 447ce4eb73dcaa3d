* matrix operators and functions: storage kinds, shapes, names, errors and the scalar functions of matrices
matrix I3 = I(3)
matrix J0 = J(2,3,0)
matrix J1 = J(2,2,1)
display issym(I3) issym(J0) issym(J1)
matrix list I3
matrix list J1
capture noisily matrix X = I(0)
display _rc
capture noisily matrix X = I(801)
display _rc
capture noisily matrix X = J(.,2,1)
display _rc
* operators
matrix A = (1,2,3\4,5,6)
matrix s = (2)
matrix P = s*A
matrix list P
matrix P = A*2
matrix list P
matrix S = J1 + J1
matrix list S
matrix D = J1 + (1,2\3,4)
matrix list D
capture noisily matrix X = J(2,3,0) + J(3,2,0)
display _rc
matrix B = s + 1
matrix list B
matrix T = A'
matrix list T
matrix K = (1,2) # (1\1)
matrix list K
matrix N = -A
matrix list N
matrix X = (7)
capture noisily matrix X = A / 0
display _rc
capture noisily matrix X = inv(A + J(2,3,1))
display _rc
display X[1,1] " " rowsof(X)
capture noisily matrix X = A * A
display _rc
matrix H = hadamard(A, A)
matrix list H
matrix V = vec(A)
matrix list V
matrix dir
* functions of one matrix
capture noisily matrix C = cholesky((4,2\2,1))
display _rc
matrix C = cholesky((4,2\2,2))
matrix list C
capture noisily matrix C = cholesky((1,2\3,4))
display _rc
capture noisily matrix R = corr((1,0\0,0))
display _rc
matrix R = corr((4,2\2,9))
matrix list R
matrix Z = (1,2\3,4)
matrix Zs = (1,2\2,4)
matrix Z0 = (0,1\1,0)
display det(Z) " " det(Zs) " " trace(Z) " " diag0cnt(Z0) " " trace(A)
capture noisily display det((1,2\2,4))
display _rc
matrix d = det(Zs) + trace(Z0)
matrix list d
matrix dir
matrix rownames Z = a b
matrix colnames Z = x y
matrix W = sweep(Z,2)
matrix list W
capture noisily matrix W = sweep(Z,3)
display _rc
capture noisily matrix W = sweep((1,2\3,0),2)
display _rc
matrix G = diag((1,2,3))
matrix list G
matrix g = vecdiag(Z)
matrix list g
capture noisily matrix g = vecdiag(A)
display _rc
matrix Q = invsym((4,2\2,2))
matrix list Q
capture noisily matrix Q = invsym((1,2\3,4))
display _rc
* elements and lookups
display el(Z,2.7,1) " " el(Z,0,1) " " Z[2,1] " " Z["b","x"] " " el(nosuch,1,1)
display rownumb(Z,"b") " " rownumb(Z,"bb") " " colnumb(Z,"y")
matrix rownames Z = xlong ylong
display rownumb(Z,"x") " " rownumb(Z,"xlong")
display rowsof(Z) " " colsof(A) " " rowsof(nosuch) " " matmissing(Z)
matrix M = (1,.\3,4)
matrix M2 = M
display mreldif(M,M2) " " matmissing(M) " " mreldif(Z,M)
version 7: display mreldif(M,M2)
matrix sub = A[1...,2...]
matrix list sub
matrix sub = A[2,1..2]
matrix list sub
matrix sub = A[1,1..2] + A[2,2...]
matrix list sub
matrix sub = A[2,.]
matrix list sub
matrix sub = A[.,"c3"]
matrix list sub
capture noisily matrix sub = A[2..1,1]
display _rc
capture noisily matrix sub = A[3,1]
display _rc
generate x = 1
capture noisily generate y = A*2
display _rc
