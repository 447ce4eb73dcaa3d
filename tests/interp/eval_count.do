* every evaluator entry sees the number of observations left by the last command
program setup7
  drop _all
  set obs 7
  generate x = _n
end
program nexit
  exit =_N + 100
end
* nchk K change: runs the change over 7 observations before each entry
program nchk
  gettoken K change : 0
  display "-- `change'"
  quietly setup7
  quietly `change'
  if _N == `K' display "if ok"
  if _N != `K' display "if stale"
  local w 0
  while _N == `K' & `w' == 0 {
    display "while ok"
    local w 1
  }
  quietly setup7
  quietly `change'
  local w 0
  while _N != `K' & `w' < 2 {
    display "while stale"
    local w = `w' + 1
  }
  quietly setup7
  quietly `change'
  display "macro `=_N'"
  quietly setup7
  quietly `change'
  local m = _N
  display "local `m'"
  quietly setup7
  quietly `change'
  assert _N == `K'
  quietly setup7
  quietly `change'
  capture nexit
  display "exit " _rc - 100
  quietly setup7
  quietly `change'
  scalar s = _N
  display "scalar " s
end
quietly setup7
quietly keep in 1/3
save three
nchk 5 drop in 1/2
nchk 3 keep in 1/3
nchk 4 drop if x > 4
nchk 9 set obs 9
nchk 3 use three, clear
nchk 0 drop _all
