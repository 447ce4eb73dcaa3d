* char rename: the two variables come through the standard variable list, so patterns, ranges and _all are expanded before they are counted
set obs 1
generate x1 = 1
generate x2 = 2
generate x3 = 3
char x1[note1] one
capture noisily char rename x*
display _rc
capture noisily char rename x?
display _rc
capture noisily char rename _all
display _rc
capture noisily char rename x1-x3
display _rc
char rename x1-x2
char list
char x3[note1] three
capture noisily char rename x2-x3
display _rc
char rename x2-x3, replace
char list
char rename x~3 x1
char list
drop x2
char rename _all
char list
capture noisily char rename x1 x3 if x1 == 1
display _rc
capture noisily char rename x1 L.x3
display _rc
capture noisily char rename x1 x
display _rc
