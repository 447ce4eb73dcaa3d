* A loop that keeps its list and its loop macro from pass to pass sees every change the body makes to them: redefined in place or longer, dropped, shadowed at another level
* the body rewrites the list in place (same length) and makes it longer
local L a1 b1 c1 d1
foreach x of local L {
  display "`x' [`L']"
  if "`x'" == "a1" local L a1 b2 c2 d2
  if "`x'" == "b2" local L a1 b2 c3 d3 e3 f3
}
* the body drops the list, then the loop macro
local L p q r
foreach x of local L {
  display "`x'"
  local L
}
foreach x in u v w {
  display "<`x'>"
  local x
  display "<`x'>"
}
* the body gives the loop macro a longer text, and the next pass replaces it
foreach x in s t {
  local x `x'_and_a_much_longer_text_than_before_that_needs_a_new_block_of_its_own_in_the_store
  display "`x'"
}
* a program run from the body defines a local and a global of the same names
program define shadow
  local x inner
  local L inner list
  global x outer
  display "in program: `x' [`L'] $x"
end
local L k1 k2
foreach x of local L {
  shadow
  display "`x' [`L'] $x"
}
macro drop x
* nested loops over the same list with the same loop name
local L m n
foreach x of local L {
  foreach x of local L {
    display "inner `x'"
  }
  display "outer `x'"
}
* forvalues: the body drops its counter, lengthens it, and defines others
forvalues i = 1/3 {
  display "[`i']"
  local i
  display "[`i']"
}
forvalues i = 8/11 {
  local i `i'`i'`i'
  display "[`i']"
  local j`i' made
}
display "`j888' `j101010'"
* a global list redefined by the body
global G g1 g2 g3
foreach x of global G {
  display "`x' [$G]"
  global G g1 h2 h3
}
macro drop G
* the list and the loop macro made and dropped many times over by the body
local L a b c d e f
foreach x of local L {
  forvalues k = 1/30 {
    local tmp`k' `k'
  }
  forvalues k = 1/30 {
    local tmp`k'
  }
  display "`x'"
}
