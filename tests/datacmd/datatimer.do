* datatimer's three forms and their refusals, sortmapj's note
set obs 3
generate x = _n
sortmapj
capture noisily datatimer x = 1, rep(1)
display _rc
capture noisily datatimer x, rep(1) store
display _rc
capture noisily datatimer x = 1, rep(1) null
display _rc
capture noisily datatimer x, rep(0)
display _rc
datatimer x, rep(1)
datatimer x in 2, rep(1) null
datatimer x = 7 in 2, rep(1) store
display x[2]
