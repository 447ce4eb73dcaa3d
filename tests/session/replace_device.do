* a device node in place of a dataset is written in place, never replaced
set obs 2
generate x = _n
save null.dta, replace
use null.dta, clear
