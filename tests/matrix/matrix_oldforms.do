* the definitions of version 5: sub-blocks by number, "." and quoted names, and joins onto an absent matrix
matrix B = (1,2,3\4,5,6\7,8,9)
matrix rownames B = a b c
matrix coleq B = e1 e1 e2
matrix colnames B = x y z
version 5: matrix A = B[2..3, .]
matrix list A
version 5: matrix A = B["b".."c", "e1:"]
matrix list A
version 5: matrix A = B[1, "e2:z"]
matrix list A
version 5: matrix B = B[1..2, 2..3]
matrix list B
capture noisily version 5: matrix A = B[2..1, 1]
display _rc
capture noisily version 5: matrix A = B[1..3, 1]
display _rc
capture noisily version 5: matrix A = B[0..1, 1]
display _rc
capture noisily version 5: matrix A = B[1, 1.."e1:"]
display _rc
capture noisily version 5: matrix A = B[1..900, 1]
display _rc
capture noisily version 5: matrix A = nosuch[1, 1]
display _rc
version 5: matrix J = nosuch, (1,2)
matrix list J
version 5: matrix J = nosuch \ B
matrix list J
capture noisily matrix J = nosuch, (1,2)
display _rc
