* cox exactm against tools/cox_exactm.py (mpmath, the 15-point Gauss-Laguerre rule): -lnL, its gradient and Hessian at fixed coefficients with ties of 2 and 3 and a failure of weight 3; a tie group as large as its risk set adds nothing under either exact method
drop _all
set type double
insheet using cox_exactm.csv
run cox_exactm.ref
cox t x1 x2 [fw=w], dead(d) exactm matfrom(r_B) lnf(f) gradient(G) hessian(H)
assert reldif(scalar(f), r_f) < 1e-10
assert mreldif(G, r_g) < 1e-10
assert mreldif(H, r_H) < 1e-10
cox t x1 x2 [fw=w], dead(d) exactm nolog
display "`e(ties)' `e(method)'"
drop _all
input t d x
1 1 1
2 1 0
3 0 1
3 1 0
4 1 1
4 1 1
end
* the last two fail together with nobody else at risk: Breslow's term
* there, 2b - 2 ln(2 exp(b)) = -2 ln 2, is all the difference
matrix B = (0.7)
quietly cox t x, dead(d) matfrom(B) lnf(fb)
quietly cox t x, dead(d) exactp matfrom(B) lnf(fp)
quietly cox t x, dead(d) exactm matfrom(B) lnf(fm)
assert reldif(scalar(fp), scalar(fb) - 2 * ln(2)) < 1e-14
assert reldif(scalar(fm), scalar(fb) - 2 * ln(2)) < 1e-14
