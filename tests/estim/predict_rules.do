* _predict: the rules of a perfect predictor (rules, asif, a dropped variable), offsets and exposures, constant(), if and in counted in the note, and every refusal
drop _all
set type double
input y x dv t c
0 1 0 1 1
1 2 0 2 2
0 3 0 .5 1
1 4 0 3 0
1 2.5 0 0 1
0 3.5 0 -1 2
1 5 0 4 1
0 1.5 0 2 1
1 1 1 1 1
1 3 2 1 1
end
_logit y x dv
gen double cxb = x*_b[x] + _b[_cons]
gen double cp = exp(cxb)/(1+exp(cxb))
_predict double p
_predict double pr, rules
_predict double pa, asif
list dv p pr pa cp
assert (p == cp) if dv == 0
drop dv
_predict double pn, rules
assert pn == cp
* offsets: a variable, an exposure ln(t) missing for t <= 0, and nooffset
matrix b = (2, -1)
matrix colnames b = x _cons
matrix V = (1, 0 \ 0, 4)
matrix colnames V = x _cons
matrix rownames V = x _cons
ereturn post b V
program setoff, eclass
  ereturn local offset `"`0'"'
end
setoff t
_predict double o1
assert o1 == 2*x - 1 + t
setoff ln( t)
_predict double o2
list t o2
assert o2 == 2*x - 1 + ln(t) if t > 0
_predict double o3, nooffset
assert o3 == 2*x - 1
version 5: predict double o4
assert o4 == 2*x - 1
version 5: predict double o5, offset
assert o5 == o2
* constant(): c in place of 1 in xb and stdp
_predict double k1, constant(c)
_predict double k2, stdp constant(c) nooffset
assert k1 == 2*x - c + ln(t) if t > 0
assert reldif(k2, sqrt(x^2 + 4*c^2)) < 1e-15
* if and in: missing outside and counted
_predict double w1 if x > 2 in 2/9, nooffset
count if w1 < .
* refusals
ereturn clear
capture noisily _predict double r1
display _rc
_logit y x
capture noisily _predict double r1 r2
display _rc
capture noisily _predict double r1, xb stdp
display _rc
capture noisily _predict double r1, cooksd
display _rc
capture noisily _predict double r1, equation(foo) xb
display _rc
matrix b = (1, 2, 3, 4)
matrix colnames b = a:x a:_cons b:x b:_cons
ereturn post b
capture noisily _predict double r1, stdp
display _rc
capture noisily _predict double r1, outcome(foo)
display _rc
capture noisily _predict double r1, stddp outcome(a)
display _rc
capture noisily _predict double r1, outcome(a,b)
display _rc
capture noisily _predict double x
display _rc
rename x z
capture noisily _predict double r1
display _rc
capture confirm variable r1
display _rc
