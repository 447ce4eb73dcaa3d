* _regress to the last bit over 1 to 12 regressors, weighted or not: the cross products' sums keep their values
set linesize 160
set obs 3001
set seed 1
forvalues j = 1/12 {
    generate double x`j' = invnormal(uniform()) * `j' + 1000 * (`j' == 3)
}
generate double y = 1 + x1 - 0.5*x2 + 0.25*x3 + invnormal(uniform())
generate double wt = 1 + mod(_n, 7)
generate byte g = mod(_n, 3)
forvalues k = 1/12 {
    quietly _regress y x1-x`k'
    matrix b = e(b)
    matrix V = e(V)
    display `k' " " %21x b[1,1] " " %21x b[1,`k'] " " %21x V[1,1] " " %21x V[`k',`k'] " " %21x e(rmse) " " %21x e(r2)
    quietly _regress y x1-x`k' [aweight=wt]
    matrix b = e(b)
    matrix V = e(V)
    display `k' " w " %21x b[1,1] " " %21x b[1,`k'] " " %21x V[1,1] " " %21x V[`k',`k'] " " %21x e(rmse)
    quietly _regress y x1-x`k' if g == 1, noconstant
    matrix b = e(b)
    display `k' " nc " %21x b[1,1] " " %21x b[1,`k'] " " %21x e(rmse)
}
