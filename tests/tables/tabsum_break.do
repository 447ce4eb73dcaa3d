* a Break while the grouped sums gather 10^6 observations ends tabulate's summarize() with r(1); the session goes on
set obs 1000000
generate int g = mod(_n, 300)
generate y = mod(_n, 17)
program define spin
  forvalues k = 1/100000 {
    quietly tabulate g if y >= 0, summarize(y)
  }
end
capture noisily spin
display _rc
tabulate g in 1/4, summarize(y) means
