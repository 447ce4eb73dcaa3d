* forvalues over empty bodies, whose passes run in a tight run: counters that grow a digit, reach 10^15, step by other amounts, nest, and a local of the loop's name set before it; the loop local is gone after each
local i kept
forvalues i = 1/100000 {
}
display "[`i']"
forvalues i = 95/105 {
  * only a comment
}
display "[`i']"
forvalues i = 9990/10010 {
}
forvalues i = 9990/10010 {
  local last `i'
}
display "`last' [`i']"
forvalues i = 999999999999990/1000000000000003 {
}
forvalues i = 999999999999998/1000000000000001 {
  display "`i'"
}
forvalues i = -50005/5 {
}
forvalues i = 1(2)100001 {
}
forvalues i = 1/3 {
  forvalues j = 1/50000 {
  }
  display "`i' [`j']"
}
program define inner
  forvalues k = 1/99999 {

  }
  display "k [`k']"
  forvalues k = 1/0 {
  }
  display "none [`k']"
end
inner
set trace on
forvalues i = 1/2 {
}
set trace off
display "[`i']"
