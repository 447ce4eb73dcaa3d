* _merge: by observation and by sorted keys, the codes, update and replace, uniqueness, types, refusals; changed cells put back on failure
set obs 5
generate x = _n * 10
generate y = _n
save u5
drop _all
set obs 3
generate x = _n
_merge using u5
list
drop _all
set obs 3
generate x = _n
_merge using u5, nokeep
display _N
drop _all
set obs 4
generate k = .
generate m = .
replace k = 1 in 1
replace m = 1 in 1
replace k = 2 in 2
replace m = 2 in 2
replace k = 2 in 3
replace m = 3 in 3
replace k = 3 in 4
replace m = 4 in 4
sort k
save master
drop _all
set obs 4
generate k = .
generate u = .
replace k = 2 in 1
replace u = 100 in 1
replace k = 3 in 2
replace u = 200 in 2
replace k = 3 in 3
replace u = 300 in 3
replace k = 4 in 4
replace u = 400 in 4
sort k
save using
use master, clear
_merge k using using
list
use master, clear
capture noisily _merge k using using, uniqusing
display _rc " " _N
drop _all
set obs 2
generate k = .
generate x = .
replace k = 1 in 1
replace x = . in 1
replace k = 2 in 2
replace x = 5 in 2
sort k
save mu
drop _all
set obs 2
generate k = .
generate x = .
replace k = 1 in 1
replace x = 7 in 1
replace k = 2 in 2
replace x = 7 in 2
sort k
save uu
use mu, clear
_merge k using uu, update
list
use mu, clear
_merge k using uu, update replace
list
capture noisily _merge k using uu, replace
display _rc
drop _all
set obs 2
generate k = .
generate x = .
replace k = 1 in 1
replace x = . in 1
replace k = 2 in 2
replace x = . in 2
sort k
save mu2
drop _all
set obs 3
generate k = .
generate x = .
replace k = 1 in 1
replace x = 7 in 1
replace k = 2 in 2
replace x = 8 in 2
replace k = 2 in 3
replace x = 9 in 3
sort k
save uu2
use mu2, clear
capture noisily _merge k using uu2, update uniqusing
display _rc
list
drop _all
set obs 2
generate float x = _n + 0.5
generate double f = 1.5
save ut
sort x
save uts
drop _all
set obs 1
generate int x = 1
generate str10 f = "a"
_merge using ut
local t : type x
display "`t'"
drop _all
set obs 2
generate k = .
replace k = 1 in 1
replace k = 2 in 2
capture noisily _merge k using mu
display _rc
sort k
capture noisily _merge k using ut
display _rc
generate str5 x = "a"
sort x
capture noisily _merge x using ut
display _rc
capture noisily _merge x using uts
display _rc
capture noisily _merge using ut, keep(nosuch)
display _rc
capture noisily _merge using ut, _merge(k)
display _rc
drop _all
capture noisily _merge using ut
display _rc
