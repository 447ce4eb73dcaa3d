* _exact_msa memory: a result larger than the data area gives r(910) with the data kept; more than 2000 node blocks in one stage give the out-of-memory line with the observation and the count, the memory message and r(909)
set type double
set memory 200k
set obs 150
generate y = mod(_n, 2)
generate x = _n
_datasignature
local sig `r(datasignature)'
capture noisily _exact_msa y x, f(wt) nolog
display _rc
quietly _datasignature
assert "`r(datasignature)'" == "`sig'"
* subset sums of powers of 2 are all distinct: the 21st observation wants 2^21 nodes
drop _all
set memory 10m
set obs 24
generate y = 1
generate x = 2^_n
capture noisily _exact_msa y x, f(wt) blocksize(1000) memory(4000000000) nolog
display _rc, _N
