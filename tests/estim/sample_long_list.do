* the sample of a fit whose list, with its cluster variable, is longer than the cells a marking keeps at hand, and of fits made after a variable was added behind "(e)", holds exactly the observations with no missing value
set obs 30
generate double y = mod(_n * 7, 11) + _n / 10
forvalues j = 1/16 {
  generate double x`j' = mod(_n * (`j' + 2), 13) + mod(_n, `j' + 1) / 4
}
generate float c = mod(_n, 4)
replace x16 = . in 3
replace x1 = .a in 5
replace c = . in 7
replace y = .z in 30
program define showsample
  capture drop es
  generate byte es = e(sample)
  local seq
  forvalues i = 1/`=_N' {
    local seq `seq'`=es[`i']'
  }
  display "N=" e(N) " sample `seq'"
end
quietly _regress y x1-x16, cluster(c)
showsample
quietly _regress y x1-x16
showsample
generate byte late = _n > 4
quietly _regress y x1 x2 if late
showsample
generate long g = int((_n - 1) / 10)
sort g
quietly by g: _regress y x1-x8 x15 x16
showsample
quietly _regress y x1-x8 x15 x16 if g == 2
showsample
