* edit and browse in batch mode say only that the request is ignored, before any parse, with _rc 0, and leave the data as they were
capture noisily edit
display _rc
set obs 3
generate x = _n
capture noisily browse in 1/2
display _rc
capture noisily edit x, nolabel
display _rc
capture noisily edit nosuch
display _rc
capture noisily ed if x > 100, bogus
display _rc
capture noisily br x x in 1/10
display _rc
display c(k) " " c(N)
list
