* factor-variable term tables: testfv and dumpfv, bases, interactions, refusals
drop _all
capture noisily dumpfv
display _rc
set obs 3
generate a = _n
generate b = 2 * _n
generate x = _n / 2
testfv i(a) b
dumpfv
testfv i(a), huh
testfv i(a(2) b(freq)) x
dumpfv
testfv i(a(none))
dumpfv
capture noisily testfv i(a(#))
display _rc
capture noisily testfv i(a(Low))
display _rc
testfv i(a*b c(x)) x x
dumpfv
testfv i(a*b*c(x))
dumpfv
testfv i()
dumpfv
testfv a-x if a > 1
dumpfv
capture noisily testfv i(a*b*a*b*a*b*a*b*a*b*a*b*a*b*a*b*a*b*a*b*a)
display _rc
capture noisily testfv i(nosuch)
display _rc
capture noisily testfv i(c(x)
display _rc
capture noisily testfv int
display _rc
testfv i(a) b
drop _all
set memory 2m
capture noisily dumpfv
display _rc
