* append: new variables missing in master observations, types widened, notes added after the master's, characteristics and labels kept
set obs 2
generate x = _n
generate y = _n * 10
char x[note0] 2
char x[note1] a
char x[note2] b
char x[kind] using
label define yesno 0 "no" 1 "yes"
label values y yesno
save ua
drop _all
label drop _all
set obs 1
generate byte x = 100
generate str5 s = "abc"
char x[note0] 1
char x[note1] a
char x[kind] master
label define yesno 0 "nein" 1 "ja"
append using ua
list, nolabel
local n : char x[note0]
local n2 : char x[note2]
local k : char x[kind]
display "`n' `n2' `k'"
label list yesno
drop _all
set obs 1
generate x = 1
char x[note0] 1
char x[note1] c
append using ua, nonotes nolabel
local n : char x[note0]
display "`n'"
capture noisily label list yesno
display _rc
drop _all
set obs 1
generate x = 1
capture noisily append using nosuch
display _rc
local n : char x[note0]
display "[`n']"
display _N
