* a Break during a long exact-test enumeration ends tabulate with r(1); the session goes on
set obs 200
generate r = mod(_n, 8)
generate c = mod(int(_n/3), 12)
replace c = mod(_n*7, 12) if _n > 100
capture noisily tabulate r c, exact(50) nolog
display _rc
tabulate r if r < 2
