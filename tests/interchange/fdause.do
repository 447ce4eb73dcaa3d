* fdause: names, labels, widths, missing patterns, dates and value labels arrive; bad value-label files, damaged files and read errors leave an empty dataset
fdause f
foreach v of varlist _all {
  display "`v' `:type `v'' `:format `v'' `:value label `v'' `:variable label `v''"
}
list
label list
display (upper[1] == 1.5) (n3[1] == 2.5) (m[1] == .u) (m[2] == .b) (d[1] == 21915) (md[2] == -1)
display length(c[1])
* No formats.xpf beside the file: a warning; FORMATS.xpf is found too.
label drop _all
fdause nofmt/f, clear
display _rc
fdause upper/f, clear
label list
* Changed data without clear: refused, the data kept.
replace upper = 5 in 1
capture noisily fdause f
display _rc _N
* A string variable with a format.
capture noisily fdause sfmt, clear
display _rc _N
fdause sfmt, clear novallabels
list
* Value-label files that are none.
foreach b in bad1 bad2 bad3 bad4 {
  label drop _all
  capture noisily fdause `b'/t, clear
  display _rc " " _N " " c(k)
}
* Damaged files, each leaving an empty dataset.
foreach f in empty nolib p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 nomember partial {
  quietly fdause f, clear
  capture noisily fdause `f', clear
  display _rc " " _N " " c(k)
}
capture noisily fdause nosuch, clear
display _rc
capture noisily fdause dir, clear
display _rc
capture noisily fdause f, clear member(toolongname)
display _rc
capture noisily fdause f, clear member(zz)
display _rc
fdause f, clear member(F)
display _N
fdause m136, clear
display _N " " x[2]
