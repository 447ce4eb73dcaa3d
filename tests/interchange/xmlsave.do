* xmlsave: both doctypes, the legible and dtd forms, if and in, the refusals, and a round trip through xmluse that loses nothing
set obs 4
gen byte b = _n
replace b = .a in 4
gen int i = -300 * _n
gen long l = 100000 * _n
gen float f = 0.1
replace f = . in 2
gen double d = 1/3
replace d = .b in 2
replace d = 1e-30 in 3
replace d = -123456789.125 in 4
gen str12 s = `"<&'"x"'
replace s = "   " in 2
replace s = "caf" + char(233) in 3
replace s = "" in 4
gen str244 w = "w"
label data "This dataset label is exactly eighty characters long, which is the most it holds"
label var d "This variable label is exactly eighty characters long, the most that it may have"
local long : display _dup(125) "z"
forvalues k = 1/8 {
  local long `long'`long'
}
label define abcdefghijabcdefghijabcdefghijab 1 "one" .a "missing a" 2 "`long'"
label values b abcdefghijabcdefghijabcdefghijab
local big "c"
forvalues k = 1/16 {
  local big `big'`big'
}
local p : display _dup(100) "c"
forvalues k = 1/22 {
  local big `big'`p'
}
local p : display _dup(47) "c"
local big `big'`p'
char _dta[big] "`big'"
char d[note1] "a <note> & more"
sort l b
* the dataset document, plain, legible, with the DTD
xmlsave t
xmlsave t, replace legible dtd
xmlsave t2 if b < 3
xmlsave b s using t3 in 2/3, legible
_datasignature
local sig1 = r(datasignature)
_describe
char list d[]
drop _all
label drop _all
xmluse t
_datasignature
display r(datasignature) == "`sig1'"
_describe
char list d[]
local c : char _dta[big]
local n : length local c
display `n'
local c : label abcdefghijabcdefghijabcdefghijab 2
local n : length local c
display `n'
local c : label abcdefghijabcdefghijabcdefghijab .a
display "`c'"
list b i l f d s, nolabel
display length(s[2]) " " length(s[3]) " " char(233) == substr(s[3], 4, 1)
drop _all
label drop _all
xmluse t2
display c(N)
drop _all
xmluse t3
list, nolabel
drop _all
label drop _all
* the workbook, read back with its names row
set obs 3
gen float f = 0.1 * _n
gen double d = 1/3
replace d = . in 2
gen str5 s = "a<b"
replace s = "two" in 2
xmlsave w, doctype(excel) legible
xmlsave w2 if _n != 2, doctype(excel)
drop _all
xmluse w, firstrow nocompress
list
display d[1] == 1/3
drop _all
* refusals
set obs 2
gen x = _n
capture noisily xmlsave t
display _rc
capture noisily xmlsave t, doctype(xls)
display _rc
capture noisily xmlsave t, replace bogus
display _rc
drop _all
capture noisily xmlsave t, replace
display _rc
gen x = 1
capture noisily xmlsave t, replace
display _rc
* a value-label set emptied by modify: written without labels, valid under the DTD, read back empty
set obs 1
label define yn 1 "yes"
label define yn 1 "", modify
xmlsave e, dtd
label drop _all
xmluse e, clear
label dir
label list
