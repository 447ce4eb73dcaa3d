* the histogram style: bin heights as fractions, frequencies and percents with the largest value in the last bin, the results against the data box, a constant variable, the normal curve (one observation, constant variable, percent scale), shared and separate ranges under by(), and the errors before anything is drawn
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
  * the results against $S_G2: rows of ymin and ymax, columns of xmin and xmax
  tokenize "$S_G2", parse(",")
  display "rows " r(ay)*r(ymin)+r(by) " " r(ay)*r(ymax)+r(by) " for " `5' " " `1'
  display "cols " r(ax)*r(xmin)+r(bx) " " r(ax)*r(xmax)+r(bx) " for " `3' " " `7'
  display "ax " r(ax) " = " (`7' - `3') / (r(xmax) - r(xmin))
end
global seen 0
set graphics off
drop _all
set obs 10
generate y = _n
generate g = 1 + (_n > 6)
* 1..10 in 5 bins: .2 each, the 10 in the last bin; the frame drawn whole once
graph7 y, bin(5)
return list
boxcheck
shown
foreach o in freq percent "freq percent" {
  graph7 y, bin(5) `o'
  display "`o': " r(ymax)
  shown rectangle
}
* a constant variable: the range v .. v + 1, one bin filled; normal draws no curve (sd 0)
generate c = 3
graph7 c, normal
display r(xmin) " " r(xmax) " " r(ymax)
shown rectangle
shown line
* one observation with normal: the curve lies at height 0 (the row of the bars' base)
graph7 y in 4, normal density(4)
shown line
* percent with normal: the curve on the percent scale; given mean and sd
graph7 y, bin(2) percent normal(5.5 2) density(2)
display r(ymax)
shown
* by(): shared ranges keep the tallest bar of any group, labels only on outer edges; Rescale separate
graph7 y, by(g) bin(2)
display r(ymax)
shown
graph7 y, by(g) bin(2) Rescale totals
display r(ymax) " " r(xmin) " " r(xmax)
shown text
* errors: the messages and codes, nothing drawn
replace c = 0 in 2
foreach o in "y c, histogram" "y, bin(51)" "y, bin(1)" "y, normal(0 0)" "y, normal(1)" "y, normal(1 2 3)" "y, normal(-1 1) log" "y, density(5)" "y, xscale(1)" "y, shading(5)" "c, log" "y if y > 100" {
  capture noisily graph7 `o'
  display "`o': " _rc
}
shown
