* return and sreturn outside programs, listings of r() by name, the fast slots and the named numbers
capture noisily return scalar x = 1
capture noisily return local x 1
capture noisily return add
sreturn list
capture noisily sreturn local x 1
capture noisily return clear foo
capture noisily return dir
capture noisily return dir x
capture noisily return bogus
capture noisily ereturn local x 1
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
capture noisily return list _all x
quietly memory
return list k
display r(k)
display r(nosuch)
