* _exact_msa conditioning and expansion by hand: condcons keeps the observed event total, an fweight of 4 gives binomial factors, Poisson exposure factors, Poisson without conditioning, a binary condition variable's excess is not expanded, a cancelling covariate merges two paths, and the observed statistics cancelled alike are found among them; weights all 0 and a Poisson model without events get a multiplier table of two entries
set type double
drop _all
input y x one
1 2 1
0 1 1
1 0.5 1
1 3 1
0 1 1
end
_exact_msa y x one, f(wt) condcons nolog
display r(sy)
assert one == r(sy)
quietly summarize wt
display r(N), r(sum), comb(5, 3)
* one observation of weight 4: the factors of y = 0..4
drop _all
input y x w
1 1 4
end
_exact_msa y x [fw=w], f(wt) nolog
list
* exposure 2 at the first of two observations with three events: its factors 2^y/y! times the second's 1/(3 - y)!
drop _all
input y x e
2 1 2
1 0 1
end
_exact_msa y x, f(wt) poisson condcons exposure(e) nolog
generate double factor = wt * exp(lnfactorial(3 - x))
list x factor
assert reldif(factor, cond(x == 0, 1, cond(x == 1, 2, cond(x == 2, 2, 4/3)))) < 1e-14
* Poisson without condcons or group(): every count 0, one row
drop _all
input y x
2 1
1 3
end
_exact_msa y x, f(wt) poisson
display r(n), r(sy)
list
* the events of x1 are 0: no child with x1's partial sum above it
drop _all
input y x1
0 1
1 0
0 1
end
_exact_msa y x1, f(wt) condvars(x1)
list
drop _all
input y x1
0 1
1 0
0 1
end
_exact_msa y x1, f(wt)
* 0.1 + 0.2 - 0.3 is 0 within eps: y = (1, 1, 1) joins y = (0, 0, 0)
drop _all
input y x
1 0.1
1 0.2
1 -0.3
end
_exact_msa y x, f(wt) nolog
display r(n)
list
assert _N == 7
assert wt == 2 if x == 0
* weights that are all 0, and a Poisson model without events: one row of weight 1
drop _all
input y x w
1 1 0
0 2 0
end
_exact_msa y x [fw=w], f(wt) nolog
display r(n), r(N), r(sy)
list
drop _all
input y x
0 1
0 2
end
_exact_msa y x, f(wt) poisson condcons nolog
display r(n), r(N), r(sy)
list
