* _XTRENORM refuses what it cannot fit with its codes, leaves e() empty after any failure, and posts its columns and tests
drop _all
set obs 8
generate id = ceil(_n/2)
generate x1 = mod(_n, 3)
generate x2 = mod(_n, 5)
generate y = mod(_n, 2)
generate yc = _n / 3
generate w = 1
generate c = 1
matrix b0 = (0.2, 0.1, 0, -1)
capture noisily _XTRENORM y x1 x2 if x1 > 0, probit i(id) w(w) b(b0)
display _rc
capture noisily _XTRENORM y x1 x2 [fweight = w], probit i(id) w(w) b(b0)
display _rc
capture noisily _XTRENORM y x1 x2, probit w(w) b(b0)
display _rc
capture noisily _XTRENORM y x1 x2, probit i(id) b(b0)
display _rc
capture noisily _XTRENORM y x1 x2, probit i(id) w(w)
display _rc
capture noisily _XTRENORM yc yc x1, intreg i(id) w(w) b(b0)
display _rc
capture noisily _XTRENORM yc, intreg i(id) w(w) b(b0) cvar(c)
display _rc
capture noisily _XTRENORM y x1 x2, probit logit i(id) w(w) b(b0)
display _rc
capture noisily _XTRENORM y x1 x2, i(id) w(w) b(b0)
display _rc
capture noisily _XTRENORM y x1 x2, probit i(id) w(w) b(b0) frobnicate
display _rc
capture noisily _XTRENORM y x1 x2 in 1/2, probit i(id) w(w) b(b0)
display _rc
matrix b5 = (0.2, 0.1, 0, -1, 0)
capture noisily _XTRENORM y x1 x2, probit i(id) w(w) b(b5)
display _rc
matrix b2 = (0.2, 0.1, 0, -1 \ 0.2, 0.1, 0, -1)
capture noisily _XTRENORM y x1 x2, probit i(id) w(w) b(b2)
display _rc
capture noisily _XTRENORM y x1 x2, probit i(id) w(w) b(nosuch)
display _rc
* quad() of 0 or less, or above the observations, is refused before anything is built
capture noisily _XTRENORM y x1 x2, probit i(id) w(w) b(b0) quad(0)
display _rc
capture noisily _XTRENORM y x1 x2, probit i(id) w(w) b(b0) quad(9)
display _rc
capture noisily _XTRENORM y x1 x2, probit i(id) w(w) b(b0) quad(8) nolog
display _rc " " e(N)
* the linear model takes no nodes, so quad() is not its concern
matrix r0 = (0.1, 0.1, 0.5, 1, 1)
capture noisily _XTRENORM yc x1 x2, regress i(id) w(w) b(r0) quad(20) nolog
display _rc " " e(N) " `e(cmd)'"
display "`e(properties)'|`e(crittype)'|`e(depvar)'|`e(chi2type)'|" e(df_m)
display e(N_cd)
* without variables: nothing posted, (e) all 0, and any option but level refused
capture noisily _XTRENORM yc x1 x2, regress i(id) w(w) b(b0)
display _rc "|`e(cmd)'|" e(N)
_XTRENORM , level(90)
display _rc "|`e(cmd)'|" e(N)
count if e(sample)
capture noisily _XTRENORM , quad(4)
display _rc
* an iteration limit prints its line and posts all the same
_XTRENORM y x1 x2, probit i(id) w(w) b(b0) iterate(1) nolog
display "`e(cmd)'" " " colsof(e(b))
* columns: noconstant with one covariate; intreg names neither bound
matrix nc = (0.2, -1)
quietly _XTRENORM y x1, probit i(id) w(w) b(nc) noconstant
matrix list e(b), format(%4.2f)
matrix list nc
matrix i0 = (0.1, 0.1, 0.5, 1, 1)
quietly _XTRENORM yc yc x1 x2, intreg i(id) w(w) b(i0) cvar(c)
local names : colnames e(b)
display "`names'"
* ll_0 gives the likelihood-ratio test; the Wald test afterwards reads kind 23
quietly _XTRENORM yc x1 x2, regress i(id) w(w) b(r0) ll_0(-100)
display e(chi2) - 2 * (e(ll) + 100) " `e(chi2type)' " e(r2_p) - (1 - e(ll) / -100) " " e(ll_0)
_test x1
display r(df) " " (r(chi2) - (_b[x1] / _se[x1])^2) < 1e-8
count if e(sample)
quietly _XTRENORM yc x1 x2 in 3/8, regress i(id) w(w) b(r0)
count if e(sample)
* an offset enters the index and is posted; a panel held at the likelihood floor is counted in e(N_cd) (the start search cannot begin with it)
generate z = 0
quietly _XTRENORM yc x1 x2, regress i(id) w(w) b(r0)
scalar ll_plain = e(ll)
quietly _XTRENORM yc x1 x2, regress i(id) w(w) b(r0) offset(z)
display "`e(offset)' " (e(ll) == scalar(ll_plain))
replace x2 = cond(id == 4, -1000, 0)
replace y = 1 if id == 4
matrix f0 = (0.2, 1, 0, -1)
quietly _XTRENORM y x1 x2, probit i(id) w(w) b(f0) iterate(3) norefine
display e(N_cd) " " _b[x2]
