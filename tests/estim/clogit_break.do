* a Break during _clogit over a million observations in groups of ten with three positives ends it with r(1) and leaves no results
set memory 300m
set obs 1000000
generate long g = ceil(_n/10)
generate byte y = mod(_n, 10) < 3
generate x1 = mod(_n * 7, 11)
generate x2 = mod(_n * 3, 13)
generate x3 = mod(_n, 17)
generate x4 = mod(_n * 5, 19)
generate x5 = mod(_n, 23) + y*mod(_n, 3)
program fitloop
  forvalues i = 1/500 {
    quietly _clogit y x1-x5, group(g)
  }
end
capture noisily fitloop
display _rc
* a Break after the last look of a fit leaves its whole results, one inside a fit none: never part of them
local whole 0
capture local whole = "`e(cmd)'" == "clogit" & e(N) == 1000000 & colsof(e(b)) == 5
display ("`e(cmd)'" == "" | `whole')
quietly _clogit y x1 in 1/1000, group(g)
display e(N)
