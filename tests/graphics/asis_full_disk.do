* _asis save and graph saving() filling the disk say so, keep the old file and leave no temporary: _asis save, graph7 styles, graph7 using and gph open
set graphics off
gdi init 6 4 255 255 255
forvalues i = 1/8000 {
  gdi line 0 0 1 `i'
}
gdi end
capture noisily _asis save small/f, replace
display _rc
set obs 8000
gen x = _n
gen y = mod(_n * 7, 101)
gen z = mod(_n * 3, 89)
graph7 y z x, saving(big)
capture noisily graph7 y z x, saving(small/f, replace)
display "graph7: " _rc
capture noisily graph7 using big, saving(small/f, replace)
display "graph7 using: " _rc
program define drawgph
  version 7
  gph open, saving(small/f, replace)
  forvalues i = 1/8000 {
    gph line 0 0 100 `i'
  }
  gph close
end
capture noisily drawgph
display "gph: " _rc
