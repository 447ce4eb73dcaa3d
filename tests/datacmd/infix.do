* infix: column specifications on the line or in a dictionary, types from widths
infix str name 1-10 age 11-12 using p
list
display "`:type name' `:type age'"
drop _all
infix x 1 using n
display "`:type x'"
drop _all
infix a1-a3 1-6 using n
list
display "`:type a1' `:type a2' `:type a3'"
drop _all
capture noisily infix a1-a3 1-5 using n
display _rc " " c(k)
* the last line needs no line end
infix x 1-5 y 6-8 z 9-10 using n
list
drop _all
infix 2 lines 1: x 1-2 2: y 1-2 using two
list
drop _all
infix x 1 / y 3 using two
list
drop _all
infix 3 first x 1-2 using first
list
drop _all
infix using ix
list
drop _all
infix using ixin
list
drop _all
infix using ixin, using(n)
list
drop _all
capture noisily infix using ixbad
display _rc " " c(k)
capture noisily infix using ixmiss
display _rc " " c(k)
infix str s 1-300 using long
display "`:type s'" " " length(s[1])
drop _all
capture noisily infix x 1-2
display _rc " " c(k)
capture noisily infix x 1-2 y using n
display _rc " " c(k)
infix x 1-2 using two in 2
list
capture noisily infix x 1-2 using two
display _rc
infix x 1-2 using two, clear
display _N
