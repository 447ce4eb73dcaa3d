* matrix definitions, input, element assignment, cat, the names subcommands, rename, drop and dir
matrix A = (1,2\3,4)
matrix define B = (1,2\3,4)
matrix substitute C = (1,2\3,4)
matrix input D = (1 2 \ 3 4)
matrix input E = (1,2\3,4)
display mreldif(A,B) mreldif(A,C) mreldif(A,D) mreldif(A,E)
matrix list A
capture noisily matrix input F = (1,2\3)
display _rc
capture noisily matrix input F = (1,x)
display _rc
matrix input F = (-1 .a \ +2.5 .)
matrix list F
* elements
capture noisily matrix A[2,3] = 5
display _rc
capture noisily matrix A[.,1] = 5
display _rc
matrix S = I(3)
matrix S[1,1] = 5
matrix list S
matrix S[1,2] = 7
matrix list S
matrix A[1,1] = (9,8\7,6)
matrix list A
capture noisily matrix A[2,2] = (1,2)
display _rc
capture noisily matrix nosuch[1,1] = 1
display _rc
* names
matrix T = J(3,2,0)
matrix rownames T = x
matrix colnames T = eq1:a eq2:b
matrix list T
capture noisily matrix rownames T = a b c d
display _rc
matrix roweq T = first second
matrix rownames T = "a b" c
matrix list T
capture noisily matrix rownames nosuch = a
* rename
matrix X = (1)
matrix Y = (2)
capture noisily matrix rename X Y
display _rc
matrix rename X Y, replace
display Y[1,1]
capture noisily matrix rename Y Z, bogus
matrix list Y, noblank
capture noisily matrix rename X Z
display _rc
capture noisily matrix rename Y r(Z)
display _rc
capture noisily matrix rename Y e(Z)
display _rc
* cat
matrix A = (1,2\3,4)
matrix B = (5\6\7)
capture noisily matrix cat M = A, B
display _rc
matrix B = (5,6)
matrix cat M = A \ B
matrix list M
matrix B = (5\6)
matrix C = (8)
matrix cat M = A, B \ B', C
matrix list M
capture noisily matrix cat M = A, B \ C, A
display _rc
matrix cat A = A, A
display colsof(A)
capture noisily matrix cat M = A, nosuch
display _rc
* drop and dir
scalar A = 4
matrix drop _all
display A
matrix dir
matrix A = (1)
matrix B = (1,2)
matrix dir
capture noisily matrix dir x
display _rc
matrix drop A
display rowsof(A)
capture noisily matrix drop B nosuch
display _rc
matrix dir
capture noisily matrix drop
display _rc
capture noisily matrix bogus
display _rc
capture noisily matrix _n = 1
display _rc
