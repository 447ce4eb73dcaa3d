* graph saving() filling the disk reports it, keeps the old file and leaves no temporary: graph7 styles, graph7 using, and gph open
set graphics off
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
* a graph that fits is saved as before
keep in 1/10
capture noisily graph7 y x, saving(small/g)
display "small graph: " _rc
