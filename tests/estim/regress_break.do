* a Break at any moment of a fit over 2,000,000 observations leaves either no results or the new fit's whole results, never those of the fit before: _regress, _ologit and _tobit, each Break 0, 20 and 50 ms after the mark the do-file writes before the fit
set memory 300m
set obs 2000000
generate x1 = mod(_n, 7)
generate x2 = mod(_n, 11)
generate x3 = mod(_n, 13)
generate x4 = mod(_n, 17)
generate x5 = mod(_n, 19)
generate x6 = mod(_n * 3, 23)
generate x7 = mod(_n * 5, 29)
generate x8 = mod(_n * 7, 31)
generate y = x1 + 2*x2 - x3 + mod(_n * 11, 37)
generate yo = mod(_n * 7, 5) + (x1 > 3)
program fitbroken
  args mark fit opts
  quietly `fit' in 1/100 `opts'
  file open m using `mark', write
  capture file close m
  capture `fit' `opts'
  display "`mark': " ((_rc == 1 & missing(e(N))) | (_rc == 0 & e(N) == 2000000))
end
fitbroken mark1 "_regress y x1-x8"
fitbroken mark2 "_regress y x1-x8"
fitbroken mark3 "_regress y x1-x8"
fitbroken mark4 "_ologit yo x1-x4"
fitbroken mark5 "_ologit yo x1-x4"
fitbroken mark6 "_ologit yo x1-x4"
fitbroken mark7 "_tobit y x1-x4" ", ll(10)"
fitbroken mark8 "_tobit y x1-x4" ", ll(10)"
fitbroken mark9 "_tobit y x1-x4" ", ll(10)"
