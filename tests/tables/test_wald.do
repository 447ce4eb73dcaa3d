* _test: the F form after _regress against exact rationals, accumulated and dropped constraints, the chi-squared and F forms over posted results, minimum, matvlc, notest and the refusals
drop _all
input x1 x2 y
1 2 3
2 4 4
3 1 7
4 3 10
5 0 13
6 2 11
7 4 14
8 1 19
9 3 17
10 0 23
11 2 25
12 4 22
end
quietly _regress y x1 x2
* each test against its exact F (tools/wald_reference.py), 10 significant digits in F and p
_test x1 x2
display reldif(r(F), 117469/782) < 1e-10 " " reldif(r(p), 1.22052410581174e-7) < 1e-10
display r(df) " " r(df_r) " " _result(3) " " _result(5) " " reldif(_result(6), 117469/782) < 1e-10
_test x1 = x2
display reldif(r(F), 85.8973646169243) < 1e-10 " " reldif(r(p), 6.71128010480288e-6) < 1e-10
_test x1 == x2
display reldif(r(F), 85.8973646169243) < 1e-10 " " reldif(r(p), 6.71128010480288e-6) < 1e-10
_test x1 + x2 = 1
display reldif(r(F), .103544322147095) < 1e-10 " " reldif(r(p), .754965068971861) < 1e-10
_test x1 = 2
_test x2 = -1, accumulate
display reldif(r(F), .0861040068201194) < 1e-10 " " reldif(r(p), .918245403769341) < 1e-10 " " r(df) " " r(df_r)
* the empty specification re-tests the rows kept
_test
display reldif(r(F), .0861040068201194) < 1e-10 " " reldif(r(p), .918245403769341) < 1e-10 " " _result(3) " " _result(5)
* a row implied by the others is dropped and not counted
_test x1 = x2
_test 2*x1 = 2*x2, accumulate
display r(drop) " " r(dropped_1) " " r(df) " " reldif(r(F), 85.8973646169243) < 1e-10
_test x1 - x1 = 0
display r(df) " " r(F) " " r(p) " " _result(3) " " r(drop)
* matvlc: scale times R V R'
_test x1, matvlc(M)
display rowsof(M) " " colsof(M) " " reldif(el(M,1,1), el(e(V),1,1)) < 1e-14
* an invalid name fails before anything is built: Rr keeps its row
_test x1 = x2, notest
capture noisily _test x2, matvlc(1bad)
display _rc
_test, notest
* notest shows the rows only
_test x1, notest
display "[" r(F) "]" " " _result(3)
capture noisily _test x1, bogus
display _rc
capture noisily _test x1 in 1/3
display _rc
capture noisily _test x1 [aw=x2]
display _rc
capture noisily _test x1 = x2 in 1/3
display _rc
capture noisily _test q
display _rc
capture noisily _test [x1
display _rc
* results posted with and without residual degrees of freedom
matrix b = (1, 2, 3)
matrix colnames b = a b _cons
matrix V = (4, 1, 0 \ 1, 9, 0 \ 0, 0, 1)
matrix rownames V = a b _cons
matrix colnames V = a b _cons
ereturn post b V
_test a b
display r(chi2) " " reldif(r(p), exp(-.3)) < 1e-12 " " r(df) " [" r(df_r) "] " _result(5)
matrix b = (1, 2, 3)
matrix colnames b = a b _cons
matrix V = (4, 1, 0 \ 1, 9, 0 \ 0, 0, 1)
matrix rownames V = a b _cons
matrix colnames V = a b _cons
ereturn post b V, dof(20)
_test a b
display r(F) " " reldif(r(p), 1.03^-10) < 1e-12 " " r(df_r)
* minimum: a coefficient collinear with the others leaves the set
matrix b = (1, 2, 3)
matrix colnames b = a b _cons
matrix V = (1, 1, 0 \ 1, 1, 0 \ 0, 0, 1)
matrix rownames V = a b _cons
matrix colnames V = a b _cons
ereturn post b V
_test a
display r(chi2) " " r(df)
_test a, minimum
display r(df) " " r(drop)
* after _mlogit the forms of the row builder reach the user: one row per coefficient of [eq]
drop _all
input y x1 x2
5 5 1
5 2 1
1 2 1
2 5 0
5 1 0
2 3 0
2 7 0
2 3 0
1 3 1
5 6 0
5 1 1
1 7 1
2 1 1
1 4 1
5 1 0
1 7 1
1 7 1
5 8 0
2 1 0
1 9 1
1 3 0
5 5 0
2 2 0
1 6 1
1 4 1
5 4 0
2 3 0
1 5 1
2 4 0
2 2 0
2 3 0
1 8 1
2 5 1
2 7 0
5 1 0
1 7 0
end
quietly _mlogit y x1 x2, tolerance(1e-10)
_test [2]
display r(df) " " r(chi2) " " r(p)
_test [2]x1 [5]x1
display r(df) " " r(chi2) " " r(p)
quietly _test [5]x2
display reldif(r(chi2), ([5]_b[x2]/[5]_se[x2])^2) < 1e-12
capture noisily _test q
display _rc
* refusals: no estimates, no variance
ereturn clear
capture noisily _test a
display _rc
matrix b = (1, 2, 3)
matrix colnames b = a b _cons
ereturn post b
capture noisily _test a
display _rc
