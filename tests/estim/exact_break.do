* a Break while _exact_msa enumerates (200,000 observations, partial sums growing to 800,000 nodes per stage) ends it with r(1) and leaves the data in memory as they were
set memory 100m
set obs 200000
generate byte y = mod(_n, 2)
generate byte x = mod(_n, 7) + 1
_datasignature y x
local sig `r(datasignature)'
capture noisily _exact_msa y x, f(wt) memory(4000000000) nolog
display _rc
quietly _datasignature y x
assert "`r(datasignature)'" == "`sig'"
display _N
