* the serset subcommands, the omit modes, sort(), use, sort and summarize, and serset()/strserset(): each subcommand's results and refusals
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
set obs 3
generate y = _n
generate x = 10 * _n
* subcommand words and the ids they leave
serset
return list
serset create y x
return list
serset cr y x
return list
try serset c
try serset 5
try serset 0 x
serset 0
return list
serset set 1
display r(id)
try serset set x
serset create y x
serset create y x
serset create y x
serset create y x
serset drop 3 5
serset dir
try serset drop 2000
try serset drop _all x
serset 4
try serset reset_id 1
try serset reset_id 2000
serset reset_id 3
serset
display r(id)
serset reset_id 3
try serset clear x
serset clear
try serset summarize
try serset sort
serset dir
serset
display r(id)
* dir leaves the current serset as it was, and none stays none
serset create y x
serset create x
serset 0
serset dir
serset
display r(id)
serset discard
serset dir
serset
display r(id)
serset drop _all
* omit modes over a table of cases
drop _all
set obs 6
generate a = 1
generate b = 2
replace a = . in 2/4
replace b = . in 2/4
replace b = . in 6
generate str3 s = "s" + string(_n)
program define omits
  foreach opt in "" omitdupmiss omitallmiss omitanymiss omitnothing {
    serset create `0', `opt'
    display "`0' `opt': " r(N)
  }
end
omits a b
omits s
omits a s
serset create a b if a > 5
display r(N)
try serset create a b, omitanymiss omitnothing
try serset create a b, omitallmiss omitdupmiss omitnothing
serset drop _all
forvalues i = 1/101 {
  generate v`i' = `i'
}
try serset create v1-v101
serset create v1-v100
display r(k)
drop v*
* sort() orders by the dataset variables
generate c = 7 - _n
generate d = mod(_n, 2)
serset create c a, sort(d c) omitnothing
forvalues i = 1/6 {
  display serset(1,`i') " " serset(2,`i')
}
* lagged variables take their operators in their names
sort c
char _dta[_TStvar] c
serset create L.c c
display "`: serset varnames'"
* use needs clear on a changed dataset; types, formats and names come back
try serset use
generate byte L_c = 1
format L_c %4.1f
serset create L.c L_c
serset use, clear
return list
display "`: type L_c' `: type L_c1' `: format L_c1' " _N
list, noobs
* sort reorders the serset and leaves the dataset unchanged
drop _all
set obs 4
generate float p = 5 - _n
generate int q = mod(_n, 2)
generate str2 t = "t" + string(_n)
format p %6.2f
sort q p
serset create p q t
serset sort q p
forvalues i = 1/4 {
  display serset(1,`i') " " serset(2,`i') " " strserset(3,`i')
}
serset sort 3
display strserset(3,1) strserset(3,4)
display _N " " c(k) " `: sortedby'"
forvalues i = 1/11 {
  local many `many' 1
}
try serset sort `many'
try serset sort nosuch
* summarize leaves the r() of summarize over the same values
serset summarize 1
return list
summarize p
return list
serset summarize p, detail
local p50 = r(p50)
local sk = r(skewness)
summarize p, detail
assert r(p50) == `p50' & r(skewness) == `sk'
try serset summarize 4
try serset summarize nosuch
display _N " " c(k)
* the expression functions read the current serset
serset create p t
display serset(1,3) " [" strserset(2,3) "] " serset(2,1) " [" strserset(1,1) "]"
display serset(.,1) " " serset(1,.) " [" strserset(2,.) "]" " " serset(9,1) " " serset(1,9)
replace t = "hello" in 1
serset create t
display "[" strserset(1,1) "]"
serset drop _all
display serset(1,1) " [" strserset(1,1) "]"
* dump lists the slots, the header, the window's state and the records
drop _all
set obs 2
generate byte b = _n
generate str3 s = "s" + string(_n)
serset create b s
serset create b
serset 0
serset dump
serset discard
serset dump
