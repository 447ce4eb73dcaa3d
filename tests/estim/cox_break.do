* a Break during an exactp fit of 100,000 observations ends it with r(1), leaving no results and none of the new variables asked for
set memory 100m
set obs 100000
generate t = mod(_n, 40) + 1
generate d = mod(_n, 3) > 0
generate x1 = mod(_n, 7)
generate x2 = mod(_n, 11)
quietly cox t x1 in 1/50, dead(d)
capture noisily cox t x1 x2, dead(d) exactp basesurv(bs) mgale(mg) nolog
display _rc
display "`e(cmd)'"
capture confirm variable bs
display _rc
capture confirm variable mg
display _rc
