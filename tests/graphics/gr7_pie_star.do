* pie and star styles: variable counts, group and star limits, shares of the whole sample in the legend, accumulated pies, weights, star selection and rays, observations with missing values left out
set graphics off
global seen 0
program define drawn
  file open tr using trace.txt, read text
  local n 0
  file read tr line
  while r(eof) == 0 {
    local ++n
    if `n' > $seen & substr(`"`line'"', 1, 7) != "setting" {
      display `"`line'"'
    }
    file read tr line
  }
  file close tr
  global seen `n'
end
* limits: variables, by-groups, stars
drop _all
set obs 82
generate g = _n
forvalues i = 1/17 {
  generate v`i' = 1
}
foreach c in "v1-v17, pie" "v1, pie" "v1-v17, star" "v1, star" "v1 v2, pie by(g)" "v1 v2 if g <= 64, pie by(g)" "v1 v2 if g <= 64, pie by(g) totals" "v1 v2 if g <= 63, pie by(g) totals" "v1 v2, star" "v1 v2 in 2/82, star" {
  capture noisily graph7 `c'
  display "`c': " _rc
}
quietly drawn
* shares: sums 1 and 3 give 25% and 75%; a negative total draws nothing
drop _all
input a b g w
1 0 1 1
0 1 1 1
0 2 2 1
0 5 3 0
0 5 3 -1
0 5 3 .
end
graph7 a b if g < 3, pie
drawn
display "$S_G1"
* under by() the legend keeps the whole sample's shares; each pie its own group's
graph7 a b if g < 3, pie by(g)
drawn
* accumulate: pie k holds groups 1 to k; totals adds the whole sample
graph7 a b if g < 3, pie by(g) accumulate totals shading(43)
drawn
* weights of zero, below zero or missing leave their observations out
graph7 a b [aw = w], pie
drawn
generate c = -a - b
capture noisily graph7 a c, pie
display "negative total: " _rc
drawn
* star: the selection, its bounds and its end cut to the range
drop _all
input x y z
1 1 5
2 . 5
3 3 5
end
foreach s in "select(5, 3)" "select(0)" "select(2, .)" "select(3, 1000)" "select(1 2 3)" {
  capture noisily graph7 x y, star `s'
  display "`s': " _rc
}
* two variables: from the bottom-left corner, x up and y right
drawn
* three variables: a constant draws rays of length 1 (0 when it is 0); observation 2 has a missing value and no star; label() titles the stars
graph7 x y z, star
drawn
replace z = 0
graph7 x y z, star select(1, 3) label(x)
drawn
capture noisily graph7 x y z, star label(nosuch)
display _rc
