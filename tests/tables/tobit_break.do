* a Break during _tobit over a million observations ends it with r(1) and leaves no results; the session goes on
set memory 200m
set obs 1000000
generate x1 = mod(_n, 7)
generate x2 = mod(_n, 11)
generate x3 = mod(_n, 13)
generate x4 = mod(_n, 17)
generate x5 = mod(_n, 19)
generate y = mod(_n * 7, 10) - 3 + x1 / 2
program fitloop
  forvalues i = 1/500 {
    quietly _tobit y x1-x5, ll(0)
  }
end
capture noisily fitloop
display _rc
* a Break after the last look of a fit leaves its whole results, one inside a fit none: never part of them
local whole 0
capture local whole = "`e(cmd)'" == "tobit" & e(N) == 1000000 & colsof(e(b)) == 7
display ("`e(cmd)'" == "" | `whole')
quietly _tobit y x1 in 1/1000, ll(0)
display e(N)
