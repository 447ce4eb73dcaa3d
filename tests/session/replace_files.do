* replacing a file keeps what the name pointed at: mode, link, fifo, folder
set obs 3
generate x = _n
save copy.dta
save private.dta, replace
save link.dta, replace
save pipe.dta, replace
capture noisily save lonely.dta, replace
display _rc
capture noisily save folder.dta, replace
display _rc
use link.dta, clear
display _N " " x[3]
