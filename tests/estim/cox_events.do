* cox's event order on hand fixtures: a censoring at a failure time is at risk for it and an entry at that time is not, failures of two strata at one time are two groups, any nonzero dead() fails, a constant covariate is dropped, the exit time alone fits no coefficients, and id() implies the entry times that t0() gives
drop _all
input t d x t0 st
2 1 1 0 1
2 0 0 0 1
5 1 0 2 1
end
* at time 2 the risk set is {1, 2}: lnL = b - ln(exp(b) + 1); at time 5 only 3
matrix B = (0.5)
quietly cox t x, dead(d) t0(t0) matfrom(B) lnf(f)
display %18.0g scalar(f) " " %18.0g -(0.5 - ln(exp(0.5) + 1))
assert reldif(scalar(f), -(0.5 - ln(exp(0.5) + 1))) < 1e-15
drop _all
input t d x st
3 1 1 1
3 1 0 2
4 1 0 1
5 1 1 2
6 0 1 1
6 1 0 2
end
quietly cox t x, dead(d) strata(st)
display "`e(ties)'"
matrix B = (0.7)
quietly cox t x, dead(d) strata(st) efron matfrom(B) lnf(f1)
quietly cox t x, dead(d) strata(st) matfrom(B) lnf(f2)
assert reldif(scalar(f1), scalar(f2)) < 1e-15
* by hand: stratum 1 times 3 {1,3,5} and 4 {3,5}; stratum 2 times 3 {2,4,6}, 5 {4,6} and 6 {6}
local e = exp(0.7)
display %18.0g scalar(f2) " " %18.0g -(0.7 - ln(2 * `e' + 1) - ln(`e' + 1) - ln(`e' + 2) + 0.7 - ln(`e' + 1))
assert reldif(scalar(f2), -(0.7 - ln(2 * `e' + 1) - ln(`e' + 1) - ln(`e' + 2) + 0.7 - ln(`e' + 1))) < 1e-14
quietly cox t x, dead(d)
display "`e(ties)'"
* a dead() value of 2 fails, only 0 censors
generate d2 = 2 * d
quietly cox t x, dead(d) matfrom(B) lnf(f1)
quietly cox t x, dead(d2) matfrom(B) lnf(f2)
assert scalar(f1) == scalar(f2)
* a covariate constant over the sample is dropped with its note
generate c = 4
cox t c x, dead(d) nolog
* the exit time alone: no coefficients, e(ll) is e(ll_0)
cox t, dead(d)
display e(df_m) " " e(ll) " " e(ll_0)
* id() implies each record's entry at the previous record's exit
drop _all
input id t d x
1 2 0 1
1 5 1 0
2 3 1 1
3 1 0 0
3 4 0 1
3 7 1 0
4 6 1 1
end
generate t0 = cond(id == id[_n-1], t[_n-1], 0)
quietly cox t x, dead(d) t0(t0) basechazard(h1)
matrix b1 = e(b)
quietly cox t x, dead(d) id(id) basechazard(h2)
assert mreldif(e(b), b1) < 1e-14
assert h1 == h2
display "`e(tvid)' $S_E_tvid"
* result blocks keep their width when a covariate is dropped: the last is 0
drop _all
input t d x
1 1 1
2 1 0
3 0 1
3 1 0
4 1 1
4 1 1
end
generate c = 1
quietly cox t c x, dead(d) esr(e*) schoenfeld(s*) basesurv(bs) basehc(hc)
assert e2 == 0 & s2 == 0 if d
assert s1 == . & s2 == . & hc == . if !d
list t d e1 s1 bs hc
* everyone at risk fails together at time 4: the survivor falls to 0
assert bs == 0 if t == 4
* single failures by bisection agree with the closed form within its tolerance
quietly cox t x, dead(d) basesurv(bt) TESTB
assert abs(bt - bs) < 1e-6
* robust variance without esr() leaves no new variable
local k = c(k)
quietly cox t x, dead(d) robust
assert c(k) == `k'
