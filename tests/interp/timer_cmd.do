* timer: refused forms, an empty listing, one start counted once, r(t#) and r(nt#)
capture noisily timer on 101
display _rc
capture noisily timer on
display _rc
capture noisily timer off
display _rc
capture noisily timer list 3 4
display _rc
capture noisily timer li
display _rc
timer list
return list
timer on 3
timer on 3
timer list 3
return list
display r(nt3)
display r(t3)
display "`r(nt3)'"
timer clear
timer list
return list
