* a Break during a long generate of root searches ends it with r(1) and keeps nothing
set obs 1000000
set seed 1
capture noisily generate y = invFtail(3,10,uniform())
display _rc
capture display y[1]
display _rc
display "the session goes on"
