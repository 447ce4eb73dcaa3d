* mark and markout: range, if, weights, zeroweight, missing and string values, refusals
drop _all
set obs 6
generate x = _n
generate y = x
replace y = . in 2
generate w = 1
replace w = 0 in 3
replace w = 2 in 4
replace w = . in 5
generate str1 s = "a"
replace s = "" in 2
replace s = "b" in 3
replace s = "c" in 4
replace s = "d" in 5
replace s = "e" in 6
mark t
count if t
drop t
mark t in 2/4
count if t
drop t
mark t if x > 4
count if t
drop t
mark t [fw=w]
count if t
drop t
mark t [fw=w], zeroweight
count if t
drop t
mark t
markout t y
count if t
markout t s
count if t
drop t
mark t
markout t s, strok
count if t
markout t y s, strok
count if t
drop t
mark t [w=w]
count if t
drop t
replace w = 1.5 in 1
capture noisily mark t [fw=w]
display _rc
drop t
replace w = -1 in 1
capture noisily mark t [aw=w]
display _rc
drop t
mark t [iw=w]
count if t
capture noisily markout x y
display _rc
capture noisily markout t L.y
display _rc
capture noisily markout
display _rc
capture noisily mark x
display _rc
