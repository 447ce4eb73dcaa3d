* _vuduze_fl against tools/mlevel_reference.py: the mean of every link, the log likelihood of every family, links by lv() and oth(), families by fv(), composite means by cluster, and the last link word winning without lv()
drop _all
set type double
insheet using mlevel_fl.csv
gen double ll = .
gen double mu = .
foreach l in logit probit sprobit log recip cll ll ident {
  _vuduze_fl ll mu, y(yb) xb(xb) zu(zu) st(s) denom(den) link(`l') family(binom)
  assert reldif(mu, m_`l') < 1e-12
}
_vuduze_fl ll mu, y(yb) xb(xb) zu(zu) denom(den) link(logit) family(binom)
assert reldif(ll, ll_binom) < 1e-12
* y = 0 with N = 1 gives ln(1 - mu)
assert reldif(ll, ln(1 - mu)) < 1e-12 if yb == 0 & den == 1
_vuduze_fl ll mu, y(yc) xb(xb) zu(zu) link(log) family(poiss)
assert reldif(ll, ll_poiss) < 1e-12
_vuduze_fl ll mu, y(yg) xb(xb) zu(zu) st(s) link(ident) family(gauss)
assert reldif(ll, ll_gauss) < 1e-12
_vuduze_fl ll mu, y(yg) xb(xb) zu(zu) st(s) link(log) family(gamma)
assert reldif(ll, ll_gamma) < 1e-12
* logit then probit without lv(): probit everywhere
_vuduze_fl ll mu, y(yb) xb(xb) zu(zu) denom(den) link(logit probit) family(binom)
assert reldif(mu, m_probit) < 1e-12
* links by observation: codes 3 and 7; code 5 keeps the earlier mean
matrix O = (3, 7)
replace mu = -1
_vuduze_fl ll mu, y(yb) xb(xb) zu(zu) denom(den) link(logit probit) family(binom) lv(lvc) oth(O)
assert reldif(mu, m_lv) < 1e-12
* families by observation
_vuduze_fl ll mu, y(yb) xb(xb) zu(zu) denom(den) link(logit) family(binom poiss) fv(fv)
assert reldif(ll, ll_fv) < 1e-12
* composite means: cluster sums of mean x coefficient, by HG_ind
global HG_ind "ind"
global HG_co1 "co1"
global HG_co2 "co2"
replace ll = .
_vuduze_fl ll mu, y(yg) xb(xb) zu(zu) st(s) link(logit) family(gauss) comp(2) cluster(cl)
assert reldif(mu, m_comp) < 1e-12 if ind > 0
assert mu == . & ll == . if ind == 0
assert reldif(ll, ll_comp) < 1e-12 if ind > 0
* the scratch variable of the composite step stays for the caller
confirm variable _delete
