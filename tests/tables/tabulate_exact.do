* Fisher's exact test against reference p-values (tools/fisher_enum.py, tools/fisher_ref.R), its log and its failures
drop _all
set obs 4
generate r = real(word("1 1 2 2", _n))
generate c = real(word("1 2 1 2", _n))
generate w = real(word("2 7 8 2", _n))
* below, above and at the expectation; references .0230141375652212 (.0185217259520665, .999014916971573)
tabulate r c [fw=w], exact nofreq
display %18.15g r(p_exact) " " %18.15g r(p1_exact)
replace w = real(word("8 2 2 7", _n))
quietly tabulate r c [fw=w], exact
display %18.15g r(p_exact) " " %18.15g r(p1_exact)
replace w = real(word("2 2 2 2", _n))
quietly tabulate r c [fw=w], exact
display %18.15g r(p_exact) " " %18.15g r(p1_exact)
drop _all
set obs 6
generate r = real(word("1 1 1 2 2 2", _n))
generate c = real(word("1 2 3 1 2 3", _n))
generate w = real(word("3 1 4 1 5 2", _n))
* 2 x 3 by the network route: reference .230769230769231
tabulate r c [fw=w], exact
display %18.15g r(p_exact) " " _result(8)
tabulate c r [fw=w], exact nolog
display %18.15g r(p_exact)
drop _all
set obs 9
generate r = int((_n-1)/3)+1
generate c = mod(_n-1,3)+1
generate w = real(word("2 0 3 1 4 1 0 2 5", _n))
* 3 x 3: reference .0677704648292884
quietly tabulate r c [fw=w], exact nolog
display %18.15g r(p_exact)
drop _all
set obs 20
generate r = int((_n-1)/4)+1
generate c = mod(_n-1,4)+1
generate w = real(word("1 2 0 3 2 1 1 0 0 3 2 1 2 0 1 2 1 1 3 0", _n))
* 5 x 4: reference .280431470572733
quietly tabulate r c [fw=w], exact nolog
display %18.15g r(p_exact)
drop _all
set obs 40
generate r = int((_n-1)/2)+1
generate c = mod(_n-1,2)+1
generate w = real(word("1 0 0 1 1 0 2 0 0 1 1 1 0 2 1 0 0 1 1 0 1 0 0 1 2 1 0 1 1 0 0 1 1 0 0 2 1 0 0 1", _n))
* 20 x 2 and its transpose: reference .366876526354249
quietly tabulate r c [fw=w], exact nolog
display %18.15g r(p_exact)
quietly tabulate c r [fw=w], exact nolog
display %18.15g r(p_exact)
drop _all
set obs 9
generate r = int((_n-1)/3)+1
generate c = mod(_n-1,3)+1
generate w = 23000 + _n
capture noisily tabulate r c [fw=w], exact nolog
display _rc
