* assert over ten observations, x negative in the first and the fifth
use assert_cmd.dta
capture noisily assert x > 0
display _rc
capture noisily assert x > 0, rc0
display _rc
capture noisily assert x > 0 in 1
display _rc
capture noisily assert 0
display _rc
assert 1 == 1
assert x != 5
assert x > 0 in 2/4
capture noisily assert x > 0 if 0
display _rc
capture noisily assert x > 0 if 0, null
display _rc
capture noisily assert x > 0 if x < -3
display _rc
quietly assert x > 0, rc0
capture noisily assert x >
display _rc
capture noisily assert x > 0, bogus
display _rc
