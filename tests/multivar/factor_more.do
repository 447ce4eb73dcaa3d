* factor analysis options and edges: ml without factors() refits with one factor fewer when 25 iterations do not converge, the means table and analytic weights, a zero row of loadings under horst, a failed _rotate_mat clearing the results, scores over if and in, and a uniqueness held at its bound
drop _all
insheet using factor_more.f9.csv
factor_cmd8 x1-x9, ml
display r(k_f)
drop _all
insheet using factor_more.f6.csv
factor_cmd8 x1-x3 [aw=w], means factors(1)
* a row of zeros stays zero under horst, the other rows rotate as without it
matrix Z = (0.8, 0.1 \ 0.7, 0.2 \ 0, 0 \ 0.1, 0.8 \ 0.2, 0.7 \ 0.5, 0.5)
_rotate_mat Z RL RM, horst
display matmissing(RL) " " RL[3,1] " " RL[3,2]
matrix Z2 = (0.8, 0.1 \ 0.7, 0.2 \ 0.1, 0.8 \ 0.2, 0.7 \ 0.5, 0.5)
_rotate_mat Z2 RL2 RM2, kaiser
assert mreldif(RM, RM2) < 1e-14
* a failed _rotate_mat leaves no results and neither matrix
quietly factor_cmd8 x1-x6, pf factors(2)
matrix Ld = get(Ld)
capture noisily _rotate_mat Ld RL RM, bogus
display _rc
capture matrix list RL
display _rc
capture noisily factor_cmd8
display _rc
* scores over if and in
quietly factor_cmd8 x1-x6, pf factors(2)
score_cmd8 a1 a2 if x1 > 0 in 1/100
count if a1 < .
count if x1 > 0 in 1/100
score_cmd8 b1 b2
assert a1 == b1 if x1 > 0 in 1/100
* a uniqueness held at its bound: the tests carry their note
set seed 3
generate z = x1 + 0.05 * invnormal(uniform())
factor_cmd8 x1 x2 x3 x4 z, ml factors(1) nolog
matrix P = get(Psi)
assert P[1,1] < 1e-4
set seed 4
quietly factor_cmd8 x1 x2 x3 x4 z, ml factors(2) random nolog
display %9.5f r(ll)
