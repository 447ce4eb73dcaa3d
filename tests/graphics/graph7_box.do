* the box style: results in the numbered slots, one box across the inner width less the margin, widths by group weight sums (and their roots), outside values marked by symbol or trimmed label but not at an adjacent value, an empty box's strip left blank, and the errors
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
global seen 0
set graphics off
drop _all
input y z str12 s w g
1 . "first" 50 1
2 . "second" 50 1
3 3 "third" 100 2
4 . "fourth" 100 2
100 . "outsidervalue" 100 2
7 7 "seventh" 100 2
end
* 1 2 3 4 100 7 in one box: the quartiles 2, 3.5, 7, fences -5.5 and 14.5, so 100 is marked and 7 is the upper adjacent value
graph7 y, box
return list
display _result(1) " " _result(2) " " _result(3) " " _result(4)
display "dbox not posted: `r(dbox)'"
shown
* label markers cut to trim(); the observation number is never cut
graph7 y, box symbol([s]) trim(3)
shown text
graph7 y, box symbol([_n]) trim(1)
shown text
* 1 2 3 4 and a fifth: fences -1 and 7; a value on the fence is the upper adjacent value and not marked, one beyond it is
replace y = 7 in 5
graph7 y in 1/5, box
shown point
replace y = 7.5 in 5
graph7 y in 1/5, box
shown point
* two variables by group; z has no value in group 1 (its strip taken, nothing drawn) and two in group 2; a Total group
graph7 y z, box by(g)
shown line
graph7 y, box by(g) totals
shown text
* vwidth: group weight sums 100 and 400 give widths 40 and 160 percent; root 66 and 133
graph7 y [fw=w], box by(g) vwidth
shown line
graph7 y [fw=w], box by(g) vwidth root
shown line
* errors
replace z = .
forvalues k = 1/7 {
  generate v`k' = 1
}
foreach o in "v1 v2 v3 v4 v5 v6 v7, box" "y, box root" "y, box psize(4)" "y, box trim(33)" "y, box yscale(1 2 3)" "z, box" "y if y < 0, box" "y, box frob" {
  capture noisily graph7 `o'
  display "`o': " _rc
}
shown
