* a Break during a long forvalues over an empty body ends it with r(1), its local gone; the session goes on
local i before
capture noisily forvalues i = 1/2000000000 {
}
display _rc
display "[`i']"
forvalues i = 1/3 {
  display "after `i'"
}
