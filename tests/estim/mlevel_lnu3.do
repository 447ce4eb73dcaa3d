* _vuduze_lnu over 12 x 12 points for a three-level random-intercept logit against the direct Gauss-Hermite sum of tools/mlevel_reference.py; a level-2 integral below 1e-308 reports an overflow, sets lnf() missing and returns 0
drop _all
set type double
insheet using mlevel_lnu3.csv
run mlevel_lnu3.ref
gen double one = 1
gen long oid = _n
gen double xb = 0.3 - 0.7*x
foreach v in zu ll mu lint2 lprod2 lfac2 lfac1 ex2 lint3 lprod3 lfac3 ex3 lint4 lprod4 lfac4 ex4 {
  gen double `v' = 0
}
matrix M_nrfc = (1, 2, 3, 4 \ 1, 2, 3, 4)
matrix M_nip = (0, 0, 0, 0 \ 12, 12, 12, 1)
matrix M_zps1 = (0)
global HG_wt2 "one"
global HG_wt3 "one"
global HG_adapt "0"
global HG_lzpr "lzprobf"
scalar lnf = 0
forvalues q3 = 1/12 {
  forvalues q2 = 1/12 {
    matrix M_ip = (1, `q2', `q3', 1)
    quietly replace zu = 0.9*el(Zq, 1, `q2') + 0.6*el(Zq, 1, `q3')
    _vuduze_fl ll mu, y(y) xb(xb) zu(zu) denom(one) link(logit) family(binom)
    _vuduze_lnu, levno(2) lintlv(lint2) lintprv(ll) lprodlv(lprod2) lfaclv(lfac2) lfacprv(lfac1) extra(ex2) lnf(lnf) prvsort(oid) sortlst(l2) first(`=`q2'==1') what(0)
  }
  _vuduze_lnu, levno(3) lintlv(lint3) lintprv(lint2) lprodlv(lprod3) lfaclv(lfac3) lfacprv(lfac2) extra(ex3) lnf(lnf) prvsort(l2) sortlst(l3) first(`=`q3'==1') what(0)
}
_vuduze_lnu, levno(4) lintlv(lint4) lintprv(lint3) lprodlv(lprod4) lfaclv(lfac4) lfacprv(lfac3) extra(ex4) lnf(lnf) prvsort(l3) sortlst(one) first(1) what(0)
display %20.15g lprod4[_N]
assert reldif(lprod4[_N], lnl) < 1e-10
display lnf
* an integral of level 2 below 1e-308
replace lint2 = 1
replace lint2 = 1e-320 in 5
replace lint3 = 7
_vuduze_lnu, levno(3) lintlv(lint3) lintprv(lint2) lprodlv(lprod3) lfaclv(lfac3) lfacprv(lfac2) extra(ex3) lnf(lnf) prvsort(l2) sortlst(l3) first(0) what(0)
display _rc, lnf
assert lint3 == 7 & lint2[1] == 1
