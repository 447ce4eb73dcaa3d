* _GEEBT estimation pass against tools/gee_reference.py: fitted means and the normal-equation sums for twelve link and family pairs under three working correlations on unbalanced panels with gaps, and the identity-link independent pass against weighted least squares
drop _all
set type double
insheet using gee_fit.csv
run gee_fit.ref
global S_X_con "1"
forvalues c = 1/12 {
  global S_X_link "${L`c'}"
  global S_X_mvar "${F`c'}"
  global S_X_pow "${P`c'}"
  global S_X_nba "${K`c'}"
  foreach s in indep exchan unstr {
    global S_X_corr "`s'"
    capture drop mui
    gen double mui = x1*el(b`c',1,1) + x2*el(b`c',1,2) + el(b`c',1,3)
    _GEEBT x1 x2, mui(mui) N(den) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b`c') R(R_`s') n(5) t(t)
    assert reldif(mui, mu_`c') < 1e-10
    assert mreldif(XX, xx_`c'_`s') < 1e-10
    assert mreldif(XY, xy_`c'_`s') < 1e-10
    display "`c' ${S_X_link}/${S_X_mvar} `s' ok"
  }
}
* the identity link with independence solves weighted least squares
global S_X_link "identity"
global S_X_mvar "gauss"
global S_X_corr "indep"
replace mui = x1*el(b1,1,1) + x2*el(b1,1,2) + el(b1,1,3)
_GEEBT x1 x2, mui(mui) N(den) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1) R(R_indep) n(5) t(t)
matrix bg = (syminv(XX) * XY)'
_regress y x1 x2 [aw=w]
matrix list bg
assert mreldif(bg, e(b)) < 1e-10
* no regressors with a constant: k = 1
matrix b1c = (0.5)
_GEEBT, mui(mui) N(den) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b1c) R(R_indep) n(5) t(t)
matrix list XX
