* marksample in programs whose syntax left varlist, if, in and weight: zeroweight, novarlist, strok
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
replace s = "" in 4
program define m
syntax varlist [if] [in] [fweight aweight] [, zeroweight strok]
marksample touse, `zeroweight' `strok'
count if `touse'
end
program define mn
syntax varlist [if] [fweight]
marksample touse, novarlist
count if `touse'
end
m y if x > 1 [fw=w]
m y if x > 1 [fw=w], zeroweight
mn y if x > 1 [fw=w]
m y in 1/3
m x s
m x s, strok
m x [w=w]
capture noisily m x [fw=x/2]
display _rc
display c(k)
