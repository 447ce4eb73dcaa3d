* marksample from the caller's locals, markin's narrowest range, markers within a recall group
drop _all
set obs 6
generate x = _n
generate y = x
replace y = . in 2
generate w = 1
replace w = 0 in 3
replace w = 2 in 4
replace w = . in 5
program define m
local varlist y
local if "if x > 1"
local weight fweight
local exp "= w"
marksample touse, `1'
count if `touse'
end
m
m zeroweight
m novarlist
program define m2
local varlist y x
local in "2/5"
local weight aweight
local exp "w"
marksample use
count if `use'
end
m2
capture noisily marksample 1bad
display _rc
drop _all
set obs 10
generate x = 6
replace x = 0 if _n < 3 | _n == 8 | _n == 10
markin if x > 5
display "`in'"
markin if x > 5 in 4/8
display "`in'"
markin if x > 9
display "`in'"
markin if x > 5, name(r)
display "`r'"
markin
display "`in'"
markin if sum(x) > 12
display "`in'"
capture noisily markin, name(a b)
display _rc
drop _all
set obs 5
generate g = cond(_n < 3, 1, 2)
generate v = _n
sort g
program define pm, byable(recall)
mark t
count if t
markin if v > 1
display "`in'"
drop t
mark t, noby
count if t
drop t
end
by g: pm
program define bylink, byable(recall, noheader)
local _byindex
capture noisily mark t
display _rc " " c(k)
drop t
local _byindex nosuch
capture noisily markin
display _rc
local _byindex g
capture noisily mark t
display _rc
drop t
end
by g: bylink
display c(k)
