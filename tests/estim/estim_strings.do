* A string variable where an estimator needs a number reads as missing, so every observation is left out: "no observations", r(2000), for cox in each such place beside _regress, _logit, _probit, _qreg and anova; cox's strata() and cluster() take strings (missing when empty) and fit as an equivalent numeric coding does
drop _all
input t d x z g st cl str3 sst str3 scl
 1 1  0.5 1 1 1 1 "a" "p"
 2 1  1.2 0 2 1 1 "a" "p"
 2 0 -0.3 1 3 2 2 "b" "q"
 3 1  0.8 0 1 2 2 "b" "q"
 4 1  2.0 1 2 3 3 "c" "r"
 5 0 -1.0 0 3 3 3 "c" "r"
 2 1  0.1 1 1 1 4 "a" "s"
 6 1  0.7 0 2 2 4 "b" "s"
 7 0  1.5 1 3 3 5 "c" "u"
 8 1 -0.2 0 1 1 5 "a" "u"
 9 1  0.9 1 2 .  6 ""  "v"
10 1 -0.6 0 3 2 . "b" ""
11 0  0.3 1 1 3 6 "c" "v"
12 1  1.1 0 2 1 7 "a" "w"
end
generate str3 s = "abc"
generate str3 ds = "1"
generate t0 = t / 3
generate id = ceil(_n / 2)
program row
  capture noisily `0'
  display "r(" _rc ")"
end
* cox: the exit time, a covariate, tvc(), offset(), dead(), t0(), id(), tvid()
row cox s x, dead(d)
row cox t x s, dead(d)
row cox t s, dead(d)
row cox t x, dead(d) tvc(s)
row cox t x, dead(d) offset(s)
row cox t x, dead(ds)
row cox t x, dead(d) t0(s)
row cox t x, dead(d) id(s)
row cox t x, dead(d) tvid(s)
row cox t x s, dead(d) strata(sst) cluster(scl)
* a string gampen() holds no positive integers
row cox t x, dead(d) theta(0.5) gampen(s)
* the other estimators: the outcome, a regressor, offset()
row _regress t s
row _regress s x
row _logit d s
row _logit s x
row _logit d x, offset(s)
row _probit d s
row _probit s x
row _probit d x, offset(s)
row _qreg t s
row _qreg s x
row anova t s
row anova s g
row anova t g s, continuous(s)
* strata() and cluster() with strings fit as with numbers; an empty string
* leaves its observation out as the missing number does
program same
  args numeric string
  quietly cox `numeric'
  matrix b1 = e(b)
  matrix V1 = e(V)
  scalar N1 = e(N)
  scalar ll1 = e(ll)
  scalar nc1 = e(N_clust)
  row cox `string'
  assert e(N) == N1 & e(ll) == ll1 & e(N_clust) == nc1
  assert mreldif(b1, e(b)) == 0
  assert mreldif(V1, e(V)) == 0
  display "N = " e(N) "  ll = " %12.0g e(ll) "  strata: " "`e(strata)'"
end
same "t x z, dead(d) strata(st) nolog" "t x z, dead(d) strata(sst) nolog"
same "t x z, dead(d) strata(st) efron nolog" "t x z, dead(d) strata(sst) efron nolog"
same "t x, dead(d) cluster(cl) nolog" "t x, dead(d) cluster(scl) nolog"
same "t x, dead(d) t0(t0) strata(st) cluster(cl) nolog" "t x, dead(d) t0(t0) strata(sst) cluster(scl) nolog"
same "t x, dead(d) id(id) strata(st) tvc(z) nolog" "t x, dead(d) id(id) strata(sst) tvc(z) nolog"
* prediction after cox reads a covariate turned string as missing
quietly cox t x z, dead(d) nolog
rename x xnum
generate str3 x = "12"
_predict xb, xb
count if xb < .
