* a Break during the likelihood checks of protect() ends factor_cmd8 with r(1), the results of the analysis cleared
set obs 2000
set seed 5
generate f = invnormal(uniform())
forvalues j = 1/40 {
  generate x`j' = f * (`j' / 50) + invnormal(uniform())
}
capture factor_cmd8 x1-x40, ml factors(5) protect(5000) nolog notableout
display _rc
capture noisily factor_cmd8
display _rc
