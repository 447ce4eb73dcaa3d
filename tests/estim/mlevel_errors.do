* Multilevel step refusals and edges: _vuduze_fl options, families and matrices, gauss with s = 0 and gamma with a negative mean; _vuduze_ord dimensions, links, thresholds, and counts or codes that are missing, beyond 32 bits or below two categories; _vuduze_lnu macros, rules, matrices and variables; _vuduze_nom
drop _all
input y xb zu s den lv
1 0.2 0.1 1 1 1
0 -0.4 0.3 0 2 2
1 -3 0.1 1 1 1
end
gen double ll = .
gen double mu = .
matrix O = (1)
* _vuduze_fl: a table of refusals
local f1 "ll mu, xb(xb) zu(zu) link(logit) family(binom) denom(den)"
local f2 "ll mu, y(y) xb(xb) zu(zu) link(logit) family(binom) denom(den) lv(lv)"
local f3 "ll mu, y(y) xb(xb) zu(zu) link(sprobit) family(poiss)"
local f4 "ll mu, y(y) xb(xb) zu(zu) link(logit) family(binom)"
local f5 "ll mu, y(y) xb(xb) zu(zu) link(logit) family(gauss)"
local f6 "ll mu, y(y) xb(xb) zu(zu) link(logit) family(gamma)"
local f7 "ll mu, y(y) xb(xb) zu(zu) link(logit bogus) family(poiss)"
local f8 "ll mu, y(y) xb(xb) zu(zu) link(logit) family(poiss bogus)"
local f9 "ll mu, y(y) xb(xb) zu(zu) link(logit) family(poiss) comp(1)"
local f10 "ll mu, y(y) xb(xb) zu(zu) link(logit probit) family(poiss) lv(lv) oth(O)"
local f11 "ll mu, y(y) xb(xb) zu(zu) link(logit) family(poiss) lv(lv) oth(nosuch)"
local f12 "ll, y(y) xb(xb) zu(zu) link(logit) family(poiss)"
local f13 "ll mu y, y(y) xb(xb) zu(zu) link(logit) family(poiss)"
local f14 "ll mu, y(y) xb(xb) zu(zu) link(logit) family(poiss) lv(lv) oth(Obad)"
matrix Obad = (.)
global HG_ind "lv"
forvalues i = 1/14 {
  display "fl `i'"
  capture noisily _vuduze_fl `f`i''
  display _rc
}
* gauss with s = 0 writes missing; gamma with a negative mean stores 0.0001
_vuduze_fl ll mu, y(y) xb(xb) zu(zu) st(s) link(ident) family(gauss)
list ll mu
_vuduze_fl ll mu, y(den) xb(xb) zu(zu) st(den) link(ident) family(gamma)
list ll mu
* _vuduze_ord
matrix OL = (1, 2)
matrix NR = (2, 3)
matrix RS = (0, 0 \ 1, 1 \ 0, 2)
matrix RS2 = (0, 0 \ 1, 1)
matrix NR1 = (1, 3)
matrix NRm = (., 3)
matrix NRh = (3e9, 3)
matrix OLm = (1, .)
matrix RSm = (0, 0 \ ., 1 \ 0, 2)
gen double c1 = 0.1
gen double c2 = -0.2
gen double c3 = 0.4
local common "y(y) zu(zu) lv(lv)"
local o1 "xb(xb c1 c2 c3) nlog(2) link(ologit ologit) olog(nosuch) nresp(NR) resp(RS)"
local o2 "xb(xb c1 c2 c3) nlog(3) link(ologit ologit ologit) olog(OL) nresp(NR) resp(RS)"
local o3 "xb(xb c1 c2 c3) nlog(2) link(ologit ologit) olog(OL) nresp(NR) resp(RS2)"
local o4 "xb(xb c1 c2 c3) nlog(2) link(ologit logit) olog(OL) nresp(NR) resp(RS)"
local o5 "xb(xb c1 c2 c3) nlog(2) link(ologit soprobit) olog(OL) nresp(NR) resp(RS)"
local o6 "xb(xb c1 c2 c3) nlog(2) link(ologit) olog(OL) nresp(NR) resp(RS)"
local o7 "xb(xb c1 c2) nlog(2) link(ologit ologit) olog(OL) nresp(NR) resp(RS)"
local o8 "xb(xb c1 c2 c3) nlog(2) link(ologit ologit) olog(OL) nresp(NR1) resp(RS)"
local o9 "xb(xb c1 c2 c3) nlog(2) link(ologit ologit) olog(OL) nresp(NRm) resp(RS)"
local o10 "xb(xb c1 c2 c3) nlog(2) link(ologit ologit) olog(OL) nresp(NRh) resp(RS)"
local o11 "xb(xb c1 c2 c3) nlog(2) link(ologit ologit) olog(OLm) nresp(NR) resp(RS)"
local o12 "xb(xb c1 c2 c3) nlog(2) link(ologit ologit) olog(OL) nresp(NR) resp(RSm)"
forvalues i = 1/12 {
  display "ord `i'"
  quietly replace ll = 5
  capture noisily _vuduze_ord ll, `common' `o`i''
  display _rc
  assert ll == 5
}
* _vuduze_lnu
gen double one = 1
gen long id = _n
foreach v in l2 p2 f2 f1 e2 {
  gen double `v' = 0
}
local lnu "levno(2) lintlv(l2) lintprv(ll) lprodlv(p2) lfaclv(f2) lfacprv(f1) extra(e2) lnf(lnf) prvsort(id) sortlst(one) first(1)"
matrix M_nrfc = (1, 2 \ 1, 2)
matrix M_ip = (1, 1)
matrix M_nip = (0, 0 \ 1, 1)
matrix M_zps1 = (0)
local n1 `"global HG_adapt"'
local n2 `"global HG_adapt "x1""'
local n3 `"global HG_lzpr"'
local n4 `"global HG_tprf"'
local n5 `"global HG_lzpr "lzprobx""'
local n6 `"global HG_E12 "nosuchvar""'
local n7 `"matrix drop M_ip"'
local n8 `"matrix M_nip = (0, 0 \ 1, .)"'
local n9 `"matrix M_nrfc = (1, 2 \ 1, 1e12)"'
forvalues i = 1/9 {
  global HG_adapt "0"
  global HG_lzpr "lzprobf"
  global HG_tprf "2"
  global HG_E11 "y"
  global HG_V111 "y"
  global HG_E12 "l2"
  global HG_V112 "p2"
  matrix M_nrfc = (1, 2 \ 1, 2)
  matrix M_ip = (1, 1)
  matrix M_nip = (0, 0 \ 1, 1)
  `n`i''
  display "lnu `i'"
  quietly replace l2 = 5
  capture noisily _vuduze_lnu, `lnu' what(1)
  display _rc
  assert l2 == 5
}
* level 2 moment variables that cannot be found when level 3 closes them
global HG_wt2 "one"
global HG_E12
matrix M_nrfc = (1, 2, 3 \ 1, 2, 3)
matrix M_ip = (1, 1, 1)
matrix M_nip = (0, 0, 0 \ 1, 1, 1)
capture noisily _vuduze_lnu, levno(3) lintlv(l2) lintprv(one) lprodlv(p2) lfaclv(f2) lfacprv(f1) extra(e2) lnf(lnf) prvsort(id) sortlst(one) first(1) what(1)
display _rc
capture _vuduze_nom
display _rc
