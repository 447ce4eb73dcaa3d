* a Break during _XTRENORM over 10^5 observations ends it with r(1) and leaves no part of its results; the session goes on
set memory 100m
set obs 100000
generate id = ceil(_n / 10)
generate x1 = mod(_n, 7) / 7
generate x2 = mod(_n, 11) / 11
generate y = mod(_n * 7 + id, 10) < 4 + 3 * x1
generate w = 1
matrix b0 = (0.5, 0.2, -0.3, 0)
program fitloop
  forvalues i = 1/500 {
    quietly _XTRENORM y x1 x2, probit i(id) w(w) b(b0) quad(12)
  }
end
capture noisily fitloop
display _rc
* a Break after the last look of a fit leaves its whole results, one inside a fit none: never part of them
local whole 0
capture local whole = "`e(cmd)'" == "xtprobit" & e(N) == 100000 & colsof(e(b)) == 4
display ("`e(cmd)'" == "" | `whole')
quietly _XTRENORM y x1 x2 in 1/1000, probit i(id) w(w) b(b0)
display e(N)
