* _vuduze_lnu with a unit whose terms across the points differ by far more than e^500 (Poisson counts near 3000): the rescaling through extra() keeps the log likelihood and the posterior means equal to the direct sums of tools/mlevel_reference.py
drop _all
set type double
insheet using mlevel_big.csv
run mlevel_big.ref
gen double one = 1
gen long oid = _n
foreach v in zu ll mu lint2 lprod2 lfac2 lfac1 ex2 lint3 lprod3 lfac3 ex3 u u2 e12 v112 {
  gen double `v' = 0
}
matrix M_nrfc = (1, 2, 3 \ 1, 2, 3)
matrix M_nip = (0, 0, 0 \ 12, 12, 1)
matrix M_zps1 = (0)
global HG_wt2 "one"
global HG_E11 "u"
global HG_V111 "u2"
global HG_E12 "e12"
global HG_V112 "v112"
global HG_tprf "2"
global HG_adapt "0"
global HG_lzpr "lzprobf"
scalar lnf = 0
gen double maxex = 0
forvalues q = 1/12 {
  matrix M_ip = (1, `q', 1)
  quietly replace u = el(Zq, 1, `q')
  quietly replace u2 = u^2
  quietly replace zu = 1.2*u
  _vuduze_fl ll mu, y(y) xb(xb) zu(zu) link(log) family(poiss)
  _vuduze_lnu, levno(2) lintlv(lint2) lintprv(ll) lprodlv(lprod2) lfaclv(lfac2) lfacprv(lfac1) extra(ex2) lnf(lnf) prvsort(oid) sortlst(cid) first(`=`q'==1') what(1)
  quietly replace maxex = min(maxex, ex2) if cid != cid[_n+1]
}
* the third unit was rescaled
assert maxex < -100 if cid == 3 & cid != cid[_n+1]
assert maxex == 0 if cid != 3
assert reldif(e12/lint2, pm) < 1e-10 if cid != cid[_n+1]
_vuduze_lnu, levno(3) lintlv(lint3) lintprv(lint2) lprodlv(lprod3) lfaclv(lfac3) lfacprv(lfac2) extra(ex3) lnf(lnf) prvsort(cid) sortlst(one) first(1) what(0)
display %20.15g lprod3[_N]
assert reldif(lprod3[_N], lnl) < 1e-10
