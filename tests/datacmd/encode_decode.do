* encode and decode: codes in ascending order of the strings, an existing set extended or not, labels back to strings
set obs 4
generate x = _n
generate str1 s = "b"
replace s = "a" in 2
replace s = "" in 4
label variable s "letters"
encode s, generate(n)
list s n, nolabel
label list n
local t : type n
local f : format n
local v : value label n
local vl : variable label n
display "`t' `f' `v' `vl'"
label define lbl 7 "b"
encode s, gen(m) label(lbl)
list s m, nolabel
capture noisily encode s, gen(m2) label(lbl2) noextend
display _rc
label define lbl3 7 "b"
capture noisily encode s, gen(m3) label(lbl3) noextend
display _rc
capture noisily encode s, gen(m4) noextend
display _rc
decode n, gen(t)
list t
local t : type t
display "`t'"
capture noisily decode x, gen(t2)
display _rc
label values x zz
capture noisily decode x, gen(t3)
display _rc
capture noisily decode s, gen(t4)
display _rc
label define m5 1 "a long label text"
label values x m5
decode x, gen(t5) maxlength(3)
list x t5 in 1
