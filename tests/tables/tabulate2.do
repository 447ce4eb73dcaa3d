* tabulate with two variables: cell contents, key box, blocks, statistics and their results, refusals
drop _all
set obs 8
generate x = cond(_n <= 4, 1, 2)
generate y = real(word("1 1 1 2 1 2 2 2", _n))
tabulate x y, all exact
display r(N) " " r(r) " " r(c) " " _result(1) " " _result(2) " " _result(3)
display %9.6f r(chi2) " " %9.6f r(p) " " %9.6f r(chi2_lr) " " %9.6f r(p_lr) " " r(CramersV)
display %9.6f r(gamma) " " %9.6f r(ase_gam) " " %9.6f r(taub) " " %9.6f r(ase_taub)
display %9.6f r(p_exact) " " %9.6f r(p1_exact)
display _result(4) " " %9.6f _result(6) " " %9.6f _result(8) " " _result(9) " " _result(10) " " _result(12) " " %9.6f _result(14)
tabulate x y, all
generate yy = 3 - y
tabulate x yy, V nofreq
tabulate x y, row
tabulate x y, row nokey
tabulate x y, column key
tabulate x y, nofreq
tabulate x y, expected cchi2 clrchi2 cell
replace y = 3 in 1
tabulate x y, lrchi2 clrchi2
generate sp = y != 3
tabulate x y, chi2 subpop(sp)
display r(c) " " r(chi2)
generate w = _n
capture noisily tabulate x y [aw=w], chi2
tabulate x y [aw=w]
display r(N)
capture noisily tabulate x y, exact(0)
capture noisily tabulate x y, exact(1001)
capture noisily tabulate x y if x > 5
display r(N) " " r(r) " " r(c)
drop _all
set obs 21
generate r = mod(_n, 3)
generate c = _n
capture noisily tabulate r c
replace c = mod(_n, 12)
label variable r "a row variable whose label is long"
tabulate r c
tabulate r c, wrap
drop _all
set obs 300
generate r = _n
generate c = mod(_n, 2)
quietly tabulate r c
display r(r) " " r(c)
* byte and int variables: a value seen only beside a missing one stays out
drop _all
set obs 6
generate byte a = real(word("1 4 2 3 3 .", _n))
generate int b = real(word("5 . 6 5 6 5", _n))
tabulate a b
tabulate a b, missing
tabulate b
