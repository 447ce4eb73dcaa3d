* a cluster variable of each storage type excludes its missing codes and nothing below them: the largest value below ".", -0 and the most negative value stay in the sample, ".", ".a" and ".z" leave it, an empty string leaves it
set obs 16
generate double y = mod(_n * 7, 11) - 3 + _n / 10
generate double x = mod(_n * 5, 13) / 2
generate double c = mod(_n, 4)
replace c = maxdouble() in 2
replace c = 8.988465674311579e+307 in 3
replace c = . in 4
replace c = .a in 5
replace c = .z in 6
replace c = -0 in 7
replace c = -maxdouble() in 8
replace c = 8.9884656743115795e+307 in 9
generate float cf = c
generate long cl = c
generate int ci = c
generate byte cb = c
generate str4 cs = string(c)
replace cs = "" in 10
program define showsample
  capture drop es
  generate byte es = e(sample)
  local seq
  forvalues i = 1/`=_N' {
    local seq `seq'`=es[`i']'
  }
  display "N=" e(N) " sample `seq'"
end
list c cf cl ci cb cs, noobs
foreach v in c cf cl ci cb cs {
  capture noisily _regress y x, cluster(`v')
  display "`v' " _rc
  showsample
  capture noisily _regress y x if `v' != 1 in 2/15, cluster(`v')
  display "`v' " _rc
  showsample
}
generate byte z = y > 0
capture noisily _logit z x, cluster(c) nolog
display _rc
showsample
capture noisily _probit z x, cluster(cf) nolog
display _rc
showsample
