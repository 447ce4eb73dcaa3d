* fdasave: the byte layout, missing values, member names, name fitting, the limits that refuse with no file written, value labels and the SAS program
set obs 1
gen double x = 0.1
fdasave one
capture noisily fdasave one
display _rc
fdasave averyverylongname
fdause one, clear
display x[1] == 0.1
drop _all
set obs 4
gen double m = .a in 1
replace m = . in 2
replace m = 1e-80 in 3
replace m = -123.456 in 4
gen str5 s = "ab" in 1
gen str81 w = "wide"
label variable m "a labelled number"
fdasave miss
* A variable list, if and in; the list is required with using.
gen double d = 21915 + _n
format d %td
fdasave d m using part if m < . | _n == 1
fdasave part2 in 2/3
capture noisily fdasave using part3
display _rc
* Names that must change.
drop _all
set obs 1
gen price_per_unit_a = 1
gen price_per_unit_b = 2
gen Age = 3
gen _n_ = 5
gen _error_ = 6
capture noisily fdasave names
display _rc
capture confirm file names.xpt
display _rc
fdasave names, rename
drop Age price_per_unit_b _n_ _error_
gen age = 4
rename price_per_unit_a price
fdasave lower
* Ten names of one 8-character stem keep 8 characters.
drop _all
set obs 1
foreach i of numlist 1/10 {
  gen abcdefghij`i' = `i'
}
fdasave stems, rename
* Value-label set names.
drop _all
set obs 2
gen v1 = 1
gen v2 = 2
gen v3 = 1
gen v4 = 2
label define lab1 1 "one"
label define lab2 2 "two"
label define date 1 "d"
label define time 2 "t"
label values v1 lab1
label values v2 lab2
label values v3 date
label values v4 time
capture noisily fdasave sets
display _rc
fdasave sets, rename
* Limits: nothing written.
drop _all
label drop _all
set obs 2
gen n = 1
gen str201 s = "a"
capture noisily fdasave lim
display _rc
drop s
gen double big = 1e80 in 2
capture noisily fdasave lim
display _rc
drop big
gen str3 t = "a " in 2
capture noisily fdasave lim
display _rc
capture confirm file lim.xpt
display _rc
* An all-string dataset whose last observation is blank reads back short.
drop _all
set obs 2
gen str10 a = "x" in 1
gen str20 b = "y" in 1
fdasave blank
fdause blank, clear
display _N
gen n = 1
fdasave blank2
* Value labels: the label file, the SAS program, none.
drop _all
set obs 2
gen x = _n
label define mylab 1 "yes" 2 "it's"
label values x mylab
capture noisily fdasave one, vallabfile(bad)
display _rc
* formats.xpf of the save of sets exists: refused, and nothing stays.
capture noisily fdasave lab, vallabfile(both)
display _rc
capture confirm file lab.xpt
display _rc
erase formats.xpf
fdasave lab, vallabfile(both)
fdasave labnone, vallabfile(none)
label values x nolab
capture noisily fdasave nolabs
display _rc
fdasave nolabs, vallabfile(none)
label values x mylab
fdasave sub/lab, vallabfile(sascode)
* Replacing: the old files stay when a check refuses.
capture noisily fdasave lab, vallabfile(both)
display _rc
gen str3 bad = "a " in 1
capture noisily fdasave lab, vallabfile(both) replace
display _rc
capture confirm file lab.xpt
display _rc
drop bad
label define mylab 3 "a label of forty characters, cut at 40:X and not here", add
fdasave lab, vallabfile(both) replace
fdause lab, clear
display x[1] == 1
label list
* No observations to save: "no observations", 2000, and no file.
capture noisily fdasave empty if x > 1e10
display _rc
capture confirm file empty.xpt
display _rc
drop _all
set obs 0
gen x = 1
capture noisily fdasave empty
display _rc
capture confirm file empty.xpt
display _rc
