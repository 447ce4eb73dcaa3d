* factor analysis against independently computed values: each extraction's eigenvalues, loadings (up to column sign) and uniquenesses, maximum likelihood against factanal with its tests, varimax and promax rotations, and the regression and Bartlett scores
drop _all
set type double
run factor_ref.ref
program colsign
  args a b tol
  assert rowsof(`a') == rowsof(`b') & colsof(`a') == colsof(`b')
  forvalues j = 1/`=colsof(`a')' {
    matrix ca = `a'[1...,`j']
    matrix cb = `b'[1...,`j']
    matrix nb = -1 * cb
    assert min(mreldif(ca, cb), mreldif(ca, nb)) < `tol'
  }
end
* the first observations of score variables against the rows of a matrix,
* each variable up to its sign
program obscols
  args mat tol vars
  local j = 0
  foreach v of local vars {
    local ++j
    local s = sign(`v'[1] * `mat'[1,`j'])
    forvalues i = 1/`=rowsof(`mat')' {
      assert reldif(`v'[`i'], `s' * `mat'[`i',`j']) < `tol'
    }
  }
end
program chk
  args tag tol
  matrix Ev = get(Ev)
  assert mreldif(Ev, r_Ev_`tag') < `tol'
  matrix Ld = get(Ld)
  colsign Ld r_Ld_`tag' `tol'
  capture matrix list r_Psi_`tag'
  if _rc == 0 {
    matrix Psi = get(Psi)
    assert mreldif(Psi, r_Psi_`tag') < `tol'
  }
end
insheet using factor_ref.f6.csv
quietly factor_cmd8 x1-x6, pc
chk pc6 1e-10
display r(N) " " r(k_f) " " r(lambda1) " " r(lambda6)
quietly factor_cmd8 x1-x6, pcf
chk pcf6 1e-10
display r(k_f)
quietly factor_cmd8 x1-x6, pf
chk pf6 1e-10
quietly factor_cmd8 x1-x6, ipf
chk ipf6 1e-10
quietly factor_cmd8 x1-x6, pc covariance
chk pccov6 1e-10
quietly factor_cmd8 x1-x6, pc noconstant
chk pcnocons6 1e-10
* weights without a type are analytic; frequency weights give the same correlations
quietly factor_cmd8 x1-x6 [w=w]
matrix Co = get(Co)
assert mreldif(Co, r_Co_w) < 1e-12
display r(N)
quietly factor_cmd8 x1-x6 [fw=w]
matrix Co = get(Co)
assert mreldif(Co, r_Co_w) < 1e-12
display r(N)
* maximum likelihood
quietly factor_cmd8 x1-x6, ml factors(2) tolerance(1e-12) ltolerance(1e-15)
matrix Psi = get(Psi)
assert mreldif(Psi, r_Psi_ml6) < 1e-6
matrix Ld = get(Ld)
colsign Ld r_Ld_ml6 1e-6
assert reldif(2 * -r(ll) / r(N), r_obj_ml6) < 1e-8
foreach s in ll ll0 chi20 chi21 {
  local n = subinstr("`s'", "0", "_0", 1)
  local n = subinstr("`n'", "21", "2_1", 1)
  assert reldif(r(`n'), r_`s'_ml6) < 1e-7
}
assert r(df_0) == r_df0_ml6 & r(df_1) == r_df1_ml6
insheet using factor_ref.f9.csv, clear
quietly factor_cmd8 x1-x9, pf
chk pf9 1e-10
quietly factor_cmd8 x1-x9, ipf
chk ipf9 1e-10
quietly factor_cmd8 x1-x9, ml factors(3) tolerance(1e-12) ltolerance(1e-15)
matrix Psi = get(Psi)
assert mreldif(Psi, r_Psi_ml9) < 1e-6
matrix Ld = get(Ld)
colsign Ld r_Ld_ml9 1e-6
assert reldif(2 * -r(ll) / r(N), r_obj_ml9) < 1e-8
assert reldif(r(chi2_1), r_chi21_ml9) < 1e-7 & r(df_1) == r_df1_ml9
* rotations of three principal factors
quietly factor_cmd8 x1-x9, pf factors(3)
quietly rotate_cmd8, ltolerance(1e-14)
matrix L = get(L)
colsign L r_L_vm9 1e-8
matrix M = get(M)
matrix Ld0 = get(Ld)
* the loadings' column signs differ from the script's, so M is checked as
* the orthogonal matrix that takes Ld to L
matrix LdM = Ld0 * M
assert mreldif(LdM, L) < 1e-12
matrix MtM = M' * M
matrix I3 = I(3)
assert mreldif(MtM, I3) < 1e-12
quietly rotate_cmd8, horst ltolerance(1e-14)
matrix L = get(L)
colsign L r_L_vh9 1e-8
matrix Ld = get(Ld)
assert mreldif(Ld, Ld0) == 0
quietly rotate_cmd8, promax ltolerance(1e-14)
matrix L = get(L)
colsign L r_L_pm9 1e-8
quietly rotate_cmd8, promax(0.5) ltolerance(1e-14)
matrix L = get(L)
colsign L r_L_pm9p1 1e-8
* scores after two principal factors
insheet using factor_ref.f6.csv, clear
quietly factor_cmd8 x1-x6, pf factors(2)
quietly score_cmd8 f1 f2
matrix B = get(B)
colsign B r_B_reg6 1e-9
obscols r_S_reg6 1e-9 "f1 f2"
matrix scov = get(scov)
display %9.6f _result(3) " " %9.6f _result(4) " " %9.6f scov[1,1]
quietly score_cmd8 g1 g2
assert f1 == g1 & f2 == g2
quietly score_cmd8 b1 b2, bartlett
matrix B = get(B)
colsign B r_B_bart6 1e-9
obscols r_S_bart6 1e-9 "b1 b2"
quietly factor_cmd8 x1-x6, pc covariance
quietly score_cmd8 c1-c6
obscols r_S_pccov6 1e-9 "c1 c2 c3 c4 c5 c6"
