* inspect: sign and integer counts, the histogram, the range, distinct values, and undocumented values of a labelled variable
set obs 6
generate x = -2 in 1
replace x = -1.5 in 2
replace x = 0 in 3
replace x = 3 in 4/5
inspect x
return list
generate z = .
inspect z
generate w = 7
inspect w
use inspect.lab.dta, clear
inspect x
display r(N_undoc)
