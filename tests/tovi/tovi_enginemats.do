* named matrices from Tovi: copies out and back, symmetric ones packed, default names, removal with the names and a same-named scalar, the posted variance times its scale, shapes kept by replacement, and row and column names set all or nothing
drop _all
set obs 10
generate x = _n
generate y = 2*x + mod(_n, 3)
tovi X = (1, 2 \ 3, 4 \ 5, 6); S = (2, 1, 0 \ 1, 3, 1 \ 0, 1, 4)
tovi nv_matrix("A", X); nv_matrix("B", S); nv_matrix("one", 7); nv_matrix("A") == X, nv_matrix("B") == S, nv_matrix("one") == 7
matrix list A
matrix list B
tovi nv_matrixrowstripe("A"); nv_matrixcolstripe("A")
tovi rows(nv_matrix("nosuch")), cols(nv_matrix("nosuch")), rows(nv_matrix("s(x)")), rows(nv_matrix("c(os)")), rows(nv_matrix("x[y]")); eltype(nv_matrix("nosuch"))
scalar M = 5
tovi nv_matrix("M", I(2)); nv_matrix("M")
scalar list
tovi nv_matrix("M", J(0, 0, .)); nv_matrix("A", J(0, 3, .))
capture noisily matrix list M
capture noisily matrix list A
tovi rows(nv_matrixcolstripe("A")), cols(nv_matrixcolstripe("A"))
capture noisily tovi nv_matrix("A", "x")
capture noisily tovi nv_matrix(1, "x")
capture noisily tovi nv_matrixcolstripe(1, 1)
capture noisily tovi nv_matrix("s(A)", X)
capture noisily tovi nv_matrix("c(A)", X)
capture noisily tovi nv_matrix("x[A]", X)
tovi nv_matrix("r(R)", X); nv_matrix("r(R)") == X
return list
tovi nv_rclear(); rows(nv_matrix("r(R)"))
_regress y x
tovi b = nv_matrix("e(b)"); b; V = nv_matrix("e(V)"); V
matrix V2 = e(V)
matrix list e(V)
tovi mreldif(V, nv_matrix("V2")) < 1e-15, issymmetric(V)
tovi nv_matrixrowstripe("e(b)"); nv_matrixcolstripe("e(b)"); nv_matrixrowstripe("e(V)")
capture noisily tovi nv_matrix("e(b)", b)
capture noisily tovi nv_matrixcolstripe("e(b)", ("", "a") \ ("", "b"))
tovi nv_matrix("e(mine)", X); nv_matrix("e(mine)") == X
tovi nv_matrix("C", X); nv_matrixrowstripe("C", ("", "a") \ ("", "b") \ ("", "c")); nv_replacematrix("C", 2 * X); nv_matrix("C")
matrix list C
capture noisily tovi nv_replacematrix("C", (1, 2))
tovi nv_replacematrix("nosuch", J(0, 0, .)); rows(nv_matrix("nosuch"))
capture noisily tovi nv_replacematrix("nosuch", 1)
tovi nv_view(V, (1, 3), ("x", "y")); rows(V)
capture noisily tovi nv_matrix("C", V)
capture noisily tovi nv_replacematrix("C", V)
tovi nv_matrix("D", (1, 2, 3 \ 4, 5, 6)); nv_matrixcolstripe("D")
tovi nv_matrixcolstripe("D", ("eq1", "x") \ ("eq1", "y") \ ("", "z")); nv_matrixcolstripe("D")
matrix list D
tovi nv_matrixrowstripe("D", ("", "L.gdp") \ ("e2", "D2.inv")); nv_matrixrowstripe("D")
matrix list D
capture noisily tovi nv_matrixcolstripe("D", ("eq1", "x") \ ("eq1", "") \ ("", "z"))
capture noisily tovi nv_matrixcolstripe("D", ("eq1", "x") \ (200 * "e", 303 * "n") \ ("", "z"))
capture noisily tovi nv_matrixcolstripe("D", ("", "a") \ ("", "b"))
capture noisily tovi nv_matrixcolstripe("D", ("a", "b", "c"))
capture noisily tovi nv_matrixcolstripe("nosuch", ("", "a"))
matrix list D
tovi nv_matrixcolstripe("D", J(0, 2, "")); nv_matrixcolstripe("D")
