* _clogit and _clogit_lf against R's exact conditional logit and exact subset enumeration: one case per stratum, several positives with an offset, frequency weights against copied groups
quietly do clogit_fit.values.txt
drop _all
insheet using clogit_fit.infert.csv
_clogit case spontaneous induced, group(stratum) tolerance(1e-10)
display reldif(_b[spontaneous], ref_a_b1) < 1e-8, reldif(_b[induced], ref_a_b2) < 1e-8
display reldif(_se[spontaneous], ref_a_se1) < 1e-8, reldif(_se[induced], ref_a_se2) < 1e-8
display reldif(e(ll), ref_a_ll) < 1e-10, reldif(e(ll_0), ref_a_ll0) < 1e-13
display reldif(e(r2_p), 1 - e(ll)/e(ll_0)) < 1e-15, reldif(e(chi2), 2*(e(ll) - e(ll_0))) < 1e-15
display e(N), e(df_m), "`e(cmd)'", "`e(group)'", "`e(predict)'", "`e(properties)'", "`e(chi2type)'", "`e(crittype)'"
* frequency weights constant within strata: the same fit as each stratum copied u times under new ids
generate u = 1 + mod(stratum, 3)
quietly _clogit case spontaneous induced [fw=u], group(stratum) tolerance(1e-10)
matrix b1 = e(b)
matrix V1 = e(V)
scalar ll1 = e(ll)
scalar N1 = e(N)
generate id = _n
expand u
sort id
by id: generate copy = _n
generate g2 = stratum*10 + copy
quietly _clogit case spontaneous induced, group(g2) tolerance(1e-10)
display mreldif(b1, e(b)) < 1e-10, mreldif(V1, e(V)) < 1e-10, reldif(ll1, e(ll)) < 1e-10, N1 == e(N), N1 == _N
drop _all
insheet using clogit_fit.infert.csv
generate u = 1 + mod(stratum, 3)
_clogit case spontaneous [iw=u], group(stratum) nolog nodisplay
display e(N), "`e(wtype)'"
capture noisily _clogit case spontaneous [pw=u], group(stratum)
display _rc
* several positives per group, an offset varying within groups
drop _all
insheet using clogit_fit.made.csv, double
_clogit y x1 x2, group(g) offset(o) tolerance(1e-10)
display reldif(_b[x1], ref_b_b1) < 1e-8, reldif(_b[x2], ref_b_b2) < 1e-8
display reldif(_se[x1], ref_b_se1) < 1e-8, reldif(_se[x2], ref_b_se2) < 1e-8
display reldif(e(ll), ref_b_ll) < 1e-10, reldif(e(ll_0), ref_b_ll0) < 1e-10, "`e(offset)'"
quietly _clogit y x1 x2, strata(g) tolerance(1e-10)
display reldif(_b[x1], ref_b_nooff_b1) < 1e-8, reldif(_b[x2], ref_b_nooff_b2) < 1e-8
display reldif(e(ll), ref_b_nooff_ll) < 1e-10, reldif(e(ll_0), ref_b_lnC) < 1e-13
* _clogit_lf at the estimates: a zero gradient, and h() is the inverse of e(V)
matrix B = e(b)
_clogit_lf y x1 x2, group(g) beta(B) lnf(L) grad(G) h(H)
matrix VI = invsym(H)
matrix V = e(V)
display reldif(L, e(ll)) < 1e-12, abs(G[1,1]) < 1e-8, abs(G[1,2]) < 1e-8, mreldif(VI, V) < 1e-8
* away from the estimates, against the enumeration
matrix B = (.3, -.2)
_clogit_lf y x1 x2, group(g) offset(o) beta(B) lnf(L) grad(G) h(H)
display reldif(L, ref_b_lnf_at) < 1e-10, reldif(L, ref_off_lnf) < 1e-10
display reldif(G[1,1], ref_off_g1) < 1e-10, reldif(G[1,2], ref_off_g2) < 1e-10
display reldif(H[1,1], ref_off_h11) < 1e-10, reldif(H[2,1], ref_off_h21) < 1e-10, reldif(H[2,2], ref_off_h22) < 1e-10
_clogit_lf y x1 x2, group(g) beta(B) lnf(L) grad(G) h(H) score(s)
display reldif(L, ref_b_lnf_at_nooff) < 1e-10, reldif(L, ref_nooff_lnf) < 1e-10
display reldif(G[1,1], ref_nooff_g1) < 1e-10, reldif(G[1,2], ref_nooff_g2) < 1e-10
display reldif(H[1,1], ref_nooff_h11) < 1e-10, reldif(H[2,1], ref_nooff_h21) < 1e-10, reldif(H[2,2], ref_nooff_h22) < 1e-10
* the scores of each group sum to 0 and add up to the gradient
generate double sx1 = s*x1
quietly summarize sx1
display reldif(r(sum), G[1,1]) < 1e-10
sort g
by g: generate double gs = sum(s)
by g: generate double np = sum(y != 0)
by g: generate byte zero = abs(gs[_N]) < 1e-12
assert zero
* the positive member of a one-positive group gets 1 minus its probability
generate double ew = exp(.3*x1 - .2*x2)
by g: generate double den = sum(ew)
by g: generate double p1 = 1 - ew/den[_N] if y != 0 & np[_N] == 1
assert reldif(s, p1) < 1e-12 if p1 < .
count if p1 < .
* a score() without grad() fills the variable alone; sorted data give the same results with sorted
_clogit_lf y x1 x2, group(g) beta(B) lnf(L2) score(s2)
assert s2 == s
capture matrix list G2
display _rc, L2 == L
sort g y
_clogit_lf y x1 x2, group(g) beta(B) lnf(L3) grad(G3) h(H3) score(s3)
_clogit_lf y x1 x2, group(g) beta(B) lnf(L4) grad(G4) h(H4) score(s4) sorted
display L3 == L4, mreldif(G3, G4) == 0, mreldif(H3, H4) == 0
assert s3 == s4
* a two-row beta() uses its first row
matrix B2 = (.3, -.2 \ 5, 5)
_clogit_lf y x1 x2, group(g) beta(B2) lnf(L5)
display L5 == L3
* without covariates: the analytic value, and with an offset the offset alone
_clogit_lf y, group(g) lnf(L6)
display reldif(L6, ref_b_lnC) < 1e-13
_clogit_lf y, group(g) offset(o) lnf(L7)
display reldif(L7, ref_b_ll0) < 1e-10
