* loops at the top level: forvalues, foreach, while, continue and its break
forvalues i = 1/3 {
  display `i'
}
forvalues i = 10(-5)0 {
  display `i'
}
forvalues i = 1 3 to 7 {
  display `i'
}
forvalues i = 1/0 {
  display `i'
}
foreach x in a "b c" d {
  display "`x'"
}
foreach x of numlist 1/3 {
  display `x'
}
local L a b
foreach x of local L {
  display "`x'"
  if "`x'" == "a" {
    local L "`L' c"
  }
}
local i 0
while `i' < 3 {
  display `i'
  local ++i
}
forvalues i = 1/3 {
  if `i' == 2 {
    continue
  }
  display `i'
}
forvalues i = 1/5 {
  display `i'
  if `i' == 2 {
    continue, break
  }
}
forvalues i = 1(0)3 {
}
