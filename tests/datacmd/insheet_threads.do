* insheet on the worker pool: lines across the cuts of its pieces, types changed in the last piece, a separator decided late, no room for the last rows, a fifo; the same log at every thread count
set memory 80m
insheet using big.csv
display "`:type id' `:type v' `:type s' `:type q' `:type w'"
display _N
_datasignature
summarize id v w
generate int ls = length(s)
list id v ls q w if v < 0, noobs
list id v s q w in -3/l, noobs
drop _all
insheet using big.csv, double nonames
display "`:type v1' `:type v2' `:type v5'"
display _N " " v1[1] " " v5[_N]
_datasignature
drop _all
* the fifo's text is held, then cut as a file is
insheet using ff.csv
display _N
_datasignature
drop _all
insheet using both.csv
display c(k) " " _N
list in -3/l, noobs
drop _all
capture noisily insheet using none.csv
display _rc
set memory 30m
capture noisily insheet using big.csv
display _rc " " _N
summarize id
_datasignature
