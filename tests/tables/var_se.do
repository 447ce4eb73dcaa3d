* _sfevdstd, _varfstd and _fevdstd give the sums of an independent computation (tools/var_se_reference.py), refuse bad options and shapes with their codes, and never leave a work matrix behind
drop _all
run var_se.refs
program agree
  * whether matrix a matches the reference b to 1e-12
  args a b
  display "`a': " (mreldif(`a', `b') < 1e-12)
end
program nowork
  * whether none of the work names is a matrix
  local n 0
  foreach m in `0' {
    capture confirm matrix `m'
    if _rc == 0 local n = `n' + 1
  }
  display "work matrices left: `n'"
end
local sfwork tempa(ta) worka(wa) tempb(tb) svarq4i(q4i) svarq4j(q4j) svarmid(mid) tempc(tc) workb(wb) tempd(td) workc(wc) svarsighb(sh) tempe(te)
local sfnames ta wa tb q4i q4j mid tc wb td wc sh te
local sfin bigj(sfJ) svari(sfS) v2(sfV2) svarsig0(sfSig0) biga(sfA) svarg(sfG) svarz(sfZ)
* the structural sums over three horizons, and over one; a work name that named a matrix
matrix R = J(2, 2, 7)
matrix ta = (1, 2)
_sfevdstd, stdsfevdm(R) `sfin' `sfwork' eqs(2) im1(2)
agree R sf_ref2
nowork `sfnames'
matrix drop sfA1 sfA2
_sfevdstd, stdsfevdm(R) `sfin' `sfwork' eqs(2) im1(0)
agree R sf_ref0
nowork `sfnames'
* errors: options, a missing horizon, the row count of G0, R not eqs^2
foreach bad in "eqs(2)" "eqs(0) im1(0)" "eqs(2) im1(-1)" "eqs(2) im1(1)" {
  capture noisily _sfevdstd, stdsfevdm(R) `sfin' `sfwork' `bad'
  display "r(" _rc ")"
  nowork `sfnames'
}
capture noisily _sfevdstd, stdsfevdm(R) `sfin' tempa(ta) eqs(2) im1(0)
display "r(" _rc ")"
matrix keepG0 = sfG0
matrix sfG0 = sfG0[1..3, 1...]
capture noisily _sfevdstd, stdsfevdm(R) `sfin' `sfwork' eqs(2) im1(0)
display "r(" _rc ")"
nowork `sfnames'
matrix sfG0 = keepG0
matrix R = J(3, 3, 0)
capture noisily _sfevdstd, stdsfevdm(R) `sfin' `sfwork' eqs(3) im1(0)
display "r(" _rc ")"
nowork `sfnames'
* a result smaller than eqs x eqs is refused before anything is written into it
matrix R1 = (0)
capture noisily _sfevdstd, stdsfevdm(R1) `sfin' `sfwork' eqs(2) im1(0)
display "r(" _rc ")"
nowork `sfnames'
* a failure keeps the partial sums: Z0 of one row stops at the second pair
matrix sfZ0 = sfZ0[1, 1...]
matrix R = J(2, 2, 7)
capture noisily _sfevdstd, stdsfevdm(R) `sfin' `sfwork' eqs(2) im1(0)
display "r(" _rc ")"
nowork `sfnames'
display "partial: " (el(R, 1, 1) == el(sf_ref0, 1, 1)) (el(R, 2, 1) == 0) (el(R, 1, 2) == 0) (el(R, 2, 2) == 0)
* _varfstd: two horizons and one, with and without the constant
drop _all
run var_se.refs
generate one = 1
local vfwork qt(q) zt(z) tempa(ta) tempb(tb) tempc(tc) work(w)
local vfnames q z ta tb tc w
matrix Om = J(2, 2, 5)
_varfstd x1 x2, omh(Om) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(tu) constant(1) step(2) eqs(2) vcols(6)
agree Om vf_ref2
nowork `vfnames'
_varfstd x1 x2, omh(Om) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(tu) constant(1) step(1) eqs(2) vcols(6)
agree Om vf_ref1
_varfstd one x1 x2, omh(Om) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(tu) constant(0) step(2) eqs(2) vcols(6)
agree Om vf_ref2
_varfstd one x1 x2, omh(Om) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(tu) constant(2) step(2) eqs(2) vcols(6)
agree Om vf_ref2
* no marked observation leaves Omega 0
generate byte none = 0
_varfstd x1 x2, omh(Om) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(none) constant(1) step(2) eqs(2) vcols(6)
matrix zero = J(2, 2, 0)
display "Omega 0: " (mreldif(Om, zero) == 0)
* an Omega stored packed symmetric by matrix accum is accepted
quietly matrix accum Oms = x1 one, noconstant
_varfstd x1 x2, omh(Oms) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(tu) constant(1) step(2) eqs(2) vcols(6)
agree Oms vf_ref2
* errors: a Theta of three rows, the counts, a missing option
matrix vfTh0 = (1, 2 \ 3, 4 \ 5, 6)
capture noisily _varfstd x1 x2, omh(Om) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(tu) constant(1) step(1) eqs(2) vcols(6)
display "r(" _rc ")"
nowork `vfnames'
foreach bad in "step(0) eqs(2) vcols(6)" "step(1) eqs(0) vcols(6)" "step(1) eqs(2) vcols(0)" "step(1) eqs(2)" {
  capture noisily _varfstd x1 x2, omh(Om) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(tu) constant(1) `bad'
  display "r(" _rc ")"
  nowork `vfnames'
}
capture noisily _varfstd x1 x2, omh(nosuch) v2(vfV2) btp(vfB) theta(vfTh) `vfwork' touse(tu) constant(1) step(1) eqs(2) vcols(6)
display "r(" _rc ")"
nowork `vfnames'
* _fevdstd: three horizons in turn, the running sums carried over
local fvwork zp2a(w1) zp2(w2) ftempa(w3) ftempb(w4) ftempc(w5) ftempd(w6) worka(w7) z1name(w8) z4name(w9) zp0name(w10) ftempe(w11) ftempf(w12) ftempg(w13) littled(w14) dbar(w15) workb(w16) workc(w17)
local fvnames w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 w17
local fvin et(et) phi(fphi) sigu(fsigu) mse(mse) z3(z3) gname(fg) k2p(3) ksum(2) dname(fD) z6(z6) theta(fth) omegas(oms) omegab(omb) pname(fP) hname(fH) v2(fv2) sigsig(fss) omegaerr(err)
program fvstart
  matrix et1 = (1, 0)
  matrix et2 = (0, 1)
  matrix mse = J(2, 1, 0)
  matrix oms = J(2, 2, 0)
  matrix oms = oms[1..2, 1..2]
  matrix omb = oms
  matrix err = oms
  matrix z31 = J(1, 3, 0)
  matrix z32 = J(1, 3, 0)
  matrix z61 = J(1, 2, 0)
  matrix z62 = J(1, 2, 0)
end
fvstart
forvalues m = 0/2 {
  _fevdstd, eqs(2) im1(`m') `fvin' `fvwork'
  agree mse fr_mse`m'
  agree oms fr_oms`m'
  agree omb fr_omb`m'
  agree err fr_err`m'
  foreach z in z31 z32 z61 z62 {
    local r = substr("`z'", 1, 2) + substr("`z'", 3, 1) + "_`m'"
    agree `z' fr_`r'
  }
  nowork `fvnames'
}
* errors: omegas packed symmetric, a phi of three rows, a zero row of phi0, a missing option
fvstart
quietly matrix accum oms = x1 one if tu, noconstant
capture noisily _fevdstd, eqs(2) im1(0) `fvin' `fvwork'
display "r(" _rc ")"
nowork `fvnames'
matrix oms = oms[1..2, 1..2]
_fevdstd, eqs(2) im1(0) `fvin' `fvwork'
fvstart
matrix keepphi = fphi0
matrix fphi0 = I(3)
capture noisily _fevdstd, eqs(2) im1(0) `fvin' `fvwork'
display "r(" _rc ")"
nowork `fvnames'
matrix fphi0 = (0, 0 \ keepphi[2, 1...])
capture noisily _fevdstd, eqs(2) im1(0) `fvin' `fvwork'
display "r(" _rc ")"
nowork `fvnames'
* the sums so far stay: equation 1's squared response was added before the check
display "kept: " (el(oms, 1, 1) == el(fth0, 1, 1)^2) (el(mse, 1, 1) == 0) (el(oms, 1, 2) == 0)
matrix fphi0 = keepphi
capture noisily _fevdstd, eqs(2) `fvin' `fvwork'
display "r(" _rc ")"
nowork `fvnames'
