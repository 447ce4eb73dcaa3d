* char rename: one or three variables give the messages of too few and too many variables, not invalid syntax
set obs 1
generate x = 1
generate y = 2
generate z = 3
char x[note1] one
capture noisily char rename x
display _rc
capture noisily char rename x y z
display _rc
capture noisily char rename x y z, replace
display _rc
capture noisily char rename
display _rc
capture noisily char rename x, replace
display _rc
char rename x y
char list y[]
