* _vuduze_ord against tools/mlevel_reference.py: two ordinal models of 2 and 4 categories selected by lv(), under each link; a response matching no category of the last model gets -100, of the first stays missing; nlog(0) runs only the final step
drop _all
set type double
insheet using mlevel_ord.csv
matrix OL = (1, 2)
matrix NR = (2, 4)
matrix RS = (0, 1 \ 1, 2 \ 0, 3 \ 0, 4)
gen double ll = .
foreach l in ologit oprobit ocll soprobit {
  quietly replace ll = .
  _vuduze_ord ll, y(y) xb(xbv c11 c21 c22 c23) zu(zu) st(st) lv(lv) nlog(2) link(`l' `l') olog(OL) nresp(NR) resp(RS)
  assert reldif(ll, ll_`l') < 1e-12 if ll_`l' < .
  assert ll == . if ll_`l' == .
}
list y lv ll in 22/24
* nlog(0): only the final step, with code 0
gen double ll0 = .
gen byte lv0 = 0 in 1/3
_vuduze_ord ll0, y(y) xb(xbv c11 c21 c22 c23) zu(zu) lv(lv0) nlog(0) link(ologit) olog(OL) nresp(NR) resp(RS)
list ll0 in 1/4
