* Fisher's exact test of sparse tables merges interchangeable rows instead of visiting every path: id by binary at 32, 100 and 300 rows, 40 sparse rows by 2 and by 3 against exact enumeration (tools/fisher_enum.py --rows), and the memory limit of a table that truly needs the room
set seed 4711
set obs 32
generate id = _n
generate yr = uniform() > 0.5
tabulate id yr, exact nofreq
display r(p_exact)
drop _all
set obs 100
generate id = _n
generate yr = uniform() > 0.5
tabulate id yr, exact nolog nofreq
drop _all
set obs 300
generate id = _n
generate yr = uniform() > 0.3
tabulate id yr, exact nolog nofreq
display r(p_exact)
* more than 300 row values are refused before any test
drop _all
set obs 500
generate id = _n
generate yr = uniform() > 0.5
capture noisily tabulate id yr, exact nolog nofreq
display _rc
drop _all
set obs 80
generate r = int((_n-1)/2)+1
generate c = mod(_n-1,2)+1
generate w = real(cond(_n <= 40, word("0 1 1 1 0 1 0 1 3 0 3 0 1 0 0 1 2 0 0 1 1 0 1 1 1 0 1 1 1 3 0 1 1 0 2 0 0 1 1 3", _n), word("0 3 3 2 2 1 0 1 0 3 2 0 2 0 3 0 3 0 1 1 1 1 2 0 2 1 1 1 0 1 1 0 1 0 0 3 0 1 0 3", _n-40)))
* 40 x 2: reference .0081178557228389677
tabulate r c [fw=w], exact nofreq
display abs(r(p_exact) - .0081178557228389677) < 1e-10
drop _all
set obs 120
generate r = int((_n-1)/3)+1
generate c = mod(_n-1,3)+1
generate w = real(cond(_n <= 40, word("0 1 0 0 1 0 0 2 0 0 0 1 0 0 1 0 0 2 0 2 0 2 0 0 2 0 0 0 0 1 0 0 1 0 1 1 0 1 1 2", _n), cond(_n <= 80, word("0 0 0 1 1 0 1 0 0 0 1 1 1 0 1 1 0 0 0 2 1 0 1 1 0 0 1 1 0 0 1 1 0 0 1 1 0 0 2 0", _n-40), word("0 0 0 1 1 0 0 0 0 2 1 0 1 0 1 0 1 0 1 1 0 1 1 0 0 1 0 1 1 0 1 1 0 0 1 0 0 1 0 1", _n-80))))
* 40 x 3: reference .35958588081186266
tabulate r c [fw=w], exact nofreq
display abs(r(p_exact) - .35958588081186266) < 1e-10
drop _all
set obs 200
generate r = mod(_n, 8)
generate c = mod(int(_n/3), 12)
replace c = mod(_n*7, 12) if _n > 100
* more past paths in a stage than exact(1) allows
capture noisily tabulate r c, exact(1) nolog nofreq
display _rc
