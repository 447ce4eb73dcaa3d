* cox with a fixed gamma frailty against the penalised Newton fit of tools/cox_frailty.py: the coefficients with the group parameters __w_1 .. __w_G, and the log likelihood with its constant
drop _all
set type double
insheet using cox_frailty.csv
run cox_frailty.ref
cox t x, dead(d) theta(0.5) gampen(g) tolerance(1e-10)
assert mreldif(e(b), r_b) < 1e-8
assert reldif(e(ll), r_ll) < 1e-10
matrix list e(b)
