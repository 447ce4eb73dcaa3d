* matrix mlout and ereturn display: the coefficient table of results posted by ereturn post
capture noisily matrix mlout
display _rc
matrix b = (1.5,-2,3)
matrix V = (0.25,0,0\0,1,0\0,0,4)
matrix colnames b = x z _cons
matrix colnames V = x z _cons
matrix rownames V = x z _cons
ereturn post b V, depname(y) obs(40)
matrix mlout
display _result(2) " " _result(4)
ereturn display, level(90)
matrix mlout, eform(Odds) plus
capture noisily matrix mlout, eform(averylongtitle)
display _rc
capture noisily matrix mlout x
display _rc
matrix b = (1,2,3,4)
matrix V = I(4)
matrix colnames b = eq1:x eq1:_cons eq2:x eq2:_cons
matrix colnames V = eq1:x eq1:_cons eq2:x eq2:_cons
matrix rownames V = eq1:x eq1:_cons eq2:x eq2:_cons
ereturn post b V
matrix mlout
matrix mlout, first
matrix mlout, neq(1)
matrix b = (1,2)
matrix colnames b = x _cons
ereturn post b
matrix mlout
