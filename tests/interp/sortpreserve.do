* sortpreserve programs: order and sort keys handed back, dropped keys, nesting
drop _all
set obs 4
generate x = 3 in 1
replace x = 1 in 2
replace x = 4 in 3
replace x = 2 in 4
generate y = -x
program define sp, sortpreserve
display `_sortindex'[3]
sort y
display x[1]
end
sort x
sp
display x[1]
_describe, varlist
display "`r(sortlist)'|" c(k)
drop _all
set obs 4
generate x = 3 in 1
replace x = 1 in 2
replace x = 4 in 3
replace x = 2 in 4
generate y = -x
sp
display x[1]
quietly _describe, varlist
display "`r(sortlist)'|" c(k)
program define spd, sortpreserve
sort y
drop x
end
sort x
capture noisily spd
display _rc " " c(k)
quietly _describe, varlist
display "`r(varlist)'|`r(sortlist)'"
generate x = 5 - _n
program define outer, sortpreserve
sort x
inner
display "outer " x[1] " " y[1]
sort y
end
program define inner, sortpreserve
sort y
display "inner " y[1]
end
sort y
outer
quietly _describe, varlist
display "`r(sortlist)'|" y[1] "|" c(k)
program define spfail, sortpreserve
sort x
exit 459
end
capture noisily spfail
display _rc
quietly _describe, varlist
display "`r(sortlist)'|" y[1]
