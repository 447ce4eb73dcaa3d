* A loop body whose text reads differently at each pass runs what it says at that pass: nothing kept from an earlier pass may run a stale line
set obs 3
generate a = _n
generate b = 10*_n
* a macro naming a different variable at each pass
foreach v in a b a {
  summarize `v', meanonly
  display "`v' " r(mean)
}
* a different command at each pass
local c1 display
local c2 "quietly display"
local c3 "display as text"
forvalues k = 1/3 {
  `c`k'' "command `k'"
}
* a different expression at each pass, in local, scalar and if
local e1 1+1
local e2 2*3
local e3 "a[2] + b[3]"
local e4 `"length("abc")"'
forvalues k = 1/4 {
  local r = `e`k''
  scalar s = `e`k''
  if `e`k'' > 5 display "big `r' " s
  else display "small `r' " s
}
* the body rewrites the operator the next pass reads
local op +
forvalues k = 1/4 {
  local t = 10 `op' `k'
  display "`t'"
  local op = cond("`op'" == "+", "*", "+")
}
* a scalar and a variable of the same name: the variable is found first
scalar a = 100
forvalues k = 1/2 {
  scalar t = a + `k'
  display t
}
scalar drop a
* a variable made inside the loop is seen by the next pass
forvalues k = 1/3 {
  capture generate v`k' = `k'
  local prev = `k' - 1
  if `k' > 1 display v`prev'[1]
}
* nested loops with continue, and continue, break ending only the inner loop
forvalues i = 1/3 {
  foreach w in x y {
    local j 0
    while `j' < `i' {
      local ++j
      if `j' == 2 continue
      display "`i' `w' `j'"
    }
  }
}
forvalues i = 1/3 {
  forvalues j = 1/3 {
    if `j' == 2 continue, break
    display "`i'.`j'"
  }
  if `i' == 2 continue
  display "end `i'"
}
* a foreach list that the body shortens, and one it lengthens
local L a b c d
foreach x of local L {
  display "`x' [`ferest()']"
  local L a b
}
local M p q
foreach x of local M {
  display "`x'"
  if "`x'" == "q" local M `M' r
}
* an error at one pass stops the loop with that pass's rc
capture noisily forvalues i = 1/3 {
  display "pass `i'"
  if `i' == 2 error 459
}
display _rc
capture noisily foreach v in a nosuch b {
  summarize `v'
}
display _rc
local e1 1
local e2 "1+"
capture noisily forvalues k = 1/3 {
  local r = `e`k''
  display "`r'"
}
display _rc
capture noisily while 1 {
  local bad = nosuch + 1
}
display _rc
* loop counters and macro numbers: whole, negative, large and fractional
forvalues i = -3(1.5)3 {
  display "[`i']"
}
forvalues i = 999999999999998/1000000000000001 {
  display "[`i']"
}
forvalues i = 007/8 {
  display "[`i']"
}
forvalues i = 1e1(1)1.2e1 {
  display "[`i']"
}
forvalues i = 1234567890123456/1234567890123457 {
  display "[`i']"
}
local x1 = 1e15
local x2 = -123456789012345
local x3 = 2^53
local x4 = 0.1*3
local x5 = .
local x6 = -0
local x7 = 999999999999999
local x8 = -1e15+1
local x9 = 1/3
display "[`x1'] [`x2'] [`x3'] [`x4'] [`x5'] [`x6'] [`x7'] [`x8'] [`x9']"
* a loop in a program under set trace on
program define traced
  forvalues i = 1/2 {
    local s = `i' * 2
    if `s' == 4 continue
    display "s `s'"
  }
  foreach w in u v {
    display "`w'"
  }
end
set trace on
traced
set trace off
* a loop read under #delimit ;
#delimit ;
forvalues i = 1/2 {;
  display "d`i'";
};
#delimit cr
display "done"
* the running sum of a condition starts afresh at every pass, whatever range the last command read
forvalues i = 1/3 {
  summarize a in 2/3, meanonly
  if sum(a) == 1 display "first `i'"
  while sum(a) == 1 & `i' == 9 {
  }
}
