* graph7's twoway and oneway styles: the ranges and maps they post against the boxes, widened by constants, labels and scales, reversed axes, bbox() less its strip, the option and variable-count errors, a log axis meeting 0 before anything is drawn, and the group limits
set graphics off
drop _all
input y x y2 g w
1 1 2 1 1
5 2 3 1 2
3 3 . 2 5
4 4 6 2 1
8 5 7 3 1
end
* the maps send the posted range onto the data box: ymin to row1, ymax to row0, xmin to col0, xmax to col1
program define maps
  tokenize "$S_G2", parse(",")
  display r(ymin) " " r(ymax) " " r(xmin) " " r(xmax)
  display reldif(r(ay) * r(ymin) + r(by), `5') < 1e-9, reldif(r(ay) * r(ymax) + r(by), `1') < 1e-9, reldif(r(ax) * r(xmin) + r(bx), `3') < 1e-9, reldif(r(ax) * r(xmax) + r(bx), `7') < 1e-9
  display ("`r(gbox)'" == "$S_G1") " " ("`r(dbox)'" == "$S_G2")
end
foreach c in "y x" "y x, ylabel(0 20)" "y x, yscale(-1,30)" "y x, xreverse" "y x, ylabel xlabel ytick" "y y2 x, rscale(0,10)" {
  graph7 `c'
  display "`c'"
  maps
}
generate five = 5
graph7 five x
maps
* a drawn graph is kept in its saving() file
graph7 y x, saving(tw)
capture noisily confirm file tw.gph
display _rc
* bbox(): the given box less its bottom strip of 2.98%
graph7 y x, bbox(0,0,10000,16000,500,300,0)
display "`r(gbox)'"
* errors
foreach c in "graph7 y, twoway" "graph7 y y2 x, rbox" "graph7 y y2 x, box twoway" "graph7 y x, jitter(31)" "graph7 y x, bands(2)" "graph7 y x, density(0)" "graph7 y x, gap(11)" "graph7 y x, psize(801)" `"graph7 y x, key1(s(O) s(T))"' `"graph7 y x, key2("a" q(1))"' `"graph7 y x, key1("a label longer than its field of 31")"' "graph7 y x, xscale(1,2,3)" "graph7 y x, connect(|)" "graph7 y x, symbol(Oz)" "graph7 y x, pen(a)" "graph7 y x, ylog yscale(0,1)" {
  capture noisily `c'
  display `"`c': "' _rc
}
set obs 22
forvalues k = 1/21 {
  generate v`k' = _n
}
capture noisily graph7 v1-v21 x
display "22 variables: " _rc
capture noisily graph7 v1-v20 x
display "21 variables: " _rc
capture noisily graph7 v1-v21, oneway
display "21 variables, oneway: " _rc
drop in 6/l
drop v*
* a log axis meeting 0 fails before drawing, and posts nothing
replace x = 0 in 1
quietly summarize y
capture noisily graph7 y x, xlog
display _rc " " r(ay) " " r(N)
* by() with 400 groups and totals is one group too many; 399 pass
drop _all
quietly set obs 800
generate g = ceil(_n / 2)
generate y = _n
generate x = mod(_n, 7)
capture noisily graph7 y x, by(g) totals
display _rc
capture noisily graph7 y x if g < 400, by(g) totals
display _rc
* oneway: a constant variable spans [v, v + 1], the last band's range is posted, 63 bands are too many, no observations is no error
drop _all
input a b c g
1 2 3 1
2 2 5 1
3 2 1 2
4 2 9 3
5 2 2 4
end
graph7 b, oneway
display r(xmin) " " r(xmax)
graph7 a b c, oneway by(g) totals
display r(xmin) " " r(xmax) " " "`r(gbox)'"
graph7 a b c, oneway rescale
display r(xmin) " " r(xmax)
capture noisily graph7 a, oneway jitter(21)
display _rc
capture noisily graph7 a if a > 10, oneway
display _rc
drop _all
quietly set obs 21
generate g = _n
generate a = _n
generate b = -_n
generate c = 1
capture noisily graph7 a b c, oneway by(g)
display _rc
capture noisily graph7 a b c if g < 21, oneway by(g)
display _rc
