* _estimates hold and unhold move results, e() values, S_E_ items and the sample marker aside and back; copies, null holds, automatic restore, temporary holds, dir, clear and the errors
program try
  capture noisily `0'
  display "r(" _rc ")"
end
set obs 12
generate x1 = _n
generate x2 = mod(_n, 3)
generate y = 2 + 0.5*x1 - x2
generate byte touse = _n > 2
global ML_samp touse
global ML_n 1
global ML_x1 x1 x2
program postit
  mlvecsum lnf b = y, eq(1)
  mlmatsum lnf V = 1, eq(1)
  ereturn post b V, obs(12) depname(y) esample(touse)
  generate byte touse = _n > 2
end
scalar lnf = 0
postit
global S_E_tag tagged
scalar S_E_s = 3
count if e(sample)
* hold moves everything aside
_estimates hold h
display e(N)
display "[$S_E_tag]"
try display S_E_s
try count if e(sample)
confirm byte variable h
display "`: variable label h'"
count if h
try _estimates unhold nosuch
_estimates unhold h
display e(N) " " _b[x1] " " _se[_cons] " $S_E_tag " S_E_s
count if e(sample)
capture confirm variable h
display _rc
* varname() and the older name of ereturn
_estimates hold h, varname(m)
confirm byte variable m
_estimates unhold h
version 7: estimates hold h
version 7: estimates dir
version 7: estimates clear
version 7: estimates unhold h
display e(N)
try version 7: estimates clear x
* copy keeps the results in force and the variable until the hold goes
_estimates hold h, copy
display e(N)
count if e(sample)
count if h
_estimates drop h
capture confirm variable h
display _rc
display e(N)
* a null hold needs nullok
ereturn clear
try _estimates hold n
_estimates hold n, nullok
postit
_estimates unhold n
display e(N)
try count if e(sample)
* automatic restore at the end of a program, and its cancellation
postit
program p1
  _estimates hold h, restore
  ereturn post, obs(5)
  display "inside " e(N)
end
p1
display "after " e(N) " " _b[x1]
program p2
  _estimates hold h, restore
  ereturn post, obs(5)
  _estimates unhold h, not
end
p2
display "after " e(N)
_estimates unhold h
display e(N)
program p3
  tempname t
  _estimates hold `t', copy
  _estimates dir
end
p3
_estimates dir
display "[`r(names)']"
* the errors
try _estimates hold
try _estimates hold 1a
_estimates hold h, copy
try _estimates hold h
try _estimates hold k, varname(x1)
try _estimates hold k, copy bogus
try _estimates unhold h, not
try _estimates unhold
try _estimates drop h nosuch
_estimates dir
try _estimates drop
try _estimates clear x
try _estimates foo
try _estimates
program p4
  _estimates hold a, copy restore
  capture noisily _estimates hold b, copy restore
  _estimates drop a
end
p4
* dir, its estimates option, clear and discard
_estimates drop _all
_estimates hold a, copy
_estimates hold b, copy varname(bv) estimates
_estimates hold c, copy
_estimates dir
display "[`r(names)'] [`r(varnames)']"
_estimates dir, estimates
display "[`r(names)'] [`r(varnames)']"
_estimates clear
_estimates dir
display "[`r(names)']"
capture confirm variable bv
display _rc
_estimates hold a, copy
_estimates hold b, copy
discard
_estimates dir
capture confirm variable a
display _rc
display e(N)
* a hold made without a marker leaves a later variable of its name alone
ereturn post, obs(4)
_estimates hold h
generate h = 7
_estimates unhold h
display e(N)
count if h == 7
_estimates hold h2, copy
generate h2 = 8
_estimates drop h2
count if h2 == 8
* 300 slots for ordinary holds; slot 300 for estsystem holds while it is free
forvalues i = 1/300 {
  _estimates hold s`i', nullok
}
try _estimates hold s301, nullok
_estimates hold sys1, nullok estsystem
_estimates drop s7
_estimates hold sys2, nullok estsystem
quietly _estimates dir
display "`: word 7 of `r(names)'' `: word 301 of `r(names)'' `: word count `r(names)''"
try _estimates hold sys3, nullok estsystem
_estimates clear
