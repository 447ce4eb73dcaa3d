* _GEEBT variance pass against tools/gee_reference.py: the model-based and outer-product sums, the dispersion added to the phi() scalar and the scores, without robust, with robust and with robust fwt; the panel weight is its first observation's
drop _all
set type double
insheet using gee_var.csv
run gee_var.ref
global S_X_con "1"
gen double sc = .
forvalues c = 1/6 {
  global S_X_link "${L`c'}"
  global S_X_mvar "${F`c'}"
  global S_X_pow "${P`c'}"
  global S_X_nba "${K`c'}"
  global S_X_corr "${C`c'}"
  foreach f in none robust fwt {
    local opt = cond("`f'" == "none", "", cond("`f'" == "robust", "robust", "robust fwt"))
    capture drop mui
    gen double mui = x1*el(b`c',1,1) + x2*el(b`c',1,2) + el(b`c',1,3)
    scalar phi = 0.25
    quietly replace sc = .
    _GEEBT x1 x2, mui(mui) N(den) by(id) wvar(w) depv(y) xx(XX) xy(XY) b1(b`c') R(R_${S_X_corr}) n(5) t(t) phi(phi) score(sc) `opt'
    assert mreldif(XX, vxx_`c'_`f') < 1e-10
    assert mreldif(XY, vxy_`c'_`f') < 1e-10
    assert reldif(phi, phi_`c'_`f') < 1e-10
    assert reldif(sc, sc_`c') < 1e-10
    display "`c' ${S_X_link}/${S_X_mvar} ${S_X_corr} `f' ok"
  }
}
