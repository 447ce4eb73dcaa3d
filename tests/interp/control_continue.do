* continue given as the command of a one-line if: the rest of the body is
* read past, and with break the loop ends
forvalues i = 1/3 {
  if `i' == 2 continue
  display "f`i'"
}
foreach x in a b c {
  if "`x'" == "b" continue, break
  display "`x'"
}
local n 0
while `n' < 3 {
  local ++n
  if `n' == 1 continue
  display "w`n'"
}
* a false condition or a command other than continue leaves the body running
forvalues i = 1/2 {
  if 0 continue
  if 1 display "d`i'"
  display "e`i'"
}
program define cont
  forvalues i = 1/3 {
    if `i' != 2 continue
    display "p`i'"
  }
  display "after"
end
cont
