* _vuduze_lnu over a 12-point rule for a two-level random-intercept logit, ordinary (lzprobf) and adaptive (lzprobg), against the direct Gauss-Hermite sums of tools/mlevel_reference.py: the log likelihood, the posterior means and second moments (what 1) and the point probabilities (what 2)
drop _all
set type double
insheet using mlevel_lnu.csv
run mlevel_lnu.ref
gen double one = 1
gen long oid = _n
gen double xb = -0.5 + 0.8*x
foreach v in zu ll mu lint2 lprod2 lfac2 lfac1 ex2 lint3 lprod3 lfac3 ex3 u u2 e12 v112 sdv {
  gen double `v' = 0
}
forvalues q = 1/12 {
  gen double p`q' = 0
}
matrix M_nrfc = (1, 2, 3 \ 1, 2, 3)
matrix M_nip = (0, 0, 0 \ 12, 12, 1)
matrix M_zps1 = (0)
global HG_wt2 "one"
global HG_E11 "u"
global HG_V111 "u2"
global HG_E12 "e12"
global HG_V112 "v112"
global HG_E1 "u"
global HG_SD1 "asd"
global HG_tprf "2"
forvalues q = 1/12 {
  global HG_p`q' "p`q'"
}
scalar lnf = 0
forvalues a = 0/1 {
  global HG_adapt "`a'"
  foreach w in 1 2 {
    global HG_lzpr = cond(`a', "lzprobg", "lzprobf")
    foreach v in e12 v112 p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 {
      quietly replace `v' = 0
    }
    forvalues q = 1/12 {
      matrix M_ip = (1, `q', 1)
      matrix M_znow = (el(Zq, 1, `q'))
      quietly replace u = cond(`a', amu + asd*el(Zq, 1, `q'), el(Zq, 1, `q'))
      quietly replace u2 = u^2
      quietly replace zu = 1.2*u
      _vuduze_fl ll mu, y(y) xb(xb) zu(zu) denom(one) link(logit) family(binom)
      _vuduze_lnu, levno(2) lintlv(lint2) lintprv(ll) lprodlv(lprod2) lfaclv(lfac2) lfacprv(lfac1) extra(ex2) lnf(lnf) prvsort(oid) sortlst(cid) first(`=`q'==1') what(`w')
    }
    gen byte last = cid != cid[_n+1]
    if `w' == 1 {
      assert reldif(e12/lint2, pm`a') < 1e-10 if last
      assert reldif(v112/lint2, pv`a') < 1e-10 if last
    }
    else {
      forvalues q = 1/12 {
        assert reldif(p`q'/lint2, pp`a'_`q') < 1e-10 if last
      }
    }
    drop last
    * closing level 2 leaves the log likelihood on the last observation
    global HG_lzpr "lzprobf"
    _vuduze_lnu, levno(3) lintlv(lint3) lintprv(lint2) lprodlv(lprod3) lfaclv(lfac3) lfacprv(lfac2) extra(ex3) lnf(lnf) prvsort(cid) sortlst(one) first(1) what(0)
    display "adapt `a' what `w': " %20.15g lprod3[_N]
    assert reldif(lprod3[_N], lnl_`a') < 1e-10
    assert lint2 == 0 & lfac2 == 0
  }
}
