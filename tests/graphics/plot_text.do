* plot's text picture: the axis numbers, the frame and the titles, the y title down the middle rows, letters and "*" where series meet, the counts of encode, grid lines, rescale without y numbers, and the option and variable-count errors
drop _all
input y x z
0 0 1
1 4 1
2 8 3
4 12 0
5 16 5
7 20 8
8 25 9
9 29 9
7 20 .
end
label variable y "level"
label variable x "time"
* one series: the maximum 9 on the top row, the points on rows 0 .. 9, the title centred under the frame
plot y x, lines(13) columns(40)
* three series: letters of their own, "*" where two meet, a series on its own mark keeps its letter
generate w = y in 1/4
replace w = 2 in 2
replace w = . in 9
plot y z w x, lines(13) columns(40)
* grid lines: hlines stop at column W-12, vlines reach W-11 and cross them with "+"
plot y x, lines(13) columns(40) hlines(3) vlines(10)
* rescale: each series on its own range, no y numbers
plot y z x, lines(13) columns(40) rescale
* a long x label too wide for the line gives way to the name
label variable x "a label of the time axis that runs well past its room"
plot y x in 1/3, lines(13) columns(30)
* encode counts the points at one cell: *, 2 .. 9, 0 at ten, A .. Z, Z from 36 on
foreach n in 1 2 10 36 40 {
  drop _all
  quietly set obs `n'
  generate y = 1
  generate x = 1
  display "`n' points"
  plot y x, encode lines(13) columns(30)
}
* errors: too few and too many variables, operators, option ranges, encode with two series
drop _all
input y x z v
1 1 1 1
2 2 2 2
end
foreach c in "plot y" "plot y z v y x" "plot L.y x" "plot y x, columns(134)" "plot y x, columns(29)" "plot y x, lines(12)" "plot y x, lines(84)" "plot y x, columns(40) vlines(41)" "plot y x, lines(13) hlines(11)" "plot y z x, encode" "plot y x, frobnicate" {
  capture noisily `c'
  display "`c': " _rc
}
* the widest grid
plot y x, columns(133) lines(13)
