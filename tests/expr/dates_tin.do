* tin() and twithin() read their bounds by the time variable's format and compare it with them
use dates_tin.dta
count if tin(2008q1,2008q3)
count if twithin(2008q1,2008q3)
count if tin(,2007q4)
count if tin(,)
count if tin()
count if tin(2008q2,)
format t %9.0g
count if tin(191,192.5)
format t %td
capture noisily count if tin(2008q1,)
capture noisily count if tin(2008q1)
drop _all
display tin(1,2)
