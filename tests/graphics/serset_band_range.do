* create_xmedians over an x range without a finite width (an end given as an overflowing number) puts every point into one band instead of converting a value that is not a number into a band
program define bands
  serset create y x
  serset create_xmedians 1 2, `0'
  serset use, clear
  list, noobs
  drop _all
  set obs 6
  generate x = _n
  generate y = _n * 2
end
set obs 6
generate x = _n
generate y = _n * 2
bands bands(3)
bands bands(3) xmin(-1e999)
bands bands(3) xmax(1e999)
bands bands(3) xmin(-1e999) xmax(1e999)
bands bands(3) xmin(1e999) xmax(-1e999)
bands bands(3) xmin(-1e999) logx
