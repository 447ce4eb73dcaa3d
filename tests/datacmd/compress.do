* compress: integer doubles, floats and ints to their smallest type, texts to their longest value, in the order of the passes
set obs 3
generate double d = _n - 1
replace d = . in 3
generate double h = 0.5
generate float f = 40000
generate int i = _n - 5
replace i = 100 in 3
generate int j = 101 in 1
replace j = 5 in 2/3
generate str20 s = "abcdefg"
replace s = "ab" in 2
generate str20 e = ""
compress
foreach v in d h f i j s e {
  local t : type `v'
  local f : format `v'
  display "`v' `t' `f'"
}
compress
drop _all
capture noisily compress
display _rc
