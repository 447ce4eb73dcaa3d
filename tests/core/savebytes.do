* save writes the same bytes whatever the order of the records in memory:
* every storage type, strings, labels, characteristics and notes, data in
* storage order, sorted (records scattered), narrower than the data area,
* in the old format and without labels; the files are compared byte for
* byte (but for the time stamp) with ones kept from an earlier build
set obs 12000
generate long id = _n
generate byte b = mod(_n, 120) - 10
replace b = .a if mod(_n, 17) == 0
generate int i = mod(_n * 7919, 60000) - 30000
replace i = .z if mod(_n, 23) == 0
generate long l = _n * 1777 - 9000000
replace l = . if mod(_n, 29) == 0
generate float f = mod(_n * 13, 4096) / 4
replace f = .c if mod(_n, 31) == 0
generate double d = mod(_n * 7, 1000) / 8 - 60
replace d = .b if mod(_n, 37) == 0
generate str1 s1 = char(65 + mod(_n, 26))
generate str12 s12 = "obs" + string(_n)
local fox "the quick brown fox jumps over the lazy dog"
generate str80 s80 = substr("`fox'", 1, mod(_n, 44))
label define bl 1 "one" 2 "two" 90 "ninety"
label define unused 7 "seven"
label values b bl
label variable d "eighths"
label variable s12 "names"
label data "every type"
char _dta[source] "savebytes"
char d[unit] "none"
* notes, as the characteristics that hold them
char _dta[note1] "a note on the data"
char _dta[note0] "1"
char i[note1] "a note on i"
char i[note0] "1"
format d %12.4f
format i %9.0gc
* in storage order: straight from the data area
save sb_plain
save sb_plainold, oldformat
save sb_nolabel, nolabel
save sb_orphans, orphans
* sorted: the records stay where they are and the map scatters them
sort d
save sb_sorted
sort s80 i
save sb_sorted2
sort b l in 100/11000
save sb_partsorted
* narrower than the data area
drop s80
save sb_narrow
sort id
save sb_narrowsorted
* a subset of the observations
keep if mod(id, 3) == 0
save sb_kept
* no observations
drop _all
set obs 0
generate double z = .
save sb_empty, emptyok
