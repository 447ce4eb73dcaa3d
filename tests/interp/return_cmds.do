* return and sreturn outside programs, listings of r() by name, the fast slots and the named numbers
capture noisily return scalar x = 1
display _rc
capture noisily return local x 1
display _rc
capture noisily return add
display _rc
sreturn list
capture noisily sreturn local x 1
display _rc
capture noisily return clear foo
display _rc
capture noisily return dir
display _rc
capture noisily return dir x
display _rc
capture noisily return bogus
display _rc
capture noisily ereturn local x 1
display _rc
ereturn list
timer on 1
timer on 2
timer on 3
timer on 4
timer on 5
timer on 6
timer on 7
timer on 8
timer on 9
timer on 10
timer on 11
quietly timer list
return list
return list nt11 t1
capture noisily return list nosuch
display _rc
capture noisily return list _all x
display _rc
quietly memory
return list k
display r(k)
display r(nosuch)
