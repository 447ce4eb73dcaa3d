* A scalar named in an expression compiled again at every pass is read afresh each time, and the name finds a variable, a matrix or nothing once one is there
scalar t = 0
forvalues i = 1/5 {
  scalar t = t + `i'
  local r = t * 2 - `i'
  display "`i': " t " `r'"
}
* the name's meaning changes between passes
set obs 2
forvalues k = 1/9 {
  if `k' == 2 generate t1 = 100*_n
  if `k' == 3 generate t2 = 200
  if `k' == 4 drop t2
  if `k' == 5 drop t1
  if `k' == 6 matrix t = (7)
  if `k' == 7 matrix drop t
  if `k' == 7 scalar t = "text"
  if `k' == 8 scalar drop t
  if `k' == 9 scalar t = -1
  capture noisily local r = t + `k'
  display "`k': rc " _rc " `r'"
  capture noisily scalar u = t * `k'
  capture noisily display "u " u
}
* varabbrev off: t no longer abbreviates t1
generate t1 = 5
set varabbrev off
forvalues k = 1/2 {
  local r = t + `k'
  display "`r'"
  set varabbrev on
}
drop t1
* a variable the running command creates is not seen by its own expression
scalar t = 5
generate t = t + 1
display t[1] " " t[2]
drop t
* version changes between passes with a scalar in the expression
scalar t = 2
foreach v in 4 10 {
  version `v': local r = -t^2
  display "`r'"
}
* a scalar dropped after its shape was kept
scalar drop _all
capture noisily local r = t + 1
display _rc
