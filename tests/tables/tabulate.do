* tabulate with one variable: layout, orders, weights, plot, subpop, results, refusals, variables and matrices
drop _all
set obs 10
generate x = real(word("3 1 2 3 3 1 . 2 3 .a", _n))
generate w = real(word("1 2 1 1 2 3 1 1 1 1", _n))
generate s = word("b a  c b a b c b", _n)
tabulate x
display r(N) " " r(r) " " _result(1) " " _result(2)
tabulate x, sort
tabulate x, missing
tabulate s, missing
tabulate x [aw=w]
display r(N)
tabulate x [fw=w], plot
generate byte sp = x != 1
tabulate x, subpop(sp)
replace sp = 0
tabulate x, subpop(sp)
quietly tabulate x [fw=w]
display r(N) " " r(r)
tabulate x if x > 5
display r(N) " " r(r)
capture noisily tabulate x s w
capture noisily tabulate x [pw=w]
replace w = -1 in 1
capture noisily tabulate x [fw=w]
replace w = 1.5 in 1
capture noisily tabulate x [fw=w]
replace w = 1 in 1
sort x
capture noisily by x: tabulate s, generate(d)
capture noisily tabulate s, matrow(m)
tabulate x, nofreq generate(d)
display "`:variable label d1'" "|" "`:variable label d3'" "|" "`:type d1'"
list x d1 d2 d3 in 1/4
tabulate x, missing nofreq generate(e) cgen(pos)
display "`:variable label e4'" "|" "`:variable label e5'" "|" "`:type pos'"
list x pos in 7/10
label define xl 1 "one" 3 "three"
label values x xl
tabulate x, nofreq generate(f)
display "`:variable label f1'" "|" "`:variable label f3'"
tabulate s, nofreq generate(g)
display "`:variable label g1'"
tabulate x, matcell(F) matrow(V)
drop _all
set obs 3001
generate long v = _n
capture noisily tabulate v
display _rc
quietly tabulate v in 1/3000
display r(r)
