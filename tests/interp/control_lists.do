* foreach over variable lists, new-variable lists and number lists
use control_lists.dta
foreach v of varlist _all {
  display "`v'"
}
foreach v of varlist *weight pr {
  display "`v'"
}
foreach v of varlist price-weight {
  display "`v'"
}
foreach v of newlist n1-n3 zz {
  display "`v'"
}
* the new names were checked, not added
foreach v of varlist * {
  display "`v'"
}
foreach x of numlist 1(2)7 10 {
  display `x'
}
capture noisily foreach v of varlist nosuch {
  display "never"
}
display _rc
capture noisily foreach v of newlist price {
  display "never"
}
display _rc
capture noisily foreach v of varlist price if 1 {
  display "never"
}
display _rc
capture noisily foreach v of numlist 1/ {
  display "never"
}
display _rc
capture noisily foreach v of something a b {
  display "never"
}
display _rc
