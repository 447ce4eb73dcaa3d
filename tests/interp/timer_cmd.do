* timer: refused forms, an empty listing, one start counted once, r(t#) and r(nt#)
capture noisily timer on 101
capture noisily timer on
capture noisily timer off
capture noisily timer list 3 4
capture noisily timer li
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
