* a Break during _qreg over 200,000 observations ends it with r(1), posts nothing, and the session goes on
set memory 200m
set obs 200000
generate x1 = mod(_n, 7)
generate x2 = mod(_n * 3, 11)
generate y = mod(_n * 7, 10) + x1 - x2 / 2
program fitloop
  forvalues i = 1/500 {
    quietly _qreg y x1 x2
  }
end
ereturn clear
capture noisily fitloop
display _rc
* a Break after the last look of a fit leaves its whole results, one inside a fit none: never part of them
capture _predict double p
local rc = _rc
capture count if p < .
display (`rc' == 301 | (`rc' == 0 & r(N) == 200000))
quietly _qreg y x1 in 1/1000
display r(N)
