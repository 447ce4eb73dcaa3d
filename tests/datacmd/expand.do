* expand: rounded, missing, negative and zero counts, the notes in their order, and the sort order kept or lost
set obs 2
generate n = 2.5 in 1
replace n = . in 2
expand n
display _N
generate k = _n
sort k
expand 1
local s : sortedby
display "`s'"
expand 2 in 1
local s : sortedby
display "[`s']"
display _N
expand 0 in 1
expand -1 in 1
expand . in 1
replace n = 0
replace n = -1 in 1/2
replace n = . in 3
expand n
