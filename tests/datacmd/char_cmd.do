* char: define, delete, list in store order, quoting rules, bad references, rename with and without replace, the macro function
set obs 1
generate x = 1
generate y = 2
char x[tag] abc
char list x[]
char x[tag]
char list x[tag]
capture noisily char x[t] "abc
display _rc
capture noisily char x[t] "
display _rc
capture noisily char nosuch[a] b
display _rc
capture noisily char x[1a] b
display _rc
char define x[spaced]   keeps  inner  blanks  
char x[quoted] `"with "inner" quotes"'
char x[long] 0123456789012345678901234567890123456789012345678901234567890
char _dta[owner] the dataset
char list
local l : char x[quoted]
display `"`l'"'
local l : char x[]
display "`l'"
local l : char y[]
display "[`l']"
local l : char x[nosuch]
display "[`l']"
char x[note1] one
char y[note1] two
capture noisily char rename x y
display _rc
char rename x y, replace
char list y[]
capture noisily char bogus
display _rc
