* label language: describe, new, select, rename, delete, and their refusals
set obs 4
generate x = _n
label language
return list
local c : char _dta[_lang_c]
local l : char _dta[_lang_list]
display "`c' `l'"
label variable x "Price"
label language fr, new
local l : variable label x
display "[`l']"
label variable x "Prix"
label language default
local l : variable label x
display "`l'"
local f : char x[_lang_v_fr]
display "`f'"
label language
label language en, rename
capture noisily label language fr, new delete
display _rc
capture noisily label language fr, new
display _rc
capture noisily label language xx
display _rc
label language fr, delete
capture noisily label language en, delete
display _rc
label language en
