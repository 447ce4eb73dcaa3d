* a Break during _logit over a million observations ends it with r(1); the session goes on
set memory 200m
set obs 1000000
generate x1 = mod(_n, 7)
generate x2 = mod(_n, 11)
generate x3 = mod(_n, 13)
generate x4 = mod(_n, 17)
generate x5 = mod(_n, 19)
generate y = mod(_n * 7, 10) < 4 + (x1 > 3)
program fitloop
  forvalues i = 1/500 {
    quietly _logit y x1-x5
  }
end
capture noisily fitloop
display _rc
quietly _logit y x1 in 1/1000
display e(N)
