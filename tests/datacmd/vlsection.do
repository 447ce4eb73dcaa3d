* Value-label sections: the same sets from either byte order, only the used sets with a variable list, overlong sets refused
use vlsection.lohi.dta
label list
use vlsection.hilo.dta, clear
label list
label drop _all
use x using vlsection.lohi.dta, clear
label dir
display "`: value label x'"
display _N
label drop _all
use vlsection.long.dta, clear
label dir
label list fine
label drop _all
