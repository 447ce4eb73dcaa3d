* a failed read of a do-file is r(692), never its end: do, run and include
capture noisily do bad
display _rc
capture noisily run bad
display _rc
capture noisily include bad
display _rc
capture noisily insheet using bad.csv
display _rc
display "the caller goes on; a read that fails outside capture ends the batch run"
do bad
display "not reached"
