* the bar style: sums and means with their results against the data box, all negative bars hanging from the top, stacks of mixed signs, weights of 0 in a group, labels alternating past 7 groups, the legend's columns, and the errors
program define shown
  * the drawing records written since the last call; only a record kind when given
  args only
  tempname fh
  file open `fh' using trace.txt, read
  local n 0
  file read `fh' line
  while r(eof) == 0 {
    local ++n
    local w = word(`"`line'"', 1)
    if `n' > $seen & "`w'" != "setting" & ("`only'" == "" | "`w'" == "`only'") display `"`line'"'
    file read `fh' line
  }
  file close `fh'
  global seen `n'
end
program define boxcheck
  * the results against $S_G2: rows of ymin and ymax, ax and bx its columns
  tokenize "$S_G2", parse(",")
  display "rows " r(ay)*r(ymin)+r(by) " " r(ay)*r(ymax)+r(by) " for " `5' " " `1'
  display "cols " r(ax) " " r(bx) " for " `7' - `3' " " `3'
end
global seen 0
set graphics off
drop _all
input y n w g
1 -1 0 1
2 -2 0 1
3 -3 1 2
end
* one variable 1, 2, 3: 0 to 6, one bar, one legend entry in t2; the whole drawing once
graph7 y, bar
return list
boxcheck
shown
graph7 y, bar means
display "means: " r(ymin) " " r(ymax)
* all negative: ymax 0, the bar from the plot box's top (the axis line there too)
graph7 n, bar
display "negative: " r(ymin) " " r(ymax)
shown
* stack with mixed signs by group: y up from 0, n down from 0
graph7 y n, bar stack by(g)
display "stack: " r(ymin) " " r(ymax)
shown rectangle
* means with all weights 0 in group 1: its bar has height 0 (nothing to fill), group 2 the mean 3
graph7 y [aw=w], bar means by(g)
display "weights: " r(ymin) " " r(ymax)
shown rectangle
* 8 groups: labels alternate between the label line and b2; a b2 title leaves the odd ones out
drop _all
set obs 8
generate y = _n
generate g = _n
graph7 y, bar by(g)
shown text
graph7 y, bar by(g) b2title(groups)
shown text
graph7 y, bar by(g) noalt ylabel(0 4 8) yline(2) ytick(1)
shown
* five variables: the legend in three columns, the fourth entry on the t2 line
foreach v in a b c d {
  generate `v' = _n
}
graph7 y a b c d, bar
shown text
* errors
set obs 50
replace g = _n
forvalues k = 1/6 {
  generate v`k' = 1
}
generate h = min(_n, 26)
foreach o in "v1 v2 v3 v4 v5 v6 y, bar" "y a, bar stack means" "y, bar stack" "y, bar yscale(1)" "y, bar shading(5)" "y, bar pen(2x)" "y, bar by(g) totals" "v1 v2 v3 v4 v5 v6, bar by(h)" "y if y < 0, bar" "y if y < 0, bar by(g)" "y in 9/50, bar means" "y, bar frob" {
  capture noisily graph7 `o'
  display "`o': " _rc
}
shown
