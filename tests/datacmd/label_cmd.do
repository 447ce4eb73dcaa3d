* label: define with add and modify, validation before any change, list and its results, variable labels, values with fix, drop and dir
label define yn 0 no 1 yes
capture noisily label define yn 2 maybe
display _rc
label define yn 2 maybe, add
capture noisily label define yn 1 si, add
display _rc
label define yn 1 si, modify
label list yn
return list
capture noisily label define z 1 a 2 b 1.5 c
display _rc
capture noisily label list z
display _rc
label define z .a "missing a" -1 neg
label list z
display r(hasemiss)
set obs 3
generate byte x = _n
generate str3 s = "a"
label variable x "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234"
local l : variable label x
display "`l'"
capture noisily label values s yn
display _rc
label define long 1 "twelve chars"
label values x long
local f : format x
display "`f'"
generate byte x2 = 1
label values x2 long, nofix
local f : format x2
display "`f'"
capture noisily label drop nosuch
display _rc
capture noisily label drop
display _rc
label dir
display "`r(names)'"
label define yn 1 "", modify
label list yn
capture noisily label define yn 3 "", add
display _rc
capture noisily label define yn 3 three 4 four 5.5 five, add
display _rc
label list yn
label data "the data label"
capture noisily label variable x two words
display _rc
capture noisily label bogus
display _rc
* texts longer than a token: kept whole, and cut at 32,000 characters
label drop _all
local t "aaaaaaaaaa"
forvalues i = 1/7 {
  local t `t'`t'
}
label define long 1 "`t'" 2 `"b "quoted" `t'"'
local n : label long 1
local n : length local n
display `n'
local n : label long 2
local n : length local n
display `n'
forvalues i = 1/5 {
  local t `t'`t'
}
local n : length local t
display `n'
label define long 3 "`t'", add
local n : label long 3
local n : length local n
display `n'
