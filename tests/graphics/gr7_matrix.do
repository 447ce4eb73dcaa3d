* scatterplot matrix: variable counts, connect() styles, the 2 by 2 grid, half with its frames and left and bottom labels, a variable missing everywhere, all missing, and diagonal titles split at the blank nearest the middle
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
drop _all
set obs 3
forvalues i = 1/31 {
  generate v`i' = _n
}
foreach c in "v1-v31, matrix" "v1, matrix" "v1 v2, matrix connect(J)" "v1 v2, matrix connect(||)" "v1 v2, matrix bands(2)" "v1 v2, matrix jitter(31)" {
  capture noisily graph7 `c'
  display "`c': " _rc
}
quietly drawn
drop _all
input y x
1 1
2 3
3 2
end
* two variables: labels alternate between the sides; the diagonal holds the titles
graph7 y x, matrix
drawn
display "$S_G1"
* half: the lower triangle with the diagonal framed, labels left and bottom; connect(L) is connect(l)
graph7 y x, matrix half connect(L) nolabel
drawn
graph7 y x, matrix half connect(l) nolabel
drawn
* a variable missing everywhere spans -1 to 1; all missing is no observations
generate z = .
graph7 y z, matrix half
drawn
generate w = .
capture noisily graph7 z w, matrix
display _rc
* a long title is split in its cell; one without a blank stays whole
generate a = x
generate b = y
label variable a "a rather long title"
label variable b "bverylongtitlewithoutanyblank"
graph7 a b x y, matrix half label
drawn
