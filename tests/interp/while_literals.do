* A while loop compiles its condition at every pass: the numbers of earlier passes are not kept, so a long loop does not run out of literals
local i 0
while `i' < 1000 {
  local ++i
}
display "`i'"
local i 0
local big 0
while `i' < 700 {
  local ++i
  if `i' > 650 {
    local ++big
  }
}
display "`i' `big'"
* a one-line if inside a loop, with a literal of its own at each pass
forvalues k = 1/500 {
  if `k' == 123456 + `k' display "never"
}
display "end"
