* the displays of factor analysis: header and eigenvalue table of each method, the likelihood tests and their note, the loadings in blocks with the uniqueness column, the rotated and scoring blocks, and the options that choose how many factors are kept
drop _all
insheet using factor_show.f6.csv
factor_cmd8 x1-x6
factor_cmd8 x1-x6, pc factors(2)
factor_cmd8 x1-x6, ipf citerate(3) factors(2)
factor_cmd8 x1-x6, pcf
display r(k_f) " " r(lambda1)
* six factors: the uniqueness column gets a block of its own
factor_cmd8 x1-x6, pcf mineigen(0.00001)
factor_cmd8 x1-x6, ml factors(2) nolog
factor_cmd8
factor_cmd8 x1-x3, ml factors(1) nolog
display r(df_1)
factor_cmd8 x1-x5, ml factors(3) nolog
display r(k_f)
factor_cmd8 x1-x6, ml factors(2) protect(3) nolog notableout
display r(protect_multiple) " " r(df_0)
* mineigen(0) keeps the floor; two eigenvalues above mineigen keep 2 of 3
quietly factor_cmd8 x1-x6, pf mineigen(0)
display r(k_f)
quietly factor_cmd8 x1-x6, pf factors(3) mineigen(0.5)
display r(k_f)
* notableout prints nothing but sets r()
factor_cmd8 x1-x6, pf notableout
display r(N) " " r(k_f) " " %9.6f r(lambda1)
* rotation and scores
factor_cmd8 x1-x6, pf factors(2)
rotate_cmd8
rotate_cmd8, promax
matrix M2 = get(M2)
matrix L = get(L)
score_cmd8 s1 s2
matrix B = get(B)
matrix Co = get(Co)
matrix A = Co * L
matrix MM = M2' * M2
matrix MM = syminv(MM)
matrix A = A * MM
assert mreldif(A, B) < 1e-12
score_cmd8 u1 u2, norotate
replace x3 = . in 2
score_cmd8 m1 m2 m3
display m1[2] " " m2[2] " " s1[1] == m1[1]
capture confirm variable m3
display _rc
quietly factor_cmd8 x1-x6, pcf factors(3) mineigen(0.5)
display r(k_f)
score_cmd8 t1 t2
* one factor: L is the first column, M is 1
quietly factor_cmd8 x1-x6, pf factors(1)
quietly rotate_cmd8
matrix L = get(L)
matrix Ld = get(Ld)
matrix M = get(M)
assert mreldif(L, Ld) == 0 & M[1,1] == 1 & rowsof(M) == 1
* two factors stop after three pairwise passes; factors(9) rotates the 3 kept
drop _all
insheet using factor_show.f9.csv
quietly factor_cmd8 x1-x9, pf factors(2)
rotate_cmd8, trace
quietly factor_cmd8 x1-x9, pf factors(3)
rotate_cmd8, factors(9) trace
* _rotate_mat gives what rotate_cmd8 gives and leaves the results alone
matrix Ld = get(Ld)
matrix L0 = get(L)
matrix M0 = get(M)
_rotate_mat Ld RL RM
assert mreldif(RL, L0) == 0 & mreldif(RM, M0) == 0
matrix list RM
matrix L1 = get(L)
matrix Ld1 = get(Ld)
assert mreldif(L1, L0) == 0 & mreldif(Ld1, Ld) == 0
quietly factor_cmd8
display r(N)
_rotate_mat Ld RL RM, promax(2) horst
matrix L1 = get(L)
assert mreldif(L1, L0) == 0
* fourteen eigenvalues print fourteen rows; r() holds thirteen
forvalues j = 10/14 {
  generate x`j' = x`=`j' - 9' * x`=`j' - 8' + x`=`j' - 7'
}
factor_cmd8 x1-x14, pc factors(1)
display r(lambda13) " " r(lambda14)
