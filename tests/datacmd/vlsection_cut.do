* A value-label section cut inside a table (body or head, new and old form) or holding a table whose count disagrees with its length: the data load, the sets before it stay
use vlsection_cut.body.dta, clear
list
label list
use x using vlsection_cut.body.dta, clear
label list
drop _all
label drop _all
set obs 1
generate x = 5
append using vlsection_cut.body.dta
list
label list
use vlsection_cut.head.dta, clear
list
label list
use x using vlsection_cut.head.dta, clear
label list
drop _all
label drop _all
set obs 1
generate x = 5
append using vlsection_cut.head.dta
list
label list
use vlsection_cut.count.dta, clear
list
label list
use x using vlsection_cut.count.dta, clear
label list
drop _all
label drop _all
set obs 1
generate x = 5
append using vlsection_cut.count.dta
list
label list
use vlsection_cut.counthi.dta, clear
list
label list
use x using vlsection_cut.counthi.dta, clear
label list
drop _all
label drop _all
set obs 1
generate x = 5
append using vlsection_cut.counthi.dta
list
label list
use vlsection_cut.r105.dta, clear
list
label list
