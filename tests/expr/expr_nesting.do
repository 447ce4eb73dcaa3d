* calls and subscripts nested past the bound give r(130) "expression too long"
program rep
  args name text n
  local out ""
  local piece "`text'"
  while `n' > 0 {
    if mod(`n', 2) local out "`out'`piece'"
    local piece "`piece'`piece'"
    local n = floor(`n' / 2)
  }
  global `name' "`out'"
end
set obs 2
generate x = 1
foreach n in 250 251 2000 10000 {
  rep o "abs(" `n'
  rep c ")" `n'
  capture display $o -1 $c
  display "display abs() `n' deep: " _rc
  capture generate y = $o -x $c
  display "generate abs() `n' deep: " _rc
  capture drop y
  rep o "max(x," `n'
  capture generate y = $o 2 $c
  display "generate max() `n' deep: " _rc
  capture drop y
  rep o "x[" `n'
  rep c "]" `n'
  capture display $o 1 $c
  display "display x[] `n' deep: " _rc
}
* at the bound the value is right; past it the message of 130
rep o "abs(" 250
rep c ")" 250
display $o -1.5 $c
generate y = $o -x $c
display y[2]
drop y
rep o "upper(" 251
rep c ")" 251
capture noisily display $o "a" $c
display _rc
* the bound counts the calls open at once, not the calls of the expression
rep o "abs(1)+" 300
display $o 0
generate y = $o x
display y[2]
