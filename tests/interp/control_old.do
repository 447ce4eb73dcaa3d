* loops in the form of versions before 8: commands may follow the opening
* brace and precede the closing one
version 7
forvalues i = 1/3 { display `i' }
forvalues i = 1/2 { display "a`i'"
  display "b`i'"
}
forvalues i = 1/2 {
  display "c`i'"
}
foreach x in p "q r" { display "`x'" }
local L u v
foreach x of local L { display "`x'" }
foreach x of numlist 3/4 { display `x' }
forvalues i = 1/0 { display "never" }
forvalues i = 1/3 { if `i' == 2 { continue }
  display "d`i'"
}
if 0 {
  forvalues i = 1/3 { display "no"
  }
  display "no"
}
program define old
version 7
forvalues i = 1/2 { display "p`i'" }
foreach x in m n {
 display "`x'"
}
end
old
capture noisily forvalues i = 1/3 display 1
display _rc
version 10
capture noisily forvalues i = 1/3 { display `i' }
display _rc
capture noisily foreach x of local L { display "`x'" }
display _rc
program define nobrace
version 7
capture noisily forvalues i = 1/2 display 1
display _rc
capture noisily foreach x in a b
display _rc
end
nobrace
