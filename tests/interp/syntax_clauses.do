* syntax clauses: if, in, using, =exp and weights with and without their keywords, and template errors
set obs 5
generate x = _n
program define cl1
  syntax [if/] [in] [using/]
  display `"[`if'] [`in'] [`using']"'
end
cl1 if x>1 in 2/3 using "my file.txt"
cl1
program define cl2
  syntax [if] [in/] [using]
  display `"[`if'] [`in'] [`using']"'
end
cl2 if   x>1 in 2/3 using abc
program define cl3
  syntax varlist [aweight fweight]
  display `"[`weight'] [`exp']"'
end
cl3 x [w=x]
cl3 x [fw=x]
program define cl4
  syntax varlist [fweight]
  display `"[`weight'] [`exp']"'
end
capture noisily cl4 x [aw=x]
display _rc
program define cl5
  syntax [=/exp]
  display `"[`exp']"'
end
cl5 = x + 1
program define cl6
  syntax if
end
capture noisily cl6
display _rc
program define cl7
  local in keep
  capture noisily syntax [in] [in]
  display _rc `" [`in']"'
end
cl7
program define cl8
  syntax varlist ]
  display `"[`varlist']"'
end
capture noisily cl8 x
display _rc
program define cl9
  syntax varlist foo
  display `"[`varlist']"'
end
capture noisily cl9 x
display _rc
program define cl10
  syntax varlist(minimum=1)
end
capture noisily cl10 x
display _rc
program define cl11
  syntax [=exp] [aweight]
end
capture noisily cl11 x
display _rc
program define cl14
  syntax [aweight] [=exp]
end
capture noisily cl14
display _rc
program define cl12
  version 5
  syntax [if]
end
capture noisily cl12
display _rc
program define cl15
  capture noisily version 5: syntax [if]
  display _rc
end
cl15
program define cl13
  syntax [if]
  display `"[`varlist'] [`if'] [`options']"'
end
cl13
use syntax_clauses.ts.dta, clear
program define clts
  syntax varlist(ts)
  display `"[`varlist'] [`s(tsops)']"'
end
clts L.x D2.x
clts x
