* a device node in place of a dataset is written in place, never replaced
set obs 2
generate x = _n
save null.dta, replace
file open h using null.dta, write replace
file write h "a file handle writes over the device in place too" _n
file close h
use null.dta, clear
