* Fits under by, after a hold, with robust and cluster variances and with a failing group: each clear leaves e() and the S_E_ globals holding what the last fit posted and nothing older
set obs 60
generate g = int((_n - 1) / 20)
generate double x = mod(_n * 7, 13) / 3
generate double y = x * 2 + mod(_n * 11, 17) / 5
generate byte a = mod(_n, 3)
generate c = mod(_n, 4)
sort g
global S_E_user made_before
global S_keep stays
program define show
  display `"[$S_E_cmd] [$S_E_depv] [$S_E_vce] [$S_E_cvn] [$S_E_cn] [$S_E_user] [$S_E_x] [$S_keep]"'
  display `"[`e(cmd)'] [`e(depvar)'] [`e(vcetype)'] [`e(clustvar)'] [`e(N_clust)'] [`e(N)'] [`e(df_r)']"'
end
quietly by g: _regress y x
show
ereturn list
macro dir
quietly by g: _regress y x, robust
macro dir
show
quietly by g: _regress y x, cluster(c)
show
ereturn list
macro dir
_estimates hold h1
show
global S_E_cmd made_by_hand
global S_E_x made_while_held
show
_estimates unhold h1
show
quietly by g: anova y a
show
ereturn list
macro dir
global S_E_x made_between
quietly _regress y x if g == 0
show
replace y = . if g == 2
capture noisily by g: _regress y x
display _rc
show
quietly by g: _regress y x, cluster(c)
show
quietly _regress y x if g == 1, cluster(c)
global S_E_x made_after
quietly by g: _regress y x if _n <= 40
show
ereturn list
macro dir
