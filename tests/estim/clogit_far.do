* groups whose largest indices lie about 1000 apart, where a product of two weights leaves the range of a double: finite lnL, gradient and Hessian equal to exact enumeration, and _clogit converging with such a group in the sample
quietly do clogit_far.values.txt
drop _all
insheet using clogit_far.csv, double
matrix B = (.9, -.4)
_clogit_lf y x1 x2, group(g) beta(B) lnf(L) grad(G) h(H) score(s)
display reldif(L, ref_far_lnf) < 1e-10
display reldif(G[1,1], ref_far_g1) < 1e-10, reldif(G[1,2], ref_far_g2) < 1e-10
display reldif(H[1,1], ref_far_h11) < 1e-10, reldif(H[2,1], ref_far_h21) < 1e-10, reldif(H[2,2], ref_far_h22) < 1e-10
* the scores add up to the gradient and are finite in the far groups
generate double sx1 = s*x1
quietly summarize sx1
display reldif(r(sum), G[1,1]) < 1e-10
list g y x1 s if g >= 90
_clogit_lf y x1 x2, group(g) beta(B) lnf(L2)
display L2 == L
* group 90 has its two largest x1 positive: at the estimates it adds nothing
_clogit y x1 x2 if g != 91, group(g) tolerance(1e-10)
matrix b1 = e(b)
matrix V1 = e(V)
scalar ll1 = e(ll)
display e(N)
quietly _clogit y x1 x2 if g < 90, group(g) tolerance(1e-10)
display mreldif(b1, e(b)) < 1e-10, mreldif(V1, e(V)) < 1e-10, reldif(ll1, e(ll)) < 1e-10
