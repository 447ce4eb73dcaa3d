* tabdisp: the one-, two- and three-way layouts, by-groups, panels on a narrow line, totals and missing values, value labels, widths and refusals
drop _all
use tabdisp.t.dta
* one-way with three cell variables; the total marker and extended missing values
tabdisp r, cellvar(v1 v2 nm)
tabdisp r, cellvar(v1 v2 nm) totals missing
tabdisp r, cellvar(v1 v2) dotz
tabdisp r, cellvar(v1 v2) dotz totals
* two-way with two cell variables: a blank stub line between rows
tabdisp r c, cellvar(v1 v2)
tabdisp r c, cellvar(v1) totals concise
* three-way: super-column headings
tabdisp r c s, cellvar(v1)
tabdisp r c s, cellvar(v1) cellwidth(4)
* a super-column group only 4 wide keeps its width: the value text is cut
generate one = 1
label define sl 1 "alpha" 2 "beta"
label values s sl
tabdisp b1 one s, cellvar(v2) cellwidth(4)
label values s
* by() with two variables: the stub title, rules between groups, absent combinations
tabdisp r, by(b1 b2) cellvar(v1)
* string dimensions: the empty string sorts last and shows as "." or Total
tabdisp sd, cellvar(v1 nm)
tabdisp sd, cellvar(v1 nm) totals
* labels longer than the stub are cut, numbers are not; left and center
tabdisp r, cellvar(v1 nm) stubwidth(6)
tabdisp v2, cellvar(nm) stubwidth(4)
tabdisp b1, cellvar(v1 nm) stubwidth(4) left center
tabdisp r, cellvar(v2) format(%9.2f)
tabdisp b1 c, cellvar(v2)
tabdisp b1 c, cellvar(v2) format(%9.2f)
tabdisp r, cellvar(v1 v2 nm) center cellwidth(12) csepwidth(3)
* a narrow line: further panels, the super-column moved to by(), one column at least
set linesize 40
tabdisp r, cellvar(v1 v2 nm nm v1)
tabdisp r c s, cellvar(v1 v2) stubwidth(30)
tabdisp b1, cellvar(v1 v2) stubwidth(38)
tabdisp b1 c, cellvar(v1) stubwidth(38)
capture noisily tabdisp r c s, by(b1 b2 nm sd) cellvar(v1) stubwidth(30)
display "r(" _rc ");"
set linesize 79
* under by, one table per group
by b1, sort: tabdisp r, cellvar(v1)
* refusals
capture noisily tabdisp r c s b1, cellvar(v1)
display "r(" _rc ");"
capture noisily tabdisp r
display "r(" _rc ");"
foreach o in stubwidth(3) cellwidth(21) csepwidth(0) scsepwidth(11) {
  capture noisily tabdisp r, cellvar(v1) `o'
  display "r(" _rc ");"
}
capture noisily tabdisp r, cellvar(v1 v2 nm v1 v2 v1)
display "r(" _rc ");"
capture noisily tabdisp r, cellvar(v1) by(b1 b2 c s nm)
display "r(" _rc ");"
capture noisily tabdisp r, cellvar(v1) format(%q)
display "r(" _rc ");"
capture noisily tabdisp r if r == 9, cellvar(v1)
display "r(" _rc ");"
drop _all
set obs 3001
generate k = _n
capture noisily tabdisp k, cellvar(k)
display "r(" _rc ");"
generate j = -_n
capture noisily tabdisp k j in 1/1501, cellvar(k)
display "r(" _rc ");"
quietly tabdisp k in 1/3000, cellvar(k)
